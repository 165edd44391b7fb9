// Trash: seven pieces dragged into the dustbin's opening, one at a time.
#include "engine/base/translation.h"
#include "engine/core/actions.h"
#include "engine/nodes/sprite.h"
#include "furniture/hint.h"
#include "furniture/particle.h"
#include "furniture/settings_panel.h"
#include "games/decoration/room_decoration.h"
#include "toolkit/motion.h"
#include "toolkit/node_helpers.h"

namespace {

using vel::Vec2;

constexpr int kDraggedZ = 30;
constexpr int kThrownZ = 22;
constexpr Vec2 kAboveDustbin{0, 130};

}  // namespace

void RoomDecoration::TrashHint() { hints().ShowMultiArrowHint(currentTrash_, trashHome_[currentTrash_]); }

void RoomDecoration::delayTrashHint() {
  for (int k = 1; k <= kTrashCount; ++k)
    if (!trashDone_[k]) hints().ShowMultiArrowHint(k, trashHome_[k]);
}

bool RoomDecoration::pickTrash(const LayerTouch& t) {
  for (int k = 1; k <= kTrashCount; ++k) {
    vel::Sprite& item = *trash_[k];
    if (trashDone_[k] || !BoBx(item, t.point)) continue;
    unschedule("TrashHints");
    setting_penal::TapSound();
    hints().HideAllMultiArrowHint();
    item.setLocalZOrder(kDraggedZ);
    currentTrash_ = k;
    trashDragging_[k] = true;
    finger_ = t.id;
    arrowShownThisDrag_ = false;
    return true;
  }
  return false;
}

void RoomDecoration::dragTrash(Vec2 p) {
  trash_[currentTrash_]->setPosition(p);
  hints().HideMultiArrowHint(currentTrash_);
  // Once per drag, so the arrow bobs instead of being placed afresh on every move.
  if (!arrowShownThisDrag_) hints().ShowArrowHint(0, dustbinFront_->position() + kAboveDustbin);
  arrowShownThisDrag_ = true;
}

void RoomDecoration::dropTrash() {
  const int k = currentTrash_;
  vel::Sprite& item = *trash_[k];
  if (!trashDragging_[k]) return;
  trashDragging_[k] = false;
  setting_penal::PlaySound("Tool_Drop_1.mp3");
  hints().HideArrowHint();

  if (!BoBx(*trashArea_, item.position())) {
    setting_penal::ToolDropSound();
    touchesOffFor(0.5f);
    item.runAction(vel::MoveTo::create(0.5f, trashHome_[k]));
    later("TrashHints", 0.5f, [this] {
      TrashHint();
      delayTrashHint();
    });
    return;
  }

  addProgress(kTrashProgress);
  particles().showParticle(trashArea_->position(), false, 0.2f, true);
  dustbinBack_->setScale(1);
  after(*dustbinBack_, 0.4f, [this] { dustbinBack_->setScale(0); });
  ++trashPlaced_;
  trashDone_[k] = true;
  touchesOffFor(0.3f);
  item.setLocalZOrder(kThrownZ);
  item.runAction(vel::Sequence::create(
      vel::MoveTo::create(0.1f, trashArea_->position()), vel::DelayTime::create(0.1f),
      vel::Spawn::create(vel::RotateBy::create(0.3f, 90), vel::MoveBy::create(0.3f, {0, -50})),
      vel::CallFunc::create([&item] { item.setScale(0); })));
  delayTrashHint();
  if (trashPlaced_ > kTrashCount) trashDone();
}

void RoomDecoration::trashDone() {
  panel().setProgressValue(100);
  hideBarAfter(1);
  for (vel::Sprite* part : {dustbinBack_, dustbinFront_, dustbinShadow_}) {
    part->runAction(vel::Sequence::create(vel::DelayTime::create(0.3f), vel::MoveBy::create(0.3f, kSlideOffset),
                                          vel::DelayTime::create(0.3f),
                                          vel::CallFunc::create([part] { part->setScale(0); })));
  }
  after(*this, 1, [this] { bringTool(kDuster); });
  later("ToolHint", 1.2f, [this] { delayWebDusterHint(); });
  say(1.2f, VEL_TEXT("Remove Web using Web duster"));
}
