#include "games/common/sticker_board.h"

#include <cstddef>

#include "engine/base/random.h"
#include "engine/core/actions.h"
#include "engine/nodes/sprite.h"
#include "toolkit/drawable_helpers.h"
#include "toolkit/node_helpers.h"

int StickerBoard::takeSlot() {
  if (waiting_ > 0) {
    const int slot = freed_[static_cast<size_t>(head_)];
    head_ = (head_ + 1) % kMaxStickers;
    --waiting_;
    return slot;
  }
  if (slotsUsed_ >= kMaxStickers) return 0;
  return ++slotsUsed_;
}

vel::Sprite* StickerBoard::add(vel::Node& parent, const std::string& picture) {
  const int slot = takeSlot();
  if (slot == 0) return nullptr;
  const vel::Vec2 at(static_cast<float>(vel::randomInt(static_cast<int>(options_.spawnLow.x),
                                                       static_cast<int>(options_.spawnHigh.x))),
                     static_cast<float>(vel::randomInt(static_cast<int>(options_.spawnLow.y),
                                                       static_cast<int>(options_.spawnHigh.y))));
  vel::Sprite& s = createSprite(parent, picture, 0, 0, at, options_.z);
  s.setName(kStickerName);
  s.setTag(slot);
  s.runAction(vel::ScaleTo::create(options_.popIn, 1));
  slots_[slot] = &s;
  order_[slot] = ++nextOrder_;
  return &s;
}

bool StickerBoard::grab(int finger, vel::Vec2 p) {
  int top = 0;
  for (int slot = 1; slot <= kMaxStickers; ++slot) {
    if (slots_[slot] == nullptr || !BoBx(*slots_[slot], p)) continue;
    if (top == 0 || order_[slot] > order_[top]) top = slot;
  }
  if (top == 0) return false;
  dragFinger_ = finger;
  dragSlot_ = top;
  return true;
}

void StickerBoard::drag(int finger, vel::Vec2 p) {
  if (dragSlot_ == 0 || finger != dragFinger_) return;
  vel::Sprite& s = *slots_[dragSlot_];
  s.setPosition(p);
  if (!s.boundingBox().intersectsRect(options_.area)) remove(dragSlot_);
}

void StickerBoard::release(int finger) {
  if (finger != dragFinger_) return;
  dragFinger_ = -1;
  dragSlot_ = 0;
}

void StickerBoard::remove(int slot) {
  slots_[slot]->removeFromParent();
  slots_[slot] = nullptr;
  // Every slot in the ring is distinct and empty, so it never holds more than 49.
  freed_[static_cast<size_t>((head_ + waiting_) % kMaxStickers)] = slot;
  ++waiting_;
  if (slot == dragSlot_) {
    dragSlot_ = 0;
    dragFinger_ = -1;
  }
}
