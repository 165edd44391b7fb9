#pragma once
// Endless fruit slicing: waves of fruits and vegetables are thrown up from below the screen and
// the player cuts them with a tap or a swipe; each cut piece splits into two halves that hop
// apart while a juice splash fades. No score, no progress, no end.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/translation.h"
#include "furniture/level_scene.h"
#include "toolkit/one_based.h"

namespace vel {
class MotionStreak;
class Sprite;
}  // namespace vel

class Lvl_FruitNinja : public LevelScene<Lvl_FruitNinja> {
 public:
  static constexpr LevelInfo kLevel{16, "Lvl_FruitNinja", "FruitNinja"};

  static constexpr int kFruits = 11;
  static constexpr int kTrailTag = 901;

  // Throws one wave.
  void CallFruits();
  // A fresh trail in place of the old one.
  void resetMotionStreak();

 protected:
  bool build() override;

  void onTouchBegan(const std::vector<LayerTouch>& touches) override;
  void onTouchMoved(const std::vector<LayerTouch>& touches) override;
  void onTouchEnded(const std::vector<LayerTouch>& touches) override;

 private:
  friend struct FruitNinjaProbe;

  enum class Cut { Tap, Swipe };
  void throwFruit(int k);
  void cutFruit(int k, vel::Vec2 point, Cut how);
  void parkBlade();
  void moveTrail(vel::Vec2 point);
  vel::MotionStreak* trail() const;

  // Fruits are numbered 1 to 11.
  OneBased<vel::Sprite*, kFruits> whole_{};
  OneBased<vel::Sprite*, kFruits> firstHalf_{};
  OneBased<vel::Sprite*, kFruits> secondHalf_{};
  OneBased<vel::Sprite*, kFruits> splash_{};
  OneBased<bool, kFruits> cut_{};
  OneBased<vel::Rect, kFruits> fruitRects_{};
  vel::Sprite* blade_ = nullptr;
  // The finger the blade and trail follow: the last to touch down, or -1 when it has lifted.
  int bladeFinger_ = -1;
  int fruitsPerWave_ = 3;
  std::string instruction_ = VEL_TEXT("Cut fruits and Vegetables");
};
