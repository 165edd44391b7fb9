#pragma once
// Level 19: four animals in a 2 x 2 grid, each with a hole of its own shape cut into it. The
// four missing pieces lie on the shelf at the bottom, each showing the part of its animal that
// fills the hole; the player drags each piece onto its own animal. A wrong drop flies back;
// four pieces in place celebrate and start again with new animals.
//
// A piece is three nodes that move together: the shape picture (tag = its slot, opacity 255
// while free and 254 once placed), a clipping node showing its animal under that shape, and
// the shape's outline on top. Drops are judged by a small marker under the finger.
#include <string>

#include "engine/base/translation.h"
#include "furniture/level_scene.h"
#include "toolkit/one_based.h"

namespace vel {
class ClippingNode;
class Sprite;
}  // namespace vel

class Lvl_AnimalShapeMatching : public LevelScene<Lvl_AnimalShapeMatching> {
 public:
  static constexpr LevelInfo kLevel{19, "Lvl_AnimalShapeMatching", "AnimalShape"};

  static constexpr int kSlots = 4;
  static constexpr int kAnimals = 19;
  static constexpr vel::Vec2 kSlotAt[kSlots + 1] = {{}, {215, 985}, {560, 985}, {215, 630}, {560, 630}};
  static constexpr vel::Rect kDropRect[kSlots + 1] = {
      {}, {215, 1000, 10, 10}, {565, 1000, 10, 10}, {215, 630, 10, 10}, {565, 630, 10, 10}};
  // By shape number.
  static constexpr vel::Vec2 kShelfAt[kSlots + 1] = {{}, {130, 240}, {300, 240}, {470, 240}, {640, 240}};
  // A piece stands this far above its animal's centre.
  static constexpr vel::Vec2 kPieceLift{0, 20};
  // Where a free piece rests, and how it lies while dragged (shape, animal, outline).
  static constexpr int kRestingZ[3] = {5, 6, 7};
  static constexpr int kDraggedZ[3] = {10, 11, 12};

 protected:
  bool build() override;
  void update(float dt) override;
  void onTouchBegan(const std::vector<LayerTouch>& touches) override;
  void onTouchMoved(const std::vector<LayerTouch>& touches) override;
  void onTouchEnded(const std::vector<LayerTouch>& touches) override;

 private:
  void buildSlot(int k);
  void buildPiece(int k);
  vel::Vec2 restingPoint(int k) const { return kShelfAt[shapes_[k]] + kPieceLift; }
  void setPieceZ(int k, const int (&z)[3]);
  void place(int k);
  void sendBack(int k, bool withSound);
  void parkMarker();
  const LayerTouch* draggingFinger(const std::vector<LayerTouch>& touches) const;

  OneBased<int, kAnimals> animals_{};
  OneBased<int, kSlots> shapes_{};
  OneBased<vel::Sprite*, kSlots> areas_{};
  OneBased<vel::Sprite*, kSlots> pieces_{};
  OneBased<vel::ClippingNode*, kSlots> clips_{};
  OneBased<vel::Sprite*, kSlots> outlines_{};
  vel::Sprite* marker_ = nullptr;
  int selected_ = 1;
  bool dragging_ = false;
  int finger_ = -1;
  int placedCount_ = 0;
  bool completed_ = false;
  std::string instruction_ = VEL_TEXT("Match Correct Shape with correct Animal");
};
