#include "games/arcade/fruit_ninja.h"

#include <algorithm>
#include <string>

#include "app/globals.h"
#include "engine/base/random.h"
#include "engine/core/actions.h"
#include "engine/nodes/motion_streak.h"
#include "engine/nodes/sprite.h"
#include "furniture/settings_panel.h"
#include "furniture/text_to_speech_controller.h"
#include "toolkit/array_helpers.h"
#include "toolkit/drawable_helpers.h"
#include "toolkit/layout.h"

namespace {

using vel::Vec2;

// Far outside any screen: where the blade waits while no finger is down.
constexpr float kParked = 12345678848.f;
constexpr char kLinePicture[] = "fruitNinjaLineMotion.png";

constexpr SpriteRow kBackground{"FruitNinjaBg.png", kDesignCentre};
// Behind the background on purpose: only its bounding box matters.
constexpr SpriteRow kBlade{kLinePicture, {kParked, kParked}, -1, 1, NodeAnchor::Center, -1, "blade"};

std::string pieceName(const char* piece, int k) { return piece + std::to_string(k); }

// A move to the target together with a single jump: their displacements add up.
std::unique_ptr<vel::Spawn> hop(float seconds, Vec2 moveTarget, Vec2 jumpTarget, float height) {
  return vel::Spawn::create(vel::MoveTo::create(seconds, moveTarget), vel::JumpTo::create(seconds, jumpTarget, height, 1));
}

}  // namespace

bool Lvl_FruitNinja::build() {
  placeSprite(*this, kBackground);
  for (int k = 1; k <= kFruits; ++k) {
    const std::string whole = numbered("Fruit%d_4.png", k), first = numbered("Fruit%d_1.png", k),
                      second = numbered("Fruit%d_2.png", k), splash = numbered("Fruit%d_3.png", k);
    whole_[k] = &placeSprite(*this, {whole, {static_cast<float>(vel::randomInt(-200, 900)), -400}, 5});
    firstHalf_[k] = &placeSprite(*this, {first, {200, 600}, 3});
    secondHalf_[k] = &placeSprite(*this, {second, {200, 400}, 3});
    splash_[k] = &placeSprite(*this, {splash, {200, 500}, 1});
    whole_[k]->setName(pieceName("fruit_", k));
    firstHalf_[k]->setName(pieceName("first_half_", k));
    secondHalf_[k]->setName(pieceName("second_half_", k));
    splash_[k]->setName(pieceName("splash_", k));
    for (vel::Sprite* piece : {firstHalf_[k], secondHalf_[k], splash_[k]}) piece->setOpacity(0);
  }
  blade_ = &placeSprite(*this, kBlade);

  schedule([this](float) { CallFruits(); }, 1.5f, "CallFruits");
  resetMotionStreak();
  scheduleOnce([this](float) { TextToSpeechController::text_To_Speech(instruction_); }, 0.5f, "instruction");
  return true;
}

vel::MotionStreak* Lvl_FruitNinja::trail() const { return dynamic_cast<vel::MotionStreak*>(childByTag(kTrailTag)); }

void Lvl_FruitNinja::resetMotionStreak() {
  removeChildByTag(kTrailTag);
  addChild(vel::MotionStreak::create(1, 3, 30, vel::Color3B::white(), kLinePicture), 5, kTrailTag);
}

void Lvl_FruitNinja::CallFruits() {
  OneBased<int, kFruits> order{};
  generateRandomArrayInt(order.withZero(), 1, kFruits, 1, kFruits, false);
  for (int i = 1; i <= fruitsPerWave_; ++i) {
    const int k = order[i];
    if (whole_[k]->numberOfRunningActions() > 0) continue;  // still in flight
    throwFruit(k);
  }
}

void Lvl_FruitNinja::throwFruit(int k) {
  cut_[k] = false;
  whole_[k]->setOpacity(255);
  firstHalf_[k]->setOpacity(0);
  secondHalf_[k]->setOpacity(0);
  splash_[k]->setOpacity(0);

  const int type = vel::randomInt(1, 5);
  const Vec2 moveTarget(static_cast<float>(vel::randomInt(-100, 700)), -400);
  const Vec2 jumpTarget(static_cast<float>(vel::randomInt(200, 600)), -400);
  const auto height = static_cast<float>(vel::randomInt(600, 1500));
  constexpr float kFlight = 3;

  vel::ActionList together;
  together.push_back(vel::MoveTo::create(kFlight, moveTarget));
  together.push_back(vel::JumpTo::create(kFlight, jumpTarget, height, 1));
  switch (type) {
    case 2: together.push_back(vel::RotateBy::create(kFlight, 360)); break;
    case 3: together.push_back(vel::ScaleTo::create(kFlight, 0.7f)); break;
    case 4: together.push_back(vel::ScaleTo::create(kFlight, 1.0f)); break;
    case 5:
      together.push_back(vel::ScaleTo::create(kFlight, 1.0f));
      together.push_back(vel::RotateBy::create(2, 360));
      break;
    default: break;
  }
  auto flight = vel::Spawn::create(std::move(together));
  if (type >= 4) whole_[k]->runAction(vel::Sequence::create(vel::ScaleTo::create(0, 0.7f), std::move(flight)));
  else whole_[k]->runAction(std::move(flight));
}

