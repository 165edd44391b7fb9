// The sticker wall's fingers: taking stickers from the panel, dragging them, the two-finger
// resize and turn, throwing away on the delete button and clearing the wall.
#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/actions.h"
#include "engine/nodes/sprite.h"
#include "furniture/hint.h"
#include "furniture/particle.h"
#include "furniture/settings_panel.h"
#include "games/decoration/sticker_wall.h"
#include "toolkit/drawable_helpers.h"
#include "toolkit/layout.h"
#include "toolkit/node_helpers.h"

namespace {

using vel::Vec2;

constexpr const char* kTapSound = "button_tap_1.mp3";
constexpr const char* kDeleteSound = "DeleteSound.mp3";
constexpr float kDegreesPerRadian = 57.29578f;
constexpr int kRestZ = 1;
constexpr int kNewDragZ = 12;
constexpr int kExistingDragZ = 10;
constexpr Vec2 kHandsAside{500, 1600};

// A sticker shrunk to nothing has a box of no size at its position; it is not there to touch.
bool touches(const vel::Node& node, Vec2 p) {
  const vel::Rect box = node.boundingBox();
  return box.size.width > 0 && box.size.height > 0 && box.containsPoint(p);
}

float distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

vel::Vec2 Lvl_StickerWall::lastSeen(const LayerTouch& t) const {
  auto it = fingers_.find(t.id);
  return it != fingers_.end() ? it->second : t.previous;
}

void Lvl_StickerWall::hidePinchHands() {
  hand1_->setOpacity(0);
  hand2_->setOpacity(0);
}

void Lvl_StickerWall::onTouchBegan(const std::vector<LayerTouch>& fingers) {
  for (const LayerTouch& t : fingers) fingers_[t.id] = t.point;
  const Vec2 p = fingers.front().point;

  if (BoBx(*camera_, p)) pressCamera();
  if (fingers.size() != 1) {
    // Two fingers at once, a pinch: it turns and resizes the sticker under the first one.
    for (int j = 1; j <= count_; ++j)
      if (touches(*placed_[j], p)) selected_ = j;
    return;
  }

  if (BoBx(*next_, p) && next_->opacity() == 255) {
    setting_penal::PlaySound(kTapSound);
    ++page_;
    ChangeStickerPnlPg();
  } else if (BoBx(*previous_, p) && previous_->opacity() == 255) {
    setting_penal::PlaySound(kTapSound);
    --page_;
    ChangeStickerPnlPg();
  } else if (BoBx(*reset_, p) && !wallCleared_) {
    setting_penal::PlaySound(kTapSound);
    wallCleared_ = true;
    setting_penal::PlaySound(kDeleteSound);
    // They stay in the scene, invisible; their slots are taken again from index 1.
    for (int j = 1; j <= count_; ++j) placed_[j]->runAction(vel::ScaleTo::create(0.2f, 0));
    count_ = 0;
  }

  takeSticker(p);
  pickPlaced(p);
}

void Lvl_StickerWall::pressCamera() {
  setting_penal::PlaySound(kTapSound);
  hidePinchHands();
  camera_->runAction(vel::Sequence::create(vel::ScaleTo::create(0.2f, 0.8f), vel::ScaleTo::create(0.2f, 1)));
  saver_.requestSave(*this);
}

void Lvl_StickerWall::takeSticker(Vec2 p) {
  for (int n = 1; n <= kStickerCount; ++n) {
    // The table is full until the next reset: the panel gives nothing and stays silent.
    if (count_ >= kMaxPlaced) return;
    if (!touches(*panelStickers_[n], p)) continue;
    hints().HideHandHint();
    setting_penal::PlaySound(kTapSound);
    newDrag_ = true;
    ++count_;
    wallCleared_ = false;
    vel::Sprite& sticker = createSprite(*this, stickerPicture(n), 1, 1, p, kRestZ);
    sticker.setName(numbered("placed_%d", count_));
    placed_[count_] = &sticker;
    if (count_ == 1) pinchHint_ = true;
  }
}

void Lvl_StickerWall::pickPlaced(Vec2 p) {
  // The last hit wins, so the newest sticker under the finger is the one taken.
  for (int j = 1; j <= count_; ++j) {
    if (!touches(*placed_[j], p)) continue;
    setting_penal::PlaySound(kTapSound);
    existingDrag_ = true;
    selected_ = j;
  }
}

void Lvl_StickerWall::onTouchMoved(const std::vector<LayerTouch>& fingers) {
  vel::Sprite* selected = placed(selected_);
  if (selected) {
    if (count_ >= 1 && fingers.size() == 2 && selected->scale() != 0)
      turnAndResize(fingers);
    else
      drag(fingers.front().point);
  }
  for (const LayerTouch& t : fingers) fingers_[t.id] = t.point;
}

void Lvl_StickerWall::turnAndResize(const std::vector<LayerTouch>& fingers) {
  vel::Sprite& sticker = *placed(selected_);
  hidePinchHands();

  const Vec2 a = fingers[0].point, b = fingers[1].point;
  const float before = distance(lastSeen(fingers[0]), lastSeen(fingers[1]));
  if (before > 0) sticker.setScale(std::clamp(sticker.scale() * distance(a, b) / before, kMinScale, kMaxScale));

  // Measured from straight up, clockwise, as the engine turns nodes.
  currentAngle_ = std::atan2(a.x - b.x, a.y - b.y) * kDegreesPerRadian;
  vel::log::debug(
      vel::log::format("Previous rotation from rotation action. %f", static_cast<double>(sticker.rotation())));
  // The previous angle carries over from the last gesture, so a new one starts where that ended.
  sticker.setRotation(sticker.rotation() + currentAngle_ - previousAngle_);
  vel::log::debug(vel::log::format("Post rotation from rotation action. %f", static_cast<double>(sticker.rotation())));
  previousAngle_ = currentAngle_;
}

void Lvl_StickerWall::drag(Vec2 p) {
  if (newDrag_) {
    marker_->setPosition(p);
    if (vel::Sprite* newest = placed(count_)) {
      newest->setLocalZOrder(kNewDragZ);
      newest->setPosition(p);
    }
  } else if (existingDrag_) {
    hidePinchHands();
    marker_->setPosition(p);
    vel::Sprite& sticker = *placed(selected_);
    sticker.setLocalZOrder(kExistingDragZ);
    sticker.setPosition(p);
  }
}

void Lvl_StickerWall::onTouchEnded(const std::vector<LayerTouch>& fingers) {
  for (const LayerTouch& t : fingers) fingers_.erase(t.id);
  if (pinchHint_ && count_ >= 1) startPinchHint();
  if (newDrag_ || existingDrag_) release(fingers.front().point);

  marker_->setPosition(kMarkerParked);
  vel::Sprite* dragged = newDrag_ ? placed(count_) : existingDrag_ ? placed(selected_) : nullptr;
  if (dragged) dragged->setLocalZOrder(kRestZ);
  newDrag_ = false;
  existingDrag_ = false;
}

void Lvl_StickerWall::startPinchHint() {
  const Vec2 at = placed(count_)->position();
  // The hands keep their opacity: once hidden by a gesture they stay unseen.
  hand1_->runAction(vel::RepeatForever::create(
      vel::Sequence::create(vel::Place::create(at + Vec2{-5, 50}), vel::MoveTo::create(1, at + Vec2{0, 150}))));
  hand2_->runAction(vel::RepeatForever::create(
      vel::Sequence::create(vel::Place::create(at + Vec2{5, -50}), vel::MoveTo::create(1, at + Vec2{0, -150}))));
  pinchHint_ = false;
}

void Lvl_StickerWall::release(Vec2 p) {
  if (marker_->boundingBox().intersectsRect(delete_->boundingBox())) {
    vel::Sprite* target = existingDrag_ && placed(selected_) ? placed(selected_) : newDrag_ ? placed(count_) : nullptr;
    if (!target) return;
    setting_penal::PlaySound(kDeleteSound);
    particles().showSingleParticle("DeleteParticle.plist", delete_->position(), 0.2f, 0.5f);
    // The sticker keeps its slot, at scale 0.
    target->runAction(
        vel::Spawn::create(vel::ScaleTo::create(0.3f, 0), vel::MoveTo::create(0.3f, delete_->position())));
    return;
  }
  if (!newDrag_) return;  // an existing sticker stays where it was let go, over the panel too
  vel::Sprite* newest = placed(count_);
  if (!newest) return;
  if (newest->position().y < kPanelTop) {
    newest->setScale(0);
    for (vel::Sprite* hand : {hand1_, hand2_}) {
      hand->stopAllActions();
      hand->setPosition(kHandsAside);
    }
    pinchHint_ = true;
  }
  if (newest->scale() > 0) particles().showParticle(p, false, 0, true);
}
