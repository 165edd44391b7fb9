#pragma once
// Endless fruit slicing: waves of fruits and vegetables are thrown up from below the screen and
// the player cuts them with a tap or a swipe; each cut piece splits into two halves that hop
// apart while a juice splash fades. No score, no progress, no end.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "furniture/level_scene.h"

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

  // Fruits are numbered 1 to 11.
  vel::Sprite& wholeFruit(int k) const { return *whole_[k]; }
  vel::Sprite& firstHalf(int k) const { return *firstHalf_[k]; }
  vel::Sprite& secondHalf(int k) const { return *secondHalf_[k]; }
  vel::Sprite& splash(int k) const { return *splash_[k]; }
  bool isCut(int k) const { return cut_[k]; }
  vel::Sprite& blade() const { return *blade_; }
  vel::MotionStreak* trail() const;

 protected:
  bool build() override;

  void onTouchBegan(const std::vector<LayerTouch>& touches) override;
  void onTouchMoved(const std::vector<LayerTouch>& touches) override;
  void onTouchEnded(const std::vector<LayerTouch>& touches) override;

 private:
  enum class Cut { Tap, Swipe };
  void throwFruit(int k);
  void cutFruit(int k, vel::Vec2 point, Cut how);
  void parkBlade();
  void moveTrail(vel::Vec2 point);

  // Element 0 holds nothing.
  std::array<vel::Sprite*, kFruits + 1> whole_{};
  std::array<vel::Sprite*, kFruits + 1> firstHalf_{};
  std::array<vel::Sprite*, kFruits + 1> secondHalf_{};
  std::array<vel::Sprite*, kFruits + 1> splash_{};
  std::array<bool, kFruits + 1> cut_{};
  std::array<vel::Rect, kFruits + 1> fruitRects_{};
  vel::Sprite* blade_ = nullptr;
  int fruitsPerWave_ = 3;
  std::string instruction_ = "Cut fruits and Vegetables";
};