void Lvl_FruitNinja::cutFruit(int k, Vec2 p, Cut how) {
  setting_penal::PlaySound("FruitNinjaCuttingSound.mp3");
  cut_[k] = true;
  whole_[k]->setOpacity(0);

  for (vel::Sprite* piece : {firstHalf_[k], secondHalf_[k], splash_[k]}) {
    piece->stopAllActions();
    piece->setPosition(p);
    piece->setOpacity(255);
  }
  splash_[k]->setRotation(static_cast<float>(vel::randomInt(10, 180)));
  splash_[k]->runAction(vel::FadeTo::create(2, 0));

  auto r = [](int lo, int hi) { return static_cast<float>(vel::randomInt(lo, hi)); };
  Vec2 first, second;
  switch (vel::randomInt(1, 3)) {
    case 1:
      first = {p.x - 1100, p.y};
      second = {p.x + 1100, p.y};
      break;
    case 2:
      if (how == Cut::Tap) {
        first = {p.x, p.y - 1600};
        second = {p.x, p.y + 1600};
      } else {
        first = {p.x - r(1100, 1200), p.y - 600};
        second = {p.x + r(1100, 1200), p.y + 600};
      }
      break;
    default:
      if (how == Cut::Tap) {
        first.x = p.x - r(1100, 1200);
        first.y = p.y - r(1600, 1700);
        second.x = p.x + r(1100, 1200);
        second.y = p.y + r(1600, 1700);
      } else {
        first.x = p.x - r(1100, 1200);
        first.y = p.y - r(1000, 1200);
        second.x = p.x + r(1100, 1200);
        second.y = p.y + r(1000, 1200);
      }
      break;
  }
  firstHalf_[k]->runAction(hop(1, first, p, 200));
  secondHalf_[k]->runAction(hop(1, second, p, 200));
}

void Lvl_FruitNinja::moveTrail(Vec2 p) {
  if (vel::MotionStreak* streak = trail()) {
    streak->setPosition(p);
    streak->setColor(vel::Color3B::white());
  }
}

void Lvl_FruitNinja::parkBlade() { blade_->setPosition(kParked, kParked); }

void Lvl_FruitNinja::onTouchBegan(const std::vector<LayerTouch>& touches) {
  const Vec2 p = touches.front().point;
  bladeFinger_ = touches.front().id;
  resetMotionStreak();
  moveTrail(p);
  for (int k = 1; k <= kFruits; ++k)
    if (!cut_[k] && whole_[k]->boundingBox().containsPoint(p)) cutFruit(k, p, Cut::Tap);
}

void Lvl_FruitNinja::onTouchMoved(const std::vector<LayerTouch>& touches) {
  // Only one finger slices; another finger moving must not pull the trail across the screen.
  // A finger still down after the slicing one lifted takes over with a trail of its own.
  auto finger =
      std::find_if(touches.begin(), touches.end(), [this](const LayerTouch& t) { return t.id == bladeFinger_; });
  if (finger == touches.end()) {
    if (bladeFinger_ != -1) return;
    finger = touches.begin();
    bladeFinger_ = finger->id;
    resetMotionStreak();
  }
  const Vec2 p = finger->point;
  blade_->setPosition(p);
  panel().PlaySound("FruitNinjaBladeSound.mp3", 1.0);
  for (int k = 1; k <= kFruits; ++k) fruitRects_[k] = whole_[k]->boundingBox();
  const vel::Rect bladeBox = blade_->boundingBox();
  for (int k = 1; k <= kFruits; ++k)
    if (!cut_[k] && fruitRects_[k].intersectsRect(bladeBox)) cutFruit(k, p, Cut::Swipe);
  moveTrail(p);
}

void Lvl_FruitNinja::onTouchEnded(const std::vector<LayerTouch>& touches) {
  for (const LayerTouch& t : touches)
    if (t.id == bladeFinger_) {
      bladeFinger_ = -1;
      parkBlade();
    }
}
