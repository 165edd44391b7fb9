#pragma once
// Level 27: a skating girl glides to the right through a snowfield that scrolls past her, and
// changes between three lanes with an up and a down button. One obstacle at a time comes
// towards her: a spinning star she collects, or a stone that makes her fall and slide back.
// Every background panel that scrolls by fills the bar by 5; at 100 the finish line passes,
// the level celebrates and starts again through a fade to black.
#include <array>
#include <vector>

#include "furniture/level_scene.h"

namespace vel {
class Sprite;
class SkeletonNode;
}  // namespace vel

class SkatingGame : public LevelScene<SkatingGame> {
 public:
  static constexpr LevelInfo kLevel{27, "SkatingGame", "SkatingGame"};

  // Lanes 1 to 3, bottom to top (element 0 holds nothing).
  static constexpr std::array<float, 4> kLaneHeights{0, 400, 600, 750};
  static constexpr float kGirlX = 200, kHitBoxX = 250;
  static constexpr float kObstacleEntry = 1000;
  static constexpr int kStar = 1, kStone = 2;
  // The star's endless turn.
  static constexpr int kTurnTag = 10;
  // Both backgrounds and the obstacle move this far every 0.1 s.
  static constexpr float kStepPerTick = -32;
  // A fall pushes the world back by this much.
  static constexpr float kSlideBack = 512;

  // Starts the scrolling and the girl's idle skating.
  void moving();
  // The collision and finish check, every 0.1 s.
  void TouchCondition();
  void getUp();
  void Restart();

 protected:
  bool build() override;
  void update(float dt) override;
  void onTouchBegan(const std::vector<LayerTouch>& touches) override;

 private:
  void buildScenery();
  // A new obstacle of a random kind in a random lane at the entry point.
  void placeObstacle();
  void changeLane(vel::Sprite& button, int direction);
  int girlLane() const;
  void finish();
  void fall();
  void scheduleTouchCondition();

  std::array<vel::Sprite*, 2> backgrounds_{};
  float backgroundWidth_ = 0;
  vel::Sprite* upButton_ = nullptr;
  vel::Sprite* downButton_ = nullptr;
  vel::Sprite* finishLine_ = nullptr;
  vel::SkeletonNode* girl_ = nullptr;
  vel::Sprite* hitBox_ = nullptr;
  vel::Sprite* obstacle_ = nullptr;
  vel::Sprite* shadow_ = nullptr;
};
