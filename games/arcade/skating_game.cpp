#include "games/arcade/skating_game.h"

#include <cmath>

#include "app/globals.h"
#include "engine/base/random.h"
#include "engine/base/translation.h"
#include "engine/core/actions.h"
#include "engine/nodes/skeleton_node.h"
#include "engine/nodes/sprite.h"
#include "furniture/hint.h"
#include "furniture/particle.h"
#include "furniture/settings_panel.h"
#include "furniture/text_to_speech_controller.h"
#include "toolkit/node_helpers.h"
#include "toolkit/layout.h"
#include "toolkit/motion.h"

namespace {

using vel::Vec2;

constexpr const char* kBackground = "SG_BG.png";
constexpr SpriteRow kButtons[] = {
    {"SG_Up.png", {683, 193}, 20, 1, NodeAnchor::Center, -1, "up"},
    {"SG_Down.png", {88, 193}, 20, 1, NodeAnchor::Center, -1, "down"},
    {"SG_FinishLine.png", kDesignCentre, 0, 0, NodeAnchor::Center, -1, "finishLine"},
};
// Children of each background, in its own space.
constexpr float kCloudXs[] = {600, 1200, 1800};
constexpr float kCloudY = 1400;
constexpr Vec2 kBushes[] = {{100, 400}, {600, 400}};

constexpr const char* kStarPicture = "SG_Star.png";
constexpr const char* kStonePicture = "SG_Stone.png";
// Where the obstacle waits once the finish line is coming.
constexpr float kParked = 12345678848.f;
constexpr float kTick = 0.1f;
constexpr int kProgressPerPanel = 5;
constexpr float kProgressFull = 100;
constexpr const char* kIdle = "1_Ideal";
constexpr const char* kFallDown = "2_Fall Down";
constexpr const char* kGetUp = "4_Get up";
constexpr const char* kTouchConditionKey = "TouchCondition";

std::unique_ptr<vel::Action> scroll() { return vel::RepeatForever::create(vel::MoveBy::create(kTick, {SkatingGame::kStepPerTick, 0})); }

}  // namespace

bool SkatingGame::build() {
  panel().ShowProgressBar();
  buildScenery();

  obstacle_ = &placeSprite(*this, {kStarPicture, {kObstacleEntry, kLaneHeights[2]}, 0, 1, NodeAnchor::Center, -1,
                                   "obstacle"});
  shadow_ = &placeSprite(*obstacle_, {"SG_Shadow.png", {}, -1, 0, NodeAnchor::Center, -1, "shadow"});
  placeObstacle();

  girl_ = &addChild(vel::SkeletonNode::create("Skate Ch Doll Spine.json", "Skate Ch Doll Spine.atlas", 1));
  girl_->setName("girl");
  girl_->setPosition(kGirlX, kLaneHeights[2]);
  // Only its box matters: it is where the girl meets the obstacle.
  hitBox_ = &placeSprite(*this, {"SG_Bush.png", {kHitBoxX, kLaneHeights[2]}, 0, 0.25f, NodeAnchor::Center, -1, "hitBox"});
  hitBox_->setVisible(false);

  girl_->setAnimation(0, kIdle, true);
  moving();
  scheduleTouchCondition();
  hints().pressHint(0, downButton_->position());
  if (isHintShow != 0) {
    isHintShow = 0;
    scheduleOnce([](float) { TextToSpeechController::text_To_Speech(VEL_TEXT("Tap on Arrow Button to Move Girl")); }, 0.5f,
                 "speech");
  }
  return true;
}

void SkatingGame::buildScenery() {
  for (size_t i = 0; i < backgrounds_.size(); ++i) {
    vel::Sprite& bg = placeSprite(*this, {kBackground, kDesignCentre, 0, 1, NodeAnchor::Center, -1,
                                          i == 0 ? "background1" : "background2"});
    for (int c = 0; c < 3; ++c)
      placeSprite(bg, {numbered("SG_Cloud_%d.png", c + 1), {kCloudXs[c], kCloudY}});
    for (const Vec2 at : kBushes) placeSprite(bg, {"SG_Bush.png", at});
    backgrounds_[i] = &bg;
  }
  backgroundWidth_ = backgrounds_[0]->contentSize().width;
  backgrounds_[1]->setFlippedX(true);
  backgrounds_[1]->setPositionX(backgrounds_[0]->position().x + backgroundWidth_);

  const auto rows = placeSprites(*this, kButtons);
  upButton_ = rows[0];
  downButton_ = rows[1];
  finishLine_ = rows[2];
}

