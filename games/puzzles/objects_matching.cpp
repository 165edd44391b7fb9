#include "games/puzzles/objects_matching.h"

#include <string>

#include "app/globals.h"
#include "engine/base/random.h"
#include "engine/base/translation.h"
#include "engine/core/actions.h"
#include "engine/nodes/sprite.h"
#include "furniture/hint.h"
#include "furniture/particle.h"
#include "furniture/settings_panel.h"
#include "furniture/text_to_speech_controller.h"
#include "toolkit/array_helpers.h"
#include "toolkit/drawable_helpers.h"
#include "toolkit/layout.h"
#include "toolkit/node_helpers.h"

namespace {

using vel::DelayTime;
using vel::ScaleTo;
using vel::Sequence;
using vel::Vec2;

constexpr float kPopStep = 0.2f;
constexpr float kBarAfter = 3;
constexpr float kInputOnAfter = 4;
// Touches wait for the background's idle action, a little past the input.
constexpr float kOpeningSeconds = 4.5f;
constexpr float kPickedScale = 1.2f;
constexpr float kRestartAfter = 1;
constexpr int kButtonZ = 1;

constexpr SpriteRow kLayout[] = {
    {"OM_BG.png", kDesignCentre, 0, 1, NodeAnchor::Center, -1, "background"},
};

}  // namespace

bool ObjectsMatching::build() {
  background_ = placeSprites(*this, kLayout).front();
  background_->runAction(DelayTime::create(kOpeningSeconds));
  dealEmojis();
  buildButtons();
  popIn();

  scheduleOnce([this](float) { panel().ShowProgressBar(); }, kBarAfter, "ShowProgressBar");
  scheduleOnce([this](float) { TouchOn(); }, kInputOnAfter, "TouchOn");
  if (isHintShow != 0) {
    isHintShow = 0;
    hints().pressHint(kInputOnAfter, kButtonAt[1]);
    scheduleOnce([](float) { TextToSpeechController::text_To_Speech(VEL_TEXT("Match Objects")); }, kInputOnAfter, "speech");
  }
  return true;
}

// Seven distinct emojis, each twice, shuffled over the fourteen places.
void ObjectsMatching::dealEmojis() {
  generateRandomArrayInt(values_.withZero(), 1, kPairs, 1, kEmojis, false);
  for (int k = 1; k <= kPairs; ++k) values_[kPairs + k] = values_[k];
  SwapArrayInt(values_.withZero(), 1, kButtons);
}

void ObjectsMatching::buildButtons() {
  for (int k = 1; k <= kButtons; ++k) {
    vel::Sprite& button = createSprite(*this, "OM_Button.png", 0, 0, kButtonAt[k], kButtonZ);
    button.setTag(values_[k]);
    button.setName("button" + std::to_string(k));
    const vel::Size size = button.contentSize();
    const float scale = getScaleFacter(25281.f, 40000.f);
    vel::Sprite& emoji = createSprite(button, numbered("OM_Emojie_%d.png", values_[k]), scale, scale,
                                      {size.width / 2 - 5, size.height / 2 + 5});
    emoji.setTag(values_[k]);
    buttons_[k] = &button;
  }
}

// The buttons pop in one by one in a random order, a click with each.
void ObjectsMatching::popIn() {
  OneBased<int, kButtons> order{};
  generateRandomArrayInt(order.withZero(), 1, kButtons, 1, kButtons, false);
  for (int k = 1; k <= kButtons; ++k) {
    buttons_[order[k]]->runAction(Sequence::create(DelayTime::create(kPopStep * static_cast<float>(k)),
                                                   ScaleTo::create(kPopStep, 1.1f), DelayTime::create(kPopStep),
                                                   ScaleTo::create(kPopStep, 1)));
  }
  schedule([this](float) { IntialSound(); }, kPopStep, kButtons - 1, kPopStep, "IntialSound");
}

void ObjectsMatching::IntialSound() { setting_penal::PlaySound("Xbutton.mp3"); }

void ObjectsMatching::Restart() { restartNow(); }

bool ObjectsMatching::pickable(int k, Vec2 point) const {
  return !picked_[k] && BoBx(*buttons_[k], point) && buttons_[k]->numberOfRunningActions() == 0;
}

void ObjectsMatching::onTouchBegan(const std::vector<LayerTouch>& touches) {
  if (background_->numberOfRunningActions() != 0) return;
  const Vec2 point = touches.front().point;
  for (int k = 1; k <= kButtons; ++k) {
    if (!pickable(k, point)) continue;
    if (pickState_ == kWaitFirst) pickFirst(k);
    else pickSecond(k);
    return;  // one touch, one pick
  }
}

void ObjectsMatching::pickFirst(int k) {
  setting_penal::TapSound();
  firstIndex_ = k;
  firstValue_ = values_[k];
  picked_[k] = true;
  buttons_[k]->setScale(kPickedScale);
  pickState_ = kWaitSecond;
  hints().HideallHint();
  if (partnerHintGiven_) return;
  // Once per game: the hand points at the twin of the button just picked.
  for (int i = 1; i <= kButtons; ++i) {
    if (i != k && values_[i] == firstValue_) {
      hints().pressHint(0, kButtonAt[i]);
      break;
    }
  }
  partnerHintGiven_ = true;
}

void ObjectsMatching::pickSecond(int k) {
  setting_penal::TapSound();
  buttons_[k]->setScale(kPickedScale);
  pickState_ = kWaitFirst;
  if (values_[k] == firstValue_) pairMatched(k);
  else pairMissed(k);
  hints().HideallHint();
}

void ObjectsMatching::pairMatched(int k) {
  picked_[k] = true;  // a matched button stays out of play
  for (int i : {firstIndex_, k})
    buttons_[i]->runAction(Sequence::create(DelayTime::create(kPopStep), ScaleTo::create(kPopStep, 0)));
  particles().showParticle(kButtonAt[k], false, kPopStep, true);
  panel().setProgressValue(panel().getProgressValue() + kPairStep);
  if (matchCounter_++ != kPairs) return;
  panel().setProgressValue(100);
  particles().showParticle(kDesignCentre, true, kPopStep, true);
  TouchOff();
  scheduleOnce([this](float) { Restart(); }, kRestartAfter, "Restart");
}

void ObjectsMatching::pairMissed(int k) {
  setting_penal::PlaySound("button_press.mp3");
  for (int i : {firstIndex_, k})
    buttons_[i]->runAction(Sequence::create(DelayTime::create(kPopStep), ScaleTo::create(kPopStep, 1)));
  picked_[firstIndex_] = false;
}
