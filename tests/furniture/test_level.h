#pragma once
// A scene that carries the furniture the way a game does, and records what reaches it.
#include <string>
#include <vector>

#include "furniture/level_layer.h"

namespace furniture_test {

struct TestLevelSetup {
  ContractOptions contract{"TestLevel"};
  // Behave like the main screen: the back key opens the exit pop-up.
  bool backKeyOpensExit = false;
};

class TestLevel : public LevelLayer {
 public:
  using Setup = TestLevelSetup;
  explicit TestLevel(Setup setup) : setup_(std::move(setup)) {}
  static std::unique_ptr<vel::Scene> createScene(Setup setup = Setup()) {
    return makeScene<TestLevel>("TestLevel", std::move(setup));
  }

  bool init() override;
  // A scene change the way a game's own timer asks for one (a restart).
  static void replaceWith(vel::Director::SceneFactory make, float fadeSeconds) {
    replaceRunningScene(std::move(make), fadeSeconds, vel::Color3B::black());
  }
  // Only for setups with the settings panel.
  setting_penal& panel() const { return *panelIfAny(); }

  std::vector<std::vector<LayerTouch>> began, moved, ended;
  std::vector<vel::KeyCode> keys;
  int updates = 0;

 protected:
  void onTouchBegan(const std::vector<LayerTouch>& t) override { began.push_back(t); }
  void onTouchMoved(const std::vector<LayerTouch>& t) override { moved.push_back(t); }
  void onTouchEnded(const std::vector<LayerTouch>& t) override { ended.push_back(t); }
  void onKeyReleased(vel::KeyCode key) override;
  void update(float) override { ++updates; }

 private:
  Setup setup_;
};

}  // namespace furniture_test
