#pragma once
// The first scene: five seconds of an animated "loading" picture and a filling bar, then the
// main screen. It loads nothing; the time is fixed, and touches and keys do nothing.
#include <memory>

#include "furniture/level_layer.h"

namespace vel {
class ProgressBar;
}

class LoadingScreen : public LevelLayer {
 public:
  static constexpr float kSeconds = 5;
  // Slightly longer than the screen lasts, so the bar never quite fills.
  static constexpr float kBarSeconds = 5.1f;

  static std::unique_ptr<vel::Scene> createScene();
  bool init() override;

  vel::ProgressBar& bar() const { return *bar_; }

 private:
  void build();

  vel::ProgressBar* bar_ = nullptr;
};
