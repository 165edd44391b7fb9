#pragma once
// Level 15: a character hops upward from planet to planet through an endless column of space.
// Planets stand in ten rows of three slots (left, middle, right), each row showing one to three;
// three buttons jump one row up, straight or to either side. A landing scrolls the column down a
// row; a jump into empty space falls, and the level starts again. No score, no progress.
//
// A planet is shown when its scale is not 0. The ten rows form a ring: a row that has scrolled
// off the bottom is rebuilt above the topmost one.
#include <array>
#include <vector>

#include "furniture/level_scene.h"
#include "toolkit/one_based.h"

namespace vel {
class Sprite;
}

class PlanetJump : public LevelScene<PlanetJump> {
 public:
  static constexpr LevelInfo kLevel{15, "PlanetJump", "PlanetJump"};

  static constexpr int kRows = 10;
  static constexpr int kSlots = 3;  // left, middle, right
  static constexpr std::array<float, kSlots> kSlotX{166, 384, 602};
  static constexpr float kFirstRowY = 415;
  static constexpr float kRowHeight = 400;
  static constexpr float kScrollSpeed = 10;
  static constexpr int kPlanetPictures = 10;
  static constexpr vel::Vec2 kUpButton{392, 198};
  static constexpr vel::Vec2 kLeftButton{116, 198};
  static constexpr vel::Vec2 kRightButton{658, 199};
  enum JumpType { kJumpUp = 0, kJumpLeft = 1, kJumpRight = 2 };

  // Builds the ten rows and the character (on the first frame).
  void SpawnCloud();
  void Jump(int type);
  // Background drift, planet recycling and the fall check.
  void update(float dt) override;

 protected:
  bool build() override;
  void onTouchBegan(const std::vector<LayerTouch>& touches) override;

 private:
  using Slots = std::array<bool, kSlots>;

  vel::Sprite& makePlanet(int row, int slot, vel::Vec2 at, float turnDegrees);
  Slots shownIn(int row) const;
  void show(int row, const Slots& which);
  void checkLanding(int row);
  void recycle();
  static int rowBelow(int row) { return row == 1 ? kRows : row - 1; }

  OneBased<std::array<vel::Sprite*, kSlots>, kRows> planets_{};
  std::array<vel::Sprite*, 2> backgrounds_{};
  std::array<vel::Sprite*, 3> buttons_{};  // up, left, right: indexed by jump type
  vel::Sprite* character_ = nullptr;
  int currentRow_ = 1;
};
