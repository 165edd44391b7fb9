#pragma once
// Stickers a child adds to an area of a picture game (the diary cover, the phone case). Each lands
// at a random spot, pops in, can be dragged about with one finger and is gone (out of the tree)
// once its box no longer touches the area. At most 49 stickers lie on the area; the slots of
// stickers dragged off wait in a queue of at most 49, oldest first, for the next stickers.
//
// Stickers are named "sticker" and tagged with their slot (1 to 49).
#include <array>
#include <string>

#include "engine/math/geometry.h"
#include "toolkit/one_based.h"

namespace vel {
class Node;
class Sprite;
}  // namespace vel

struct StickerBoardOptions {
  vel::Rect area;
  // Where a new sticker's centre may land: x from low.x to high.x, y likewise, both included.
  vel::Vec2 spawnLow, spawnHigh;
  int z = 0;
  float popIn = 0.3f;
};

class StickerBoard {
 public:
  static constexpr int kMaxStickers = 49;
  static constexpr const char* kStickerName = "sticker";

  explicit StickerBoard(StickerBoardOptions options) : options_(options) {}

  // A new sticker on parent, in the oldest freed slot or else the next unused one; null (and
  // nothing added) while all 49 slots hold a sticker.
  vel::Sprite* add(vel::Node& parent, const std::string& picture);

  // Touch began: the topmost sticker under p (in the parent's space) follows `finger` from now on,
  // in place of any sticker dragged so far. False when p holds no sticker.
  bool grab(int finger, vel::Vec2 p);
  // Touch moved: the dragged sticker's centre goes to p; dragged off the area, it is removed.
  void drag(int finger, vel::Vec2 p);
  // Touch ended: that finger lets go.
  void release(int finger);

  bool isDragging() const { return dragSlot_ != 0; }
  // Stickers on the area now.
  int stickerCount() const { return slotsUsed_ - waiting_; }
  // The sticker in slot 1 to 49, or null.
  vel::Sprite* sticker(int slot) const { return slot >= 1 && slot <= kMaxStickers ? slots_[slot] : nullptr; }

 private:
  void remove(int slot);
  int takeSlot();

  StickerBoardOptions options_;
  OneBased<vel::Sprite*, kMaxStickers> slots_{};
  // Slots 1 to slotsUsed_ have held a sticker; the ones freed since wait in the ring below.
  int slotsUsed_ = 0;
  std::array<int, kMaxStickers> freed_{};
  int head_ = 0;
  int waiting_ = 0;
  // Draw order of each slot's sticker: the newest is on top.
  OneBased<unsigned, kMaxStickers> order_{};
  unsigned nextOrder_ = 0;
  int dragFinger_ = -1;
  int dragSlot_ = 0;
};
