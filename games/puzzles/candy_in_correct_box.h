#pragma once
// Level 24: six boxes in two columns, each showing one kind of candy, and a queue of candies in
// the middle. The player drags the bottom candy into the box of the same kind; then the queue
// moves down one place and the boxes' contents turn one place around their ring. Twenty drops
// fill the bar and the level starts again.
//
// Boxes, their candies and the queue carry the candy kind (0 to 12) as their tag; the bottom
// candy's tag is -1 from its drop until the queue moves on.
#include <array>
#include <string>

#include "engine/base/translation.h"
#include "furniture/level_scene.h"

namespace vel {
class Sprite;
}

class CandyInCorrectBox : public LevelScene<CandyInCorrectBox> {
 public:
  static constexpr LevelInfo kLevel{24, "CandyInCorrectBox", "CandyCorrectbox"};

  static constexpr int kBoxes = 6;
  static constexpr int kQueue = 6;
  static constexpr int kKinds = 13;
  static constexpr int kScoreStep = 5;
  static constexpr int kDropped = -1;
  // In ring order: down the left column, up the right one.
  static constexpr std::array<vel::Vec2, kBoxes> kBoxAt{
      {{124, 955}, {124, 620}, {124, 287}, {644, 287}, {644, 620}, {644, 955}}};
  static constexpr std::array<vel::Vec2, kQueue> kSlotAt{
      {{385, 286}, {385, 500}, {385, 710}, {385, 920}, {385, 1130}, {385, 1340}}};

  // The next candy from one of the boxes' kinds, and the queue's step down.
  void generate_new_candy();
  // Every box's kind and filled state to the next box, or the previous one.
  void swap_boxes();

 protected:
  bool build() override;
  void update(float dt) override;
  void onTouchBegan(const std::vector<LayerTouch>& touches) override;
  void onTouchMoved(const std::vector<LayerTouch>& touches) override;
  void onTouchEnded(const std::vector<LayerTouch>& touches) override;

 private:
  void buildBoxes();
  void fillQueue();
  void startClouds();
  void dropInto(int box);
  void shiftQueue();
  void showBoxCandy(int box);
  const LayerTouch* draggingFinger(const std::vector<LayerTouch>& touches) const;

  std::array<int, kBoxes> values_{};
  std::array<bool, kBoxes> filled_{};
  std::array<vel::Sprite*, kBoxes> boxes_{};
  std::array<vel::Sprite*, kBoxes> boxCandies_{};
  std::array<vel::Sprite*, kQueue> queue_{};
  vel::Sprite* incoming_ = nullptr;
  vel::Sprite* cloud1_ = nullptr;
  vel::Sprite* cloud2_ = nullptr;
  bool dragging_ = false;
  int finger_ = -1;
  int score_ = 0;
  bool gameOver_ = false;
  std::string instruction_ = VEL_TEXT("Put candy in the correct box");
};
