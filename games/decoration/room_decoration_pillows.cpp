// Pillows: each of the two dragged onto its own place on the sofa.
#include "engine/core/actions.h"
#include "engine/nodes/sprite.h"
#include "furniture/hint.h"
#include "furniture/particle.h"
#include "furniture/settings_panel.h"
#include "games/decoration/room_decoration.h"
#include "toolkit/node_helpers.h"

namespace {

constexpr int kDraggedZ = 30;
// Arrows 1 and 2 mark the pillows, 3 and 4 their places on the sofa.
int targetArrow(int k) { return k + RoomDecoration::kPillowCount; }
int other(int k) { return 3 - k; }

}  // namespace

void RoomDecoration::showPillowHint(int k) {
  if (pillowDone_[k]) hints().HideMultiArrowHint(k);
  else hints().ShowMultiArrowHint(k, pillowHome_[k]);
}

bool RoomDecoration::pickPillow(const LayerTouch& t) {
  for (int k = 1; k <= kPillowCount; ++k) {
    vel::Sprite& pillow = *pillows_[k];
    if (pillowDone_[k] || !BoBx(pillow, t.point)) continue;
    unschedule("PillowHints");
    setting_penal::ToolPickSound();
    pillow.setLocalZOrder(kDraggedZ);
    currentPillow_ = k;
    pillowDragging_[k] = true;
    finger_ = t.id;
    arrowShownThisDrag_ = false;
    return true;
  }
  return false;
}

void RoomDecoration::dragPillow(vel::Vec2 p) {
  const int k = currentPillow_;
  pillows_[k]->setPosition(p);
  if (arrowShownThisDrag_) return;
  arrowShownThisDrag_ = true;
  hints().HideallHint();
  hints().ShowMultiArrowHint(targetArrow(k), pillowsOnSofa_[k]->position());
}

void RoomDecoration::dropPillow() {
  const int k = currentPillow_;
  vel::Sprite& pillow = *pillows_[k];
  vel::Sprite& target = *pillowsOnSofa_[k];
  if (!pillowDragging_[k]) return;
  pillowDragging_[k] = false;

  if (!BoBx(pillow, target.position())) {
    touchesOffFor(0.5f);
    setting_penal::ToolDropSound();
    pillow.runAction(vel::MoveTo::create(0.3f, pillowHome_[k]));
    later("PillowHints", 0.5f, [this, k] {
      showPillowHint(k);
      showPillowHint(other(k));
    });
    return;
  }

  setting_penal::appreciationSound();
  particles().showParticle(target.position(), false, 0, true);
  pillow.setScale(0);
  target.setScale(1);
  pillowDone_[k] = true;
  ++pillowsPlaced_;
  hints().HideMultiArrowHint(k);
  hints().HideMultiArrowHint(targetArrow(k));
  if (!pillowDone_[other(k)]) showPillowHint(other(k));
  if (pillowsPlaced_ == kPillowCount) pillowsDone();
}
