// The memory game's turn: two picks, then a match or a miss.
#include "app/globals.h"
#include "engine/core/actions.h"
#include "engine/nodes/sprite.h"
#include "furniture/hint.h"
#include "furniture/particle.h"
#include "furniture/settings_panel.h"
#include "games/puzzles/memory_game.h"
#include "toolkit/layout.h"
#include "toolkit/node_helpers.h"

namespace {

using vel::DelayTime;
using vel::ScaleTo;
using vel::Sequence;

constexpr float kFlip = 0.2f;
constexpr float kPairStep = 16.66666667f;
constexpr float kMatchInputBack = 0.6f;
constexpr float kMissInputBack = 0.7f;
constexpr float kVanishWait = 0.5f;
constexpr float kRestartDelay = 3;

}  // namespace

// A card shows as its back or, once turned, its face; a side turned edge-on covers nothing.
bool MemoryGame::hit(int k, vel::Vec2 point) const {
  return (BoBx(*backs_[k], point) || BoBx(*faces_[k], point)) && !turned_[k + 1];
}

void MemoryGame::onTouchBegan(const std::vector<LayerTouch>& touches) {
  const vel::Vec2 point = touches.front().point;
  // The background's idle action runs through the opening show.
  if (background_->numberOfRunningActions() != 0) return;

  for (int k = 0; k < kMemoryCards; ++k) {
    if (pickState_ != kWaitFirst || !hit(k, point)) continue;
    hints().HideallHint();
    setting_penal::TapSound();
    turnUp(k);
    firstTag_ = backs_[k]->tag();
    firstIndex_ = k + 1;
    pickState_ = kWaitSecond;
  }
  // The card just turned is marked, so one touch turns at most one card.
  for (int k = 0; k < kMemoryCards; ++k) {
    if (pickState_ != kWaitSecond || !hit(k, point)) continue;
    setting_penal::TapSound();
    turnUp(k);
    secondTag_ = backs_[k]->tag();
    secondIndex_ = k + 1;
    pickState_ = kBothChosen;
  }

  if (pickState_ != kBothChosen) return;
  if (firstTag_ == secondTag_) pairMatched();
  else pairMissed();
}

void MemoryGame::turnUp(int k) {
  vel::Sprite& back = *backs_[k];
  vel::Sprite& face = *faces_[k];
  // A card picked again right after a miss must not finish turning back.
  back.stopAllActions();
  face.stopAllActions();
  back.runAction(ScaleTo::create(kFlip, 1, 0));
  face.runAction(Sequence::create(DelayTime::create(kFlip), ScaleTo::create(kFlip, 1, 1)));
  turned_[k + 1] = true;
}

void MemoryGame::pairMatched() {
  TouchOff();
  particles().showParticle(backs_[secondIndex_ - 1]->position(), false, 0.2f, true);
  scheduleOnce([this](float) { TouchOn(); }, kMatchInputBack, "TouchOn");
  for (int index : {firstIndex_, secondIndex_}) {
    for (vel::Sprite* card : {backs_[index - 1], faces_[index - 1]})
      card->runAction(Sequence::create(DelayTime::create(kVanishWait), ScaleTo::create(kFlip, 0, 0)));
  }
  pickState_ = kWaitFirst;
  panel().setProgressValue(panel().getProgressValue() + kPairStep);
  ++matchCounter_;
  if (matchCounter_ == kMemoryPairs + 1) {
    panel().setProgressValue(100);
    particles().showParticle(kDesignCentre, true, 0.2f, true);
    TouchOff();
    scheduleOnce([this](float) { Restart(); }, kRestartDelay, "Restart");
  }
}

void MemoryGame::pairMissed() {
  TouchOff();
  scheduleOnce([this](float) { TouchOn(); }, kMissInputBack, "TouchOn");
  for (int index : {firstIndex_, secondIndex_}) {
    backs_[index - 1]->runAction(
        Sequence::create(DelayTime::create(1.2f), ScaleTo::create(kFlip, 1, 1)));
    faces_[index - 1]->runAction(
        Sequence::create(DelayTime::create(1.0f), ScaleTo::create(kFlip, 1, 0)));
    turned_[index] = false;
  }
  pickState_ = kWaitFirst;
}
