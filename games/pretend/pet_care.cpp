#include "games/pretend/pet_care.h"

#include <algorithm>

#include <string>
#include <utility>
#include <vector>

#include "app/globals.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/transition_fade.h"
#include "engine/nodes/skeleton_node.h"
#include "engine/nodes/sprite.h"
#include "furniture/hint.h"
#include "furniture/particle.h"
#include "furniture/text_to_speech_controller.h"
#include "toolkit/drawable_helpers.h"
#include "toolkit/layout.h"

namespace {

constexpr float kPageFade = 0.5f;
constexpr float kCloudStep = 10;
constexpr float kCloudStepTime = 0.5f;
constexpr float kThumbScaleTime = 0.25f;

constexpr auto kC = NodeAnchor::Center;
// Behind everything, then the two drifting clouds; the puppy (a skeleton) comes next.
constexpr SpriteRow kScenery[] = {
    {"PC_BG.png", kDesignCentre, 0, 1, kC, -1, "background"},
    {"CTF_CLOUD-1.png", {160, 912}, 0, 1, kC, -1, "cloud_1"},
    {"CTF_CLOUD-2.png", {678, 1111}, 0, 1, kC, -1, "cloud_2"},
};
constexpr SpriteRow kBubble{"PC_Thinking Pop up.png", PetCare::kBubbleHome, 15, 0, kC, -1, "bubble"};
constexpr SpriteRow kNeedIcon{"PC_popup_1.png", PetCare::kNeedIconInBubble, 0, 1, kC, 1, "need_icon"};
constexpr SpriteRow kItemPanel{"PC_Panel.png", {378, 256}, 3, 0, kC, -1, "item_panel"};
// Shown on the sleep page only; the handle and the sheep ride on the cloud.
constexpr SpriteRow kSleepSet[] = {
    {"PC_Dog--Sleep.png", PetCare::kSleepingPuppyAt, 3, 1, kC, -1, "sleeping_puppy"},
    {"PC_sleep_use_1.png", {394, 559}, 2, 1, kC, -1, "bed"},
    {"PC_sleep_Cloud.png", {406, 943}, 0, 1, kC, -1, "sleep_cloud"},
};
constexpr SpriteRow kCloudHandle{"PC_sleep_handle.png", {332, 200}, 1};

}  // namespace

bool PetCare::build() {
  foodFinger_.fill(kNoFinger);

  const std::vector<vel::Sprite*> scenery = placeSprites(*this, kScenery);
  cloud1_ = scenery[1];
  cloud2_ = scenery[2];
  cloud1_->runAction(vel::RepeatForever::create(vel::MoveBy::create(kCloudStepTime, {kCloudStep, 0})));
  cloud2_->runAction(vel::RepeatForever::create(vel::MoveBy::create(kCloudStepTime, {-kCloudStep, 0})));

  puppy_ = &addChild(vel::SkeletonNode::create("Pat care.json", "Pat care.atlas", 1));
  puppy_->setPosition(kPuppyHome);
  puppy_->setName("puppy");
  puppy_->setDefaultMix(0.2f);  // idle and action poses blend instead of snapping
  puppy_->setAnimation(0, "1_dirt body Bath", true);

  bubble_ = &placeSprite(*this, kBubble);
  needIcon_ = &placeSprite(*bubble_, kNeedIcon);

  panel_ = &placeSprite(*this, kItemPanel);
  // Empty until a page gives them pictures and places; tagged with their item number.
  for (int k = 1; k <= kThumbnails; ++k) {
    const std::string name = numbered("thumb_%d", k);
    thumbs_[k] = &placeSprite(*this, {"", {}, 3, 0, kC, k, name});
  }

  buildBathSet();
  buildSleepSet();

  for (int i = 1; i <= kDirtPatches; ++i) arrows_[i] = &addChild(Hint::create(), 90, 0);

  check_popup();
  TouchOn();
  return true;
}

void PetCare::buildSleepSet() {
  const std::vector<vel::Sprite*> set = placeSprites(*this, kSleepSet);
  sleeper_ = set[0];
  bed_ = set[1];
  sleepCloud_ = set[2];
  for (vel::Sprite* s : set) s->setVisible(false);
  placeSprite(*sleepCloud_, kCloudHandle);
  for (int s = 1; s <= 3; ++s) {
    const std::string name = numbered("sheep_%d", s);
    sheep_[s] = &placeSprite(*sleepCloud_, {"PC_sleep_Sheep.png", kSheepStart, 0, 1, kC, -1, name});
    sheep_[s]->setVisible(false);
  }
}

void PetCare::after(float seconds, std::function<void()> fn) {
  runAction(vel::Sequence::create(vel::DelayTime::create(seconds), vel::CallFunc::create(std::move(fn))));
}

void PetCare::goToPage(int page) {
  petcare_page_no = page;
  restartWithFade(kPageFade);
}

void PetCare::celebrate(float delay, bool withAppreciation) {
  particles().showParticle(kDesignCentre, true, delay, withAppreciation);
}

int PetCare::wantedItem() const {
  switch (petcare_page_no) {
    case kSleep: return wantedBed_;
    case kPlay: return wantedToy_;
    case kFood: return wantedFood_;
    default: return 0;
  }
}