void SkatingGame::placeObstacle() {
  const int kind = vel::randomInt(kStar, kStone);
  const int lane = vel::randomInt(1, 3);
  obstacle_->setScale(1);
  obstacle_->setTexture(kind == kStar ? kStarPicture : kStonePicture);
  obstacle_->setPosition(kObstacleEntry, kLaneHeights[static_cast<size_t>(lane)]);
  obstacle_->stopActionByTag(kTurnTag);
  obstacle_->setRotation(0);
  obstacle_->setTag(kind);
  const vel::Size size = obstacle_->contentSize();
  shadow_->setPosition(size.width / 2, size.height / 2);
  if (kind == kStar) {
    vel::Action* turn = obstacle_->runAction(vel::RepeatForever::create(vel::RotateBy::create(kTick, -10)));
    turn->setTag(kTurnTag);
    shadow_->setScale(0);
  } else {
    shadow_->setScale(1);
  }
}

void SkatingGame::moving() {
  girl_->setAnimation(0, kIdle, true);
  for (vel::Sprite* bg : backgrounds_) bg->runAction(scroll());
  obstacle_->runAction(scroll());
}

void SkatingGame::scheduleTouchCondition() {
  schedule([this](float) { TouchCondition(); }, kTick, kTouchConditionKey);
}

void SkatingGame::update(float) {
  vel::Sprite& first = *backgrounds_[0];
  vel::Sprite& second = *backgrounds_[1];
  const bool firstGone = first.position().x < -backgroundWidth_;
  if (firstGone || second.position().x < -backgroundWidth_) {
    vel::Sprite& gone = firstGone ? first : second;
    const vel::Sprite& other = firstGone ? second : first;
    gone.setPosition(other.position().x + backgroundWidth_, other.position().y);
    panel().setProgressValue(panel().getProgressValue() + kProgressPerPanel);
    return;
  }
  if (obstacle_->position().x < -100) placeObstacle();
}

void SkatingGame::TouchCondition() {
  if (panel().getProgressValue() == kProgressFull) {
    finish();
    return;
  }
  if (!obstacle_->boundingBox().intersectsRect(hitBox_->boundingBox())) return;
  if (obstacle_->tag() == kStar) {
    particles().showParticle(obstacle_->position(), false, 0, true);
    obstacle_->setScale(0);
    obstacle_->setPositionX(0);
  } else if (obstacle_->tag() == kStone) {
    fall();
  }
}

void SkatingGame::finish() {
  TouchOff();
  particles().showParticle(kDesignCentre, true, 3.5f, true);
  unschedule(kTouchConditionKey);
  scheduleOnce([this](float) { Restart(); }, 4, "Restart");
  obstacle_->setScale(0);
  obstacle_->setPosition(kParked, kParked);
  finishLine_->setScale(1);
  finishLine_->runAction(scroll());
}

void SkatingGame::fall() {
  setting_penal::PlaySound("fall_into_snow.mp3");
  unschedule(kTouchConditionKey);
  TouchOff();
  for (vel::Node* n : {static_cast<vel::Node*>(backgrounds_[0]), static_cast<vel::Node*>(backgrounds_[1]),
                       static_cast<vel::Node*>(obstacle_)}) {
    n->stopAllActions();
    n->runAction(vel::MoveBy::create(0.5f, {kSlideBack, 0}));
  }
  girl_->setAnimation(0, kFallDown, false);
  scheduleOnce([this](float) { getUp(); }, 1, "getUp");
  scheduleOnce(
      [this](float) {
        moving();
        scheduleTouchCondition();
        TouchOn();
      },
      2, "skateAgain");
}

void SkatingGame::getUp() { girl_->setAnimation(0, kGetUp, false); }

void SkatingGame::Restart() { restartWithFade(2, vel::Color3B::black()); }

int SkatingGame::girlLane() const {
  const float y = hitBox_->position().y;
  for (int lane = 1; lane <= 3; ++lane)
    if (std::abs(y - kLaneHeights[static_cast<size_t>(lane)]) < 1) return lane;
  return 0;  // between lanes
}

void SkatingGame::onTouchBegan(const std::vector<LayerTouch>& touches) {
  if (upButton_->numberOfRunningActions() > 0 || downButton_->numberOfRunningActions() > 0) return;
  const Vec2 p = touches.front().point;
  if (BoBx(*upButton_, p)) changeLane(*upButton_, +1);
  else if (BoBx(*downButton_, p)) changeLane(*downButton_, -1);
}

void SkatingGame::changeLane(vel::Sprite& button, int direction) {
  setting_penal::TapSound();
  hints().HideallHint();
  bounce(button, {0.1f, 0.9f, 0.1f});
  const int from = girlLane();
  const int to = from + direction;
  if (from == 0 || to < 1 || to > 3) return;
  const float y = kLaneHeights[static_cast<size_t>(to)];
  hitBox_->runAction(vel::MoveTo::create(0.2f, {kHitBoxX, y}));
  girl_->runAction(vel::MoveTo::create(0.2f, {kGirlX, y}));
}
