// The food page: any food can be dragged; the wanted one is eaten at the mouth, the others fall
// back. After four foods the scene goes home.
#include <algorithm>

#include "app/globals.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/actions.h"
#include "engine/nodes/skeleton_node.h"
#include "engine/nodes/sprite.h"
#include "furniture/hint.h"
#include "furniture/settings_panel.h"
#include "games/pretend/pet_care.h"
#include "toolkit/node_helpers.h"

namespace {

// Lies outside the item numbers 1 to 6 that resting foods carry, so the tag alone tells whether a
// food is held.
constexpr int kHeld = -2;
// Keeps the food visible above the finger. The mouth is a 2 by 2 spot at height 809, so a finger
// at height 660 centres the food on it.
constexpr float kLift = 150;
constexpr int kFoodTurns = 4;

std::string thumbPicture(int k) { return vel::log::format("PC_food_thumb_%d.png", k); }

}  // namespace

void PetCare::pickFood(const LayerTouch& touch) {
  // The loop doesn't stop at the first hit, so one finger takes every food under it.
  for (int k = 1; k <= kItems; ++k) {
    vel::Sprite& food = thumbnail(k);
    if (!BoBxWithRnActionZro(food, touch.point) || food.tag() == kHeld) continue;
    if (k == 4) food.setTexture("PC_food_4_use.png");
    else if (k == 2) food.setTexture(vel::log::format("PC_food_2_%d.png", vel::randomInt(1, 4)));
    else food.setTexture(vel::log::format("PC_food_%d.png", k));
    callArrowHint();
    setting_penal::PlaySound("toolPickUp.mp3");
    hints().HideHandHint();
    food.setTag(kHeld);
    food.setLocalZOrder(10);
    foodFinger_[k] = touch.id;
    holding_ = true;
  }
}

void PetCare::dragFood(const LayerTouch& touch) {
  for (int k = 1; k <= kItems; ++k) {
    vel::Sprite& food = thumbnail(k);
    if (food.tag() != kHeld || foodFinger_[k] != touch.id) continue;
    food.setPosition(touch.point.x, touch.point.y + kLift);
    // Unwanted foods pass over the mouth without effect and stay with the finger.
    if (!food.boundingBox().intersectsRect(kMouth) || k != wantedFood_) continue;
    setting_penal::PlaySound("eating.mp3");
    puppy_->setAnimation(0, "11_Eating", true);
    // Queued behind the eating animation, so the puppy returns to idling by itself.
    puppy_->addAnimation(0, "0_ideal", true);
    arrowHint(1).HideArrowHint();
    food.setLocalZOrder(3);
    bubble_->runAction(vel::ScaleTo::create(0.5f, 0));
    foodFinger_[k] = kNoFinger;
    // Other fingers may still hold foods, so dragging continues until the last one is free.
    holding_ = std::any_of(foodFinger_.begin(), foodFinger_.end(), [](int f) { return f != kNoFinger; });
    // The wanted item equals k here, so the food gets its own number back and later moves or lifts
    // skip it.
    food.setTag(wantedFood_);
    food.runAction(vel::Sequence::create(vel::ScaleTo::create(0.5f, 0), vel::CallFunc::create([this, k] { foodEaten(k); })));
  }
}

void PetCare::dropFood(int finger) {
  // A finger whose food was already eaten, or that held nothing, has nothing to drop.
  if (std::none_of(foodFinger_.begin(), foodFinger_.end(), [finger](int f) { return f == finger; })) return;
  arrowHint(1).HideArrowHint();
  callHint();
  for (int k = 1; k <= kItems; ++k) {
    vel::Sprite& food = thumbnail(k);
    if (food.tag() != kHeld || foodFinger_[k] != finger) continue;
    foodFinger_[k] = kNoFinger;
    setting_penal::PlaySound("fallingTools.mp3");
    // The thumbnail picture returns once the food has glided home, after 0.5 s.
    food.runAction(vel::Sequence::create(vel::MoveTo::create(0.5f, kFoodThumbs[k - 1]),
                                         vel::CallFunc::create([&food, k] { food.setTexture(thumbPicture(k)); })));
    food.setTag(k);
    food.setLocalZOrder(3);
  }
  holding_ = std::any_of(foodFinger_.begin(), foodFinger_.end(), [](int f) { return f != kNoFinger; });
}

void PetCare::foodEaten(int k) {
  vel::Sprite& food = thumbnail(k);
  const vel::Vec2 home = kFoodThumbs[k - 1];
  // Foods one to three raise the count to 3 and draw a new wish, which may be the same item again.
  // The fourth ends the page.
  if (foodTurns_ < kFoodTurns - 1) {
    ++foodTurns_;
    wantedFood_ = vel::randomInt(1, kItems);
    needIcon_->setTexture(thumbPicture(wantedFood_));
    needIcon_->setTag(wantedFood_);
    food.setTexture(thumbPicture(k));
    bubble_->runAction(vel::ScaleTo::create(0.5f, 1));
    // The food is still at scale 0, so its jump home isn't seen before it grows back.
    food.setPosition(home);
    food.runAction(vel::ScaleTo::create(0.5f, 1));
    return;
  }
  celebrate();
  foodTurns_ = 0;
  hideItemPanel();
  food.setPosition(home);
  // The panel needs 0.5 s to shrink away, so it is gone before the page changes.
  after(1, [this] { goToPage(kHome); });
}
