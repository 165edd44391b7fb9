#pragma once
// Level 14: eight tiles fall down four lanes without end and the child taps them in order as
// they come, a note for each. A tile that falls past the bottom untapped stops the game: the
// tiles rise back, the background flashes red, the hand shows the missed tile, and the game
// waits for the next tap. No score, no end, no progress bar.
#include "furniture/level_scene.h"
#include "toolkit/one_based.h"

namespace vel {
class Sprite;
}

class MusicalTiles_2 : public LevelScene<MusicalTiles_2> {
 public:
  static constexpr LevelInfo kLevel{14, "MusicalTiles_2", "MusicalTiles_2"};

  static constexpr int kTiles = 8;
  static constexpr int kTypes = 3;
  static constexpr int kExpectedTag = 10;
  static constexpr int kOtherTag = -1;
  // The background's tag while a stray tap should sound wrong.
  static constexpr int kStrayWrongTag = 50;
  static constexpr float kFirstY = 1000;
  static constexpr float kGap = 5;
  // 50 units every 0.1 s.
  static constexpr float kFallStep = 50;
  static constexpr float kTick = 0.1f;
  static constexpr float kMissedBelow = -100;
  static constexpr float kRecycledBelow = -200;
  static constexpr float kRise = 500;
  static constexpr float kRiseSeconds = 0.5f;

 protected:
  bool build() override;
  void onTouchBegan(const std::vector<LayerTouch>& touches) override;

 private:
  // Falling; rising back after a miss; standing still until the next tap.
  enum class Motion { Falling, Rising, Waiting };

  struct Tile {
    vel::Sprite* tile = nullptr;
    vel::Sprite* shadow = nullptr;
    vel::Sprite* white = nullptr;
    bool tapped = false;
  };

  void buildTile(int i);
  void giveType(Tile& tile, int type);
  float stackedY(int i, bool touching) const;
  void startFalling();
  void movingObjects();
  void recycle(int i);
  void missed(int i);
  void BlinkBackground();
  void tapAt(vel::Vec2 point);

  vel::Sprite* background_ = nullptr;
  OneBased<Tile, kTiles> tiles_{};
  int blinkCounter_ = 1;
  Motion motion_ = Motion::Falling;
};
