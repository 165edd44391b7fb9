#pragma once
// The host on a desktop: the activity's ten methods done with what a Linux
// desktop offers (espeak-ng, ~/Pictures, xdg-open) or as a log line.
#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/store.h"
#include "engine/host/host.h"
#include "platform/desktop/host/speech_synth.h"

namespace vel {

inline constexpr std::string_view kDesktopPackageName = "com.velmira.kids";

class DesktopHost : public Host {
 public:
  using PlayFn = std::function<void(PcmClip)>;
  using StopFn = std::function<void()>;

  DesktopHost();
  ~DesktopHost() override;

  // Installed by the runner: where finished speech goes, and how it is cut.
  void setSpeechPlayback(PlayFn play, StopFn stopPlayback);
  // Installed by the runner: shows where a saved picture went ("Saved to Pictures/Velmira").
  void setSavedNotice(std::function<void(const std::string& text)> show) { showSaved_ = std::move(show); }

  // Main thread, once a frame: plays speech that has finished rendering and
  // collects the xdg-open children that have ended.
  void poll();

  // Started on the first utterance.
  SpeechSynth& speech();

  bool hasStaticMethod(std::string_view classPath, std::string_view method,
                       std::string_view signature) const override;
  void callVoid(std::string_view classPath, std::string_view method, std::string_view signature,
                const std::vector<std::string>& stringArgs) override;
  bool callBool(std::string_view classPath, std::string_view method, std::string_view signature,
                const std::vector<std::string>& stringArgs) override;

 private:
  void openGalleryFolder();
  void reapChildren();

  PlayFn play_;
  StopFn stopPlayback_;
  std::function<void(const std::string&)> showSaved_;
  std::unique_ptr<SpeechSynth> speech_;
  std::vector<pid_t> children_;
};

// "Saved to Pictures/Velmira": the gallery folder as the person knows it, from their home folder
// when it is inside it.
std::string savedNoticeText(const std::string& galleryFolder, const std::string& home);

// What the real host does before the library starts: puts its package name in the store.
void writePackageName(KeyValueStore& store, std::string_view packageName = kDesktopPackageName);

}  // namespace vel
