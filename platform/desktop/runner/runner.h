#pragma once
// The program around the game on a desktop: SDL, the GL context and renderer, the audio device,
// the folders, the store and the host, then the frame loop. In a window it runs in real time
// with mouse, touch and keys; headless it steps fixed frames of 1/60 s for the automation driver.
#include <functional>
#include <memory>
#include <string>

#include "engine/base/image.h"
#include "engine/math/geometry.h"
#include "platform/desktop/runner/application.h"
#include "platform/desktop/runner/options.h"
#include "platform/desktop/runner/save_notice.h"

namespace vel {
class GLContext;
class Renderer;
class RecordingHost;
class DesktopHost;
}  // namespace vel

namespace vel::runner {

class WindowInput;

class Runner {
 public:
  static constexpr float kFrameSeconds = 1.0f / 60;

  explicit Runner(Options options);
  ~Runner();
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  // Everything but the game. False (reason on stderr) when SDL or GL cannot start.
  bool init();
  // Launch, then --level: store the level and run the router hook.
  bool start(Application app);

  // One frame of game time, not drawn.
  void step();
  // The running scene into the window's framebuffer (not presented).
  void drawFrame();
  // Draws and reads the frame back.
  Image captureFrame();
  // Written whole or not at all (a full disk leaves no file); false with the reason.
  bool saveScreenshot(const std::string& path, std::string* reason = nullptr);

  // Real-time window loop until the window is closed or the game ends itself. Exit status.
  int runWindow();
  // Headless with nothing to drive: frames until the game ends itself or a signal arrives.
  int runHeadless();

  // Called after every frame (the event log notes the game quitting there).
  void setAfterFrame(std::function<void()> f) { afterFrame_ = std::move(f); }

  const Options& options() const { return options_; }
  // Headless runs only; null in a window.
  RecordingHost* recordingHost() const { return recordingHost_; }
  Renderer& renderer() const { return *renderer_; }
  Size windowPixels() const;
  const std::string& writablePath() const { return writable_; }

  // Drawn above the game for two seconds: where the desktop host saved a picture.
  SaveNotice& saveNotice() { return saveNotice_; }

  // The app leaving the screen and coming back (the window's focus, the soak's monkey).
  void toBackground();
  void toForeground();

 private:
  void installHost();
  void setFolders();
  void frameStart();
  void windowResized();

  Options options_;
  Application app_;
  std::unique_ptr<GLContext> context_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<WindowInput> input_;
  RecordingHost* recordingHost_ = nullptr;
  DesktopHost* desktopHost_ = nullptr;
  std::function<void()> afterFrame_;
  std::string writable_;
  std::string scratchDir_;  // removed at exit
  Size logical_;  // the window the game was fitted to at start-up
  int speechId_ = 0;
  bool inBackground_ = false;
  SaveNotice saveNotice_;
};

}  // namespace vel::runner
