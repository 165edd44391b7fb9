#pragma once
// Level 25: a hand pump with a balloon tied to it. Every full stroke of the handle (up past 670,
// back down below 650) blows the balloon up a little; the fourth sets it free to zigzag away
// with a small celebration, and the next balloon fades in at the pump. The fifteen balloons go
// round as a ring: after the fifteenth the first comes back, empty, so the game never stalls.
// The progress bar shows how full the current balloon is.
#include <vector>

#include "furniture/level_scene.h"
#include "toolkit/one_based.h"

namespace vel {
class Sprite;
}

class FillTheBalloon : public LevelScene<FillTheBalloon> {
 public:
  static constexpr LevelInfo kLevel{25, "FillTheBalloon", "FillTheBalloon"};

  static constexpr int kBalloons = 15;
  // The handle's travel and the two lines a stroke must cross.
  static constexpr float kHandleLowest = 600, kHandleHighest = 800;
  static constexpr float kArmAbove = 670, kStrokeBelow = 650;
  static constexpr int kReleaseStroke = 4;
  // After a release the handle stays still this long.
  static constexpr float kPauseAfterRelease = 2;

 protected:
  bool build() override;
  void update(float dt) override;
  void onTouchBegan(const std::vector<LayerTouch>& touches) override;
  void onTouchMoved(const std::vector<LayerTouch>& touches) override;
  void onTouchEnded(const std::vector<LayerTouch>& touches) override;

 private:
  // One pump stroke for the current balloon.
  void inflate();
  void release(int i);
  // Puts balloon i back at the pump, empty and unseen, ready to fade in.
  void bringBack(int i);
  vel::Sprite& balloon(int i) const { return *balloons_[i + 1]; }

  vel::Sprite* cloud1_ = nullptr;
  vel::Sprite* cloud2_ = nullptr;
  vel::Sprite* handle_ = nullptr;
  OneBased<vel::Sprite*, kBalloons> balloons_{};
  // 0-based, like the stroke counts.
  int current_ = 0;
  OneBased<int, kBalloons> strokes_{};
  // Released so far; the ring's fade-out of the balloon two back starts with the second.
  int released_ = 0;
  bool strokeArmed_ = false;
  bool strokeReady_ = true;
  bool pumpingAllowed_ = true;
  bool dragging_ = false;
  int dragFinger_ = 0;
  float lastY_ = 0;
};
