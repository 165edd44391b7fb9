#include "games/arcade/catch_the_fruit_and_vegetable.h"

#include <algorithm>
#include <array>
#include <string>

#include "app/globals.h"
#include "engine/base/random.h"
#include "engine/base/translation.h"
#include "engine/core/actions.h"
#include "engine/nodes/skeleton_node.h"
#include "engine/nodes/sprite.h"
#include "furniture/particle.h"
#include "furniture/settings_panel.h"
#include "furniture/text_to_speech_controller.h"
#include "toolkit/action_helpers.h"
#include "toolkit/layout.h"

namespace {

using vel::Vec2;

constexpr SpriteRow kLayout[] = {
    {"CTF_bg.png", kDesignCentre, 0, 1, NodeAnchor::Center, -1, "background"},
    {"CTF_tree-front.png", kDesignCentre, 3, 1, NodeAnchor::Center, -1, "treeFront"},
    {"CTF_CLOUD-1.png", {160, 912}, 0, 1, NodeAnchor::Center, -1, "cloud1"},
    {"CTF_CLOUD-2.png", {678, 1111}, 0, 1, NodeAnchor::Center, -1, "cloud2"},
    {"CTF_sparrow_1.png", {70, 1069}, 0, 1, NodeAnchor::Center, -1, "sparrow"},
    {"CTF_Rainbow.png", {372, 772}, 0, 1, NodeAnchor::Center, -1, "rainbow"},
    {"CTF_dummy.png", {384, 226}, 10, 0.75f, NodeAnchor::Center, -1, "cart"},
};
enum Row { kBackground, kTreeFront, kCloud1, kCloud2, kSparrow, kRainbow, kCart };

constexpr const char* kThingPicture = "CTF_obj_%d.png";
constexpr Vec2 kThingsStart{384, 1366};
// Missed things wait here, above the tree, until they are dropped again.
constexpr Vec2 kThingsPark{384, 1566};
constexpr int kThingZ = 2;
constexpr float kThingScale = 0.5f;
constexpr Vec2 kGirlInCart{217, -25};
constexpr const char* kHappy = "1_Ideal Happy";
constexpr const char* kSad = "2_Ideal Sad";
constexpr const char* kInstruction = VEL_TEXT("Move the cart to catch the fruits and vegetables");

std::unique_ptr<vel::Action> endlessMove(float seconds, Vec2 by) {
  return vel::RepeatForever::create(vel::MoveBy::create(seconds, by));
}

}  // namespace

bool CatchTheFruitAndVegetable::build() {
  panel().ShowProgressBar();
  const auto sprites = placeSprites(*this, kLayout);
  cloud1_ = sprites[kCloud1];
  cloud2_ = sprites[kCloud2];
  sparrow_ = sprites[kSparrow];
  rainbow_ = sprites[kRainbow];
  cart_ = sprites[kCart];
  rainbow_->setOpacity(0);

  girl_ = &cart_->addChild(vel::SkeletonNode::create("catch the fruit view.json", "catch the fruit view.atlas", 1));
  girl_->setName("girl");
  girl_->setPosition(kGirlInCart);
  girl_->setAnimation(0, kHappy, true);

  for (int k = 1; k <= kThings; ++k) {
    things_[k] = &placeSprite(*this, {numbered(kThingPicture, k), kThingsStart, kThingZ, kThingScale,
                                      NodeAnchor::Center, 0, numbered("thing%d", k)});
  }

  cloud1_->runAction(endlessMove(0.5f, {10, 0}));
  cloud2_->runAction(endlessMove(0.5f, {-10, 0}));
  sparrow_->runAction(endlessMove(0.5f, {30, 0}));
  const std::array<std::string, 6> flaps{"", "CTF_sparrow_2.png", "CTF_sparrow_3.png",
                                         "CTF_sparrow_4.png", "CTF_sparrow_5.png", "CTF_sparrow_1.png"};
  sparrow_->runAction(rActionAnimate(flaps, 5, 1, -1));

  if (isCatchFruitsFirstTime) {
    isCatchFruitsFirstTime = false;
    scheduleOnce([](float) { TextToSpeechController::text_To_Speech(kInstruction); }, 0.5f, "speech");
  }
  schedule([this](float) { fruits_movement(); }, kDropEvery, "fruits_movement");
  return true;
}

