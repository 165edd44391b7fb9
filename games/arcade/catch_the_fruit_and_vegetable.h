#pragma once
// Level 23: things drop from a tree and the child slides a cart with a girl in it to catch
// them. Fruits and vegetables (things 1 to 15) are worth +5, the other things (16 to 25) -5;
// at 100 a rainbow shows, everything left shrinks away and the level starts again.
#include <vector>

#include "furniture/level_scene.h"
#include "toolkit/one_based.h"

namespace vel {
class Sprite;
class SkeletonNode;
}  // namespace vel

class CatchTheFruitAndVegetable : public LevelScene<CatchTheFruitAndVegetable> {
 public:
  static constexpr LevelInfo kLevel{23, "CatchTheFruitAndVegetable", "Catchfruits"};

  static constexpr int kThings = 25;
  static constexpr int kGoodThings = 15;
  static constexpr int kFalling = 1;
  static constexpr int kStep = 5;
  static constexpr int kWinningScore = 100;
  static constexpr float kDropEvery = 1.5f;
  // The cart's centre keeps inside these.
  static constexpr float kCartLeft = 100, kCartRight = 650;
  // Below this a thing counts as missed and goes back above the tree.
  static constexpr float kMissedBelow = 250;

  // Drops one thing that is not already on its way.
  void fruits_movement();

 protected:
  bool build() override;
  void update(float dt) override;
  void onTouchMoved(const std::vector<LayerTouch>& touches) override;

 private:
  void recycleMissed();
  void catchThings();
  void caught(int k);
  void complete();
  void wrapDrifters();

  vel::Sprite* cloud1_ = nullptr;
  vel::Sprite* cloud2_ = nullptr;
  vel::Sprite* sparrow_ = nullptr;
  vel::Sprite* rainbow_ = nullptr;
  vel::Sprite* cart_ = nullptr;
  vel::SkeletonNode* girl_ = nullptr;
  OneBased<vel::Sprite*, kThings> things_{};
  int score_ = 0;
  // Set once the score reaches 100: nothing more is dropped or caught in this scene.
  bool completed_ = false;
};
