#pragma once
// The level scene contract as a base class. A game scene derives from LevelLayer, calls
// buildContract() first thing in init() and then builds its own content below z-order 90:
//
//   "rectads" false (flushed), its key listener, the screen report, the settings panel (z 100),
//   the particle layer (z 100), the hint layer (z 90), the fitting (anchor (0, 0), the physical
//   padding as position, finalSize as scale), one all-at-once touch listener, the per-frame
//   update and event dispatching on (or left off until the scene calls TouchOn).
//
// Touches reach onTouchBegan/Moved/Ended in the layer's own space (a cancelled touch ends);
// while the exit pop-up is open (isExitShow) neither touches nor keys reach the scene.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/event_listener.h"
#include "engine/core/scene.h"
#include "engine/math/geometry.h"

class setting_penal;
class Particle;
class Hint;

// One finger, in the layer's space.
struct LayerTouch {
  int id = 0;
  vel::Vec2 point, previous, start;
};

struct ContractOptions {
  // Empty: no screen report (the loading screen).
  std::string screenName;
  // The loading and main screens have none.
  bool settingsPanel = true;
  // False leaves event dispatching off until the scene calls TouchOn (opening shows).
  bool inputEnabled = true;
};

class LevelLayer : public vel::Layer {
 public:
  // A scene named `name` (the layer class name, which the automation log shows) holding one
  // freshly made T whose init() succeeded; null when init() failed.
  template <class T, class... Args>
  static std::unique_ptr<vel::Scene> makeScene(std::string name, Args&&... args) {
    auto layer = std::make_unique<T>(std::forward<Args>(args)...);
    layer->setName(name);
    if (!layer->init()) return nullptr;
    auto scene = vel::Scene::create();
    scene->setName(std::move(name));
    scene->addChild(std::move(layer));
    return scene;
  }

  LevelLayer();
  ~LevelLayer() override;

  // The scene's construction; makeScene calls it once.
  virtual bool init() = 0;

  // The engine's whole event dispatching on and off.
  void TouchOn();
  void TouchOff();
  // The scene's opening sound or speech; nothing unless the scene says so.
  virtual void EntrySound() {}

  bool hasPanel() const { return panel_ != nullptr; }
  // Null without ContractOptions::settingsPanel; game scenes use LevelScene::panel().
  setting_penal* panelIfAny() const { return panel_; }
  Particle& particles() const { return *particles_; }
  Hint& hints() const { return *hints_; }

 protected:
  void buildContract(const ContractOptions& options);
  void buildContract(const std::string& screenName) { buildContract(ContractOptions{screenName}); }

  // Replaces the running scene at the end of the frame (nothing when make gives null). The scene is
  // built only when the change can happen: while the exit pop-up holds changes, not before No.
  static void replaceRunningScene(vel::Director::SceneFactory make);
  static void replaceRunningScene(vel::Director::SceneFactory make, float fadeSeconds, vel::Color3B colour);

  // Every finger of the event; never empty.
  virtual void onTouchBegan(const std::vector<LayerTouch>&) {}
  virtual void onTouchMoved(const std::vector<LayerTouch>&) {}
  virtual void onTouchEnded(const std::vector<LayerTouch>&) {}
  // The scene's own key handler; in games it does nothing (the panel handles back).
  virtual void onKeyReleased(vel::KeyCode) {}

 private:
  using Handler = void (LevelLayer::*)(const std::vector<LayerTouch>&);
  void deliver(std::span<const vel::Touch> touches, Handler handler);

  setting_penal* panel_ = nullptr;
  Particle* particles_ = nullptr;
  Hint* hints_ = nullptr;
};
