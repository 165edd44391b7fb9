#pragma once
// The entry point the platform calls once the rendering surface exists, and on the moves to the
// background and back.
#include <functional>
#include <memory>
#include <string>

namespace vel {
class Scene;
}

// Rendering-context attributes asked of the platform before the surface exists.
struct GLContextAttrs {
  int redBits = 8;
  int greenBits = 8;
  int blueBits = 8;
  int alphaBits = 8;
  int depthBits = 24;
  int stencilBits = 8;
  int multisamplingCount = 0;
};

// Builds the first scene of the run. The loading screen installs itself here; until it does
// the run starts on an empty scene.
using FirstSceneFactory = std::function<std::unique_ptr<vel::Scene>()>;
void setFirstSceneFactory(FirstSceneFactory factory);

class AppDelegate {
 public:
  // What the platform offers around the rendering view; every hook is optional. A created view
  // reports its pixel size to the director (Director::setWindowSize).
  struct ViewHooks {
    std::function<bool()> hasView;
    std::function<void(const std::string& name)> createView;
    std::function<void(bool shown)> setDisplayStats;
  };

  static constexpr const char* kViewName = "Velmira";
  static constexpr const char* kBackgroundMusic = "VelmiraBG.mp3";
  static constexpr float kFrameInterval = 1.0f / 60;

  AppDelegate() = default;
  explicit AppDelegate(ViewHooks hooks) : hooks_(std::move(hooks)) {}

  static GLContextAttrs contextAttributes() { return {}; }

  // The start-up sequence: view, screen fitting, frame settings, search folders, host class
  // path, background music, design resolution, first-run keys, first scene.
  bool applicationDidFinishLaunching();
  // Stops the frame loop and pauses the music and every effect.
  void applicationDidEnterBackground();
  // Restarts the frame loop and resumes what was paused; nothing restarts from the beginning.
  void applicationWillEnterForeground();

 private:
  ViewHooks hooks_;
};
