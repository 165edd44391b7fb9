#pragma once
// Level 21: three rows of lollipops drift across a layered sweet-shop counter, bobbing as they
// go; rows A and B to the left, row C to the right. A tap on a lollipop's head pops it with a
// small explosion; it comes back with a new picture once it has left the screen and re-entered.
// Endless: the (never shown) progress value only counts pops.
//
// Each candy has an invisible touch partner 300 above it that moves with it. A candy is hit only
// where both boxes hold the touch: the partner covers the candy's head, so the stick hidden
// behind the counter in front takes no taps.
#include <array>
#include <vector>

#include "furniture/level_scene.h"

namespace vel {
class Sprite;
}

class CandyPop : public LevelScene<CandyPop> {
 public:
  static constexpr LevelInfo kLevel{21, "CandyPop", "CandyPop"};

  static constexpr int kPerRow = 5;
  static constexpr int kCandyPictures = 15;
  static constexpr float kStepSeconds = 0.45f;
  static constexpr float kStepDistance = 50;
  static constexpr float kPartnerAbove = 300;
  static constexpr float kProgressPerPop = 3.3333f;

  // One step of row A, row B and row C.
  void MovingObjects();
  void MovingObjectsLeft();
  void MovingObjectsRight();

 protected:
  bool build() override;
  void onTouchBegan(const std::vector<LayerTouch>& touches) override;

 private:
  struct Row {
    char id = 'A';
    int z = 0;
    float base = 0;
    float direction = -1;  // -1 moves left, +1 right
    std::array<vel::Sprite*, kPerRow> candies{};
    std::array<vel::Sprite*, kPerRow> partners{};
  };
  enum RowIndex { kRowA, kRowB, kRowC };

  void buildRow(Row& row, float firstX, float spacing);
  void step(Row& row);
  bool offScreen(const Row& row, float x) const;
  void reenter(Row& row, int k);
  bool popIfHit(Row& row, int k, vel::Vec2 point);

  std::array<Row, 3> rows_{};
};
