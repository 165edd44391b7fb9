#include "platform/desktop/host/desktop_host.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/base/log.h"
#include "engine/base/translation.h"
#include "engine/host/host_methods.h"
#include "platform/desktop/host/gallery.h"

extern char** environ;

namespace vel {

DesktopHost::DesktopHost() = default;

DesktopHost::~DesktopHost() { reapChildren(); }

void DesktopHost::setSpeechPlayback(PlayFn play, StopFn stopPlayback) {
  play_ = std::move(play);
  stopPlayback_ = std::move(stopPlayback);
}

SpeechSynth& DesktopHost::speech() {
  // The voice of the child's language, known by the time anything is said.
  if (!speech_) speech_ = std::make_unique<SpeechSynth>(Translation::instance().voice());
  return *speech_;
}

void DesktopHost::poll() {
  if (speech_) {
    if (auto clip = speech_->takeFinished(); clip && play_) play_(std::move(*clip));
  }
  reapChildren();
}

bool DesktopHost::hasStaticMethod(std::string_view classPath, std::string_view method,
                                  std::string_view signature) const {
  if (!host::isActivityClassPath(classPath)) return false;
  auto sig = host::signatureOf(method);
  return sig && *sig == signature;
}

void DesktopHost::callVoid(std::string_view, std::string_view method, std::string_view,
                           const std::vector<std::string>& args) {
  const std::string arg = args.empty() ? std::string() : args.front();
  if (method == "PlayTextToSpeech") {
    if (stopPlayback_) stopPlayback_();
    speech().speak(arg);
  } else if (method == "StopTextToSpeech") {
    if (speech_) speech_->stop();
    if (stopPlayback_) stopPlayback_();
  } else if (method == "SaveImageToGallery") {
    if (auto saved = desktop::saveToGallery(desktop::pathFromHostArgument(arg))) {
      log::info("host: picture saved to " + *saved);
      const char* home = std::getenv("HOME");
      const std::string notice = savedNoticeText(desktop::galleryFolder(), home ? home : "");
      log::info(notice);
      if (showSaved_) showSaved_(notice);
    }
  } else if (method == "Open_Share_Sheet") {
    openGalleryFolder();
  } else if (method == "RequestPermission") {
    // A desktop has no storage permission to ask for.
  } else if (args.empty()) {
    log::info("host: " + std::string(method));
  } else {
    log::info("host: " + std::string(method) + " " + arg);
  }
}

bool DesktopHost::callBool(std::string_view, std::string_view method, std::string_view,
                           const std::vector<std::string>&) {
  return method == "isPermissionGiven";
}

void DesktopHost::openGalleryFolder() {
  const std::string folder = desktop::galleryFolder();
  if (folder.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!desktop::findInPath("xdg-open")) {
    log::info("host: no xdg-open; pictures are in " + folder);
    return;
  }
  // Started directly with an argv: the folder name never passes through a shell.
  std::string program = "xdg-open";
  std::string target = folder;
  char* argv[] = {program.data(), target.data(), nullptr};
  pid_t pid = 0;
  int err = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
  if (err != 0) {
    log::warn("host: cannot start xdg-open: " + std::error_code(err, std::generic_category()).message());
    return;
  }
  children_.push_back(pid);
}

void DesktopHost::reapChildren() {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

void writePackageName(KeyValueStore& store, std::string_view packageName) {
  store.setString("PackageNameEngora", std::string(packageName));
  store.flush();
}

std::string savedNoticeText(const std::string& galleryFolder, const std::string& home) {
  std::string shown = galleryFolder;
  std::string prefix = home;
  while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
  if (!prefix.empty() && prefix != "/" && shown.size() > prefix.size() + 1 && shown.starts_with(prefix + "/"))
    shown = shown.substr(prefix.size() + 1);
  return "Saved to " + shown;
}

}  // namespace vel