void PetCare::check_popup() {
  switch (petcare_page_no) {
    case kHome: setUpHome(); break;
    case kBath: setUpBath(); break;
    case kSleep:
    case kPlay:
    case kFood: showItemPage(petcare_page_no); break;
    default: break;
  }
  callHint();
}

void PetCare::showItemPage(int page) {
  TextToSpeechController::text_To_Speech(kPageTexts[page]);
  need_ = page;

  if (page == kSleep) {
    puppy_->setAnimation(0, "6_Sleep Start", true);
    puppy_->setPosition(397, 436);
  } else {
    const int idle = vel::randomInt(1, 3);
    puppy_->setAnimation(0, idle == 1 ? "0_ideal" : idle == 2 ? "0_ideal2" : "0_ideal3", true);
    puppy_->setPosition(page == kPlay ? vel::Vec2{403, 450} : vel::Vec2{372, 530});
  }

  bubble_->setPosition(kBubbleOnItemPage);
  const int wanted = vel::randomInt(1, kItems);
  (page == kSleep ? wantedBed_ : page == kPlay ? wantedToy_ : wantedFood_) = wanted;
  const char* format = page == kSleep  ? "PC_sleep_thumb_%d.png"
                       : page == kPlay ? "PC_play_thumb_%d.png"
                                       : "PC_food_thumb_%d.png";
  needIcon_->setTexture(vel::log::format(format, wanted));
  needIcon_->setTag(wanted);

  panel_->setVisible(true);
  panel_->runAction(vel::ScaleTo::create(kThumbScaleTime, 1));
  const auto& homes = page == kSleep ? kSleepThumbs : page == kPlay ? kPlayThumbs : kFoodThumbs;
  for (int k = 1; k <= kItems; ++k) {
    vel::Sprite& thumb = thumbnail(k);
    thumb.setTexture(vel::log::format(format, k));
    thumb.setPosition(homes[k - 1]);
    thumb.runAction(vel::Sequence::create(vel::DelayTime::create(k * kThumbScaleTime),
                                          vel::ScaleTo::create(kThumbScaleTime, 1)));
  }
  bubble_->runAction(vel::Sequence::create(vel::DelayTime::create(2), vel::ScaleTo::create(0.5f, 1)));
}

// Thumbnails shrink, then the panel.
void PetCare::hideItemPanel() {
  for (int k = 1; k <= kItems; ++k) thumbnail(k).runAction(vel::ScaleTo::create(kThumbScaleTime, 0));
  panel_->runAction(vel::Sequence::create(vel::DelayTime::create(kThumbScaleTime), vel::ScaleTo::create(kThumbScaleTime, 0)));
}

void PetCare::callHint() {
  switch (petcare_page_no) {
    case kHome: hints().pressHint(1, kBubbleHome); break;
    case kBath:
      if (toolIndex_ <= kTowel) hints().pressHint(1, toolHome(toolIndex_));
      break;
    case kSleep:
    case kPlay:
    case kFood: {
      const auto& homes = petcare_page_no == kSleep ? kSleepThumbs : petcare_page_no == kPlay ? kPlayThumbs : kFoodThumbs;
      hints().pressHint(2, homes[wantedItem() - 1]);
      break;
    }
    default: break;
  }
}

void PetCare::callArrowHint() {
  if (petcare_page_no == kFood) {
    arrowHint(1).ShowArrowHint(0, kMouthArrow);
    return;
  }
  if (petcare_page_no != kBath || toolIndex_ > kSponge) return;
  for (int i = 1; i <= kDirtPatches; ++i)
    if (arrowHint(i).tag() == 0) arrowHint(i).ShowArrowHint(0.25f, kDirtPoints[i - 1]);
}

void PetCare::update(float dt) {
  LevelLayer::update(dt);
  if (cloud1_->position().x > 868) cloud1_->setPosition(-200, 912);
  if (cloud2_->position().x < -100) cloud2_->setPosition(918, 1111);
}

void PetCare::onTouchBegan(const std::vector<LayerTouch>& touches) {
  const vel::Vec2 point = touches.front().point;
  switch (petcare_page_no) {
    case kHome: tapHome(point); break;
    case kBath:
      for (const LayerTouch& t : touches) pickTool(t);
      break;
    case kSleep: tapSleep(point); break;
    case kPlay: tapPlay(point); break;
    case kFood:
      for (const LayerTouch& t : touches) pickFood(t);
      break;
    default: break;
  }
}

void PetCare::onTouchMoved(const std::vector<LayerTouch>& touches) {
  if (!holding_) return;
  for (const LayerTouch& t : touches) {
    if (petcare_page_no == kBath && t.id == toolFinger_) dragTool(t.point);
    else if (petcare_page_no == kFood) dragFood(t);
  }
}

void PetCare::onTouchEnded(const std::vector<LayerTouch>& touches) {
  if (!holding_) return;
  for (const LayerTouch& t : touches) {
    if (petcare_page_no == kBath && t.id == toolFinger_) releaseTool();
    else if (petcare_page_no == kFood) dropFood(t.id);
  }
}