void CatchTheFruitAndVegetable::fruits_movement() {
  // Only things at rest above the tree can go: one still falling, or still hopping into the
  // cart, would be caught twice.
  std::vector<int> free;
  for (int k = 1; k <= kThings; ++k)
    if (things_[k]->tag() != kFalling && things_[k]->numberOfRunningActions() == 0) free.push_back(k);
  if (free.empty()) return;
  vel::Sprite& thing = *things_[free[static_cast<size_t>(vel::randomInt(0, static_cast<int>(free.size()) - 1))]];
  thing.setPositionX(static_cast<float>(50 * vel::randomInt(2, 13)));
  thing.setScale(kThingScale);
  thing.runAction(endlessMove(0.5f, {0, -100}));
  thing.setTag(kFalling);
}

void CatchTheFruitAndVegetable::onTouchMoved(const std::vector<LayerTouch>& touches) {
  const float x = cart_->position().x;
  if (x > kCartLeft && x < kCartRight) cart_->setPositionX(touches.front().point.x);
}

void CatchTheFruitAndVegetable::update(float) {
  recycleMissed();
  // A cart left exactly on an edge would take no more drags; the edges count as outside.
  const float x = cart_->position().x;
  if (x <= kCartLeft) cart_->setPositionX(kCartLeft + 1);
  if (x >= kCartRight) cart_->setPositionX(kCartRight - 1);
  catchThings();
  wrapDrifters();
}

void CatchTheFruitAndVegetable::recycleMissed() {
  for (vel::Sprite* thing : things_) {
    if (thing->position().y >= kMissedBelow) continue;
    thing->setTag(0);
    thing->setPosition(kThingsPark);
    thing->stopAllActions();
  }
}

void CatchTheFruitAndVegetable::catchThings() {
  for (int k = 1; k <= kThings && !completed_; ++k)
    if (things_[k]->tag() == kFalling && things_[k]->boundingBox().intersectsRect(cart_->boundingBox())) caught(k);
}

void CatchTheFruitAndVegetable::caught(int k) {
  vel::Sprite& thing = *things_[k];
  thing.stopAllActions();
  const Vec2 into(cart_->position().x, cart_->position().y - 40);
  thing.runAction(vel::Spawn::create(vel::JumpTo::create(0.5f, into, 50, 1), vel::ScaleTo::create(0.5f, 0)));
  thing.setTag(0);

  int change = kStep;
  if (k <= kGoodThings) {
    setting_penal::PlaySound("fallingTools.mp3");
    particles().showParticle(thing.position(), false, 0.15f, true);
    girl_->setAnimation(0, kHappy, true);
  } else {
    setting_penal::PlaySound("wrong_item1.mp3");
    girl_->setAnimation(0, kSad, true);
    change = -kStep;
  }
  // A score below 0 is kept, but the bar shows no less than empty.
  panel().setProgressValue(static_cast<float>(std::max(0, score_ + change)));
  score_ += change;
  if (score_ >= kWinningScore) complete();
}

void CatchTheFruitAndVegetable::complete() {
  completed_ = true;
  unschedule("fruits_movement");
  rainbow_->runAction(vel::FadeIn::create(0.25f));
  particles().showParticle(kDesignCentre, true, 0.5f, false);
  for (vel::Sprite* thing : things_) {
    thing->stopAllActions();
    thing->setTag(0);
    thing->runAction(vel::ScaleTo::create(0.5f, 0));
  }
  scheduleOnce([](float) { restartWithFade(0.5f); }, 3, "Restart");
}

void CatchTheFruitAndVegetable::wrapDrifters() {
  if (cloud1_->position().x > 868) cloud1_->setPosition(-200, 912);
  if (cloud2_->position().x < -100) cloud2_->setPosition(918, 1111);
  if (sparrow_->position().x > 868) sparrow_->setPosition(-200, 1062);
}
