// Fruits: four fruits dragged into the basket; the full basket then takes the empty one's place.
#include "engine/base/translation.h"
#include "engine/core/actions.h"
#include "engine/nodes/sprite.h"
#include "furniture/hint.h"
#include "furniture/particle.h"
#include "furniture/settings_panel.h"
#include "games/decoration/room_decoration.h"
#include "toolkit/layout.h"
#include "toolkit/node_helpers.h"

namespace {

using vel::Vec2;

constexpr int kDraggedZ = 30;
constexpr int kInBasketZ = 17;
constexpr Vec2 kBesideVase{-60, 60};

}  // namespace

void RoomDecoration::delayFruitHint() {
  for (int k = 1; k <= kFruitCount; ++k)
    if (!fruitDone_[k]) hints().ShowMultiArrowHint(k, fruitHome_[k]);
}

void RoomDecoration::FruitHint() { hints().ShowMultiArrowHint(currentFruit_, fruitHome_[currentFruit_]); }

bool RoomDecoration::pickFruit(const LayerTouch& t) {
  for (int k = 1; k <= kFruitCount; ++k) {
    vel::Sprite& fruit = *fruits_[k];
    if (fruitDone_[k] || !BoBx(fruit, t.point)) continue;
    unschedule("FruitHints");
    if (progress() == 100) {
      panel().setProgressValue(0);
      later("ShowBar", 1, [this] { showBar(); });
    }
    setting_penal::ToolPickSound();
    fruit.setLocalZOrder(kDraggedZ);
    currentFruit_ = k;
    fruitDragging_[k] = true;
    finger_ = t.id;
    arrowShownThisDrag_ = false;
    return true;
  }
  return false;
}

void RoomDecoration::dragFruit(Vec2 p) {
  fruits_[currentFruit_]->setPosition(p);
  if (arrowShownThisDrag_) return;
  arrowShownThisDrag_ = true;
  hints().HideAllMultiArrowHint();
  hints().ShowArrowHint(0, emptyBasket_->position());
}

void RoomDecoration::dropFruit() {
  const int k = currentFruit_;
  vel::Sprite& fruit = *fruits_[k];
  if (!fruitDragging_[k]) return;
  fruitDragging_[k] = false;
  hints().HideArrowHint();

  if (!BoBx(*basketArea_, fruit.position())) {
    setting_penal::ToolDropSound();
    touchesOffFor(0.5f);
    fruit.runAction(vel::MoveTo::create(0.5f, fruitHome_[k]));
    later("FruitHints", 0.5f, [this] { delayFruitHint(); });
    return;
  }

  addProgress(kFruitProgress);
  particles().showParticle(basketArea_->position(), false, 0, true);
  ++fruitsPlaced_;
  fruitDone_[k] = true;
  touchesOffFor(0.3f);
  fruit.setLocalZOrder(kInBasketZ);
  fruit.setTexture(numbered("RD_FruitsInBasket_%d.png", k));
  fruit.runAction(vel::MoveTo::create(0.3f, fruitPlaces_[k]->position()));
  delayFruitHint();
  if (fruitsPlaced_ <= kFruitCount) return;

  hideBarAfter(1);
  hints().ShowArrowHint(0, vase_->position() + kBesideVase);
  say(0.5f, VEL_TEXT("Tap to rotate vase"));
  TouchOff();
  stage_ = kVaseStage;
  for (vel::Sprite* f : fruits_) f->setScale(0);
  emptyBasket_->setScale(0);
  fullBasket_->setScale(1);
}
