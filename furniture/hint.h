#pragma once
// Pointing hand and bobbing arrows that show a young player where to touch or what to drag.
// Points are in the scene layer's space. Only one hand gesture shows at a time (each starts by
// resetting the hand); the 31 arrows are independent: 0 is the single arrow, 1-30 the numbered
// ones. Whatever is not shown is parked far outside every screen.
#include <array>
#include <memory>

#include "engine/core/scene.h"

namespace vel {
class Sprite;
}

class Hint : public vel::Layer {
 public:
  static constexpr int kArrowCount = 31;
  // At least 100000 units from any visible point.
  static constexpr vel::Vec2 kParkedAt{-200000, -200000};

  static std::unique_ptr<Hint> create();
  const char* typeName() const override { return "Hint"; }

  void ShowArrowHint(float delay, vel::Vec2 point);
  void HideArrowHint();
  void ShowMultiArrowHint(int index, vel::Vec2 point);
  void ShowMultiArrowHint(float delay, int index, vel::Vec2 point);
  void HideMultiArrowHint(int index);
  void HideAllMultiArrowHint();

  // Presses at point, for as long as the scene lives.
  void pressHint(float delay, vel::Vec2 point);
  // Drags from one point to the other, over and over.
  void OneWayHint(float delay, vel::Vec2 from, vel::Vec2 to);
  // Holds down and drags back and forth.
  void TwoWayHint(float delay, vel::Vec2 a, vel::Vec2 b);
  void HideHandHint();
  void HideallHint();

  // The hand's resting scale s (1 unless a scene changes it); presses shrink it to 0.9 s.
  float handScale() const { return handScale_; }
  void setHandScale(float s) { handScale_ = s; }

  vel::Sprite& hand() const { return *hand_; }
  vel::Sprite& pressedHand() const { return *pressed_; }
  // Null outside 0-30.
  vel::Sprite* arrow(int index) const;

  Hint();

 private:
  void build();
  void resetHand();
  static void park(vel::Node& node);

  vel::Sprite* hand_ = nullptr;
  vel::Sprite* pressed_ = nullptr;
  std::array<vel::Sprite*, kArrowCount> arrows_{};
  float handScale_ = 1;
};
