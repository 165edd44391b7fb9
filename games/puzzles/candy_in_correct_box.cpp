#include "games/puzzles/candy_in_correct_box.h"

#include <string>

#include "app/globals.h"
#include "engine/base/random.h"
#include "engine/core/actions.h"
#include "engine/nodes/sprite.h"
#include "furniture/hint.h"
#include "furniture/particle.h"
#include "furniture/settings_panel.h"
#include "furniture/text_to_speech_controller.h"
#include "toolkit/array_helpers.h"
#include "toolkit/drawable_helpers.h"
#include "toolkit/node_helpers.h"
#include "toolkit/layout.h"
#include "toolkit/motion.h"
#include "toolkit/one_based.h"

namespace {

using vel::DelayTime;
using vel::MoveBy;
using vel::MoveTo;
using vel::ScaleTo;
using vel::Sequence;
using vel::Vec2;

constexpr Vec2 kIncomingAt{385, 1650};
constexpr Vec2 kBoxCandyAt{95, 88};
constexpr float kFall = 1500;
constexpr float kStep = 210;
constexpr uint8_t kEmptyOpacity = 100;
constexpr int kQueueZ = 2;
constexpr int kBottomZ = 10;
constexpr int kBoxZ = 3;
constexpr float kRestartAfter = 3;

constexpr SpriteRow kLayout[] = {
    {"CICB_Background.png", kDesignCentre, 0, 1.33f},
    {"CTF_CLOUD-1.png", {160, 1111}, 1, 1, NodeAnchor::Center, -1, "cloud1"},
    {"CTF_CLOUD-2.png", {678, 1211}, 1, 1, NodeAnchor::Center, -1, "cloud2"},
    {"CICB_middle-box.png", {385, 281}, 1},
};

std::string candyPicture(int kind) { return numbered("CICB_candy%d.png", kind + 1); }

}  // namespace

bool CandyInCorrectBox::build() {
  panel().ShowProgressBar();
  const auto placed = placeSprites(*this, kLayout);
  cloud1_ = placed[1];
  cloud2_ = placed[2];
  startClouds();
  buildBoxes();
  fillQueue();

  for (int i = 0; i < kBoxes; ++i)
    if (values_[static_cast<size_t>(i)] == queue_[0]->tag()) hints().OneWayHint(1.5f, kSlotAt[0], kBoxAt[static_cast<size_t>(i)]);
  if (isCandyBoxFirstTime) {
    isCandyBoxFirstTime = false;
    scheduleOnce([this](float) { TextToSpeechController::text_To_Speech(instruction_); }, 0.5f, "instruction");
  }
  return true;
}

void CandyInCorrectBox::startClouds() {
  cloud1_->runAction(vel::RepeatForever::create(MoveBy::create(0.5f, {20, 0})));
  cloud2_->runAction(vel::RepeatForever::create(MoveBy::create(0.5f, {-20, 0})));
}

void CandyInCorrectBox::buildBoxes() {
  OneBased<int, kBoxes> kinds{};
  generateRandomArrayInt(kinds.withZero(), 1, kBoxes, 0, kKinds - 1, false);
  for (size_t i = 0; i < kBoxes; ++i) {
    values_[i] = kinds[static_cast<int>(i) + 1];
    vel::Sprite& box = createSprite(*this, "CICB_side-boxes.png", 0, 0, kBoxAt[i], kBoxZ);
    box.setTag(values_[i]);
    box.setName("box" + std::to_string(i));
    box.runAction(ScaleTo::create(0.5f, 1));
    vel::Sprite& candy = createSprite(box, candyPicture(values_[i]), 1, 1, kBoxCandyAt);
    candy.setOpacity(kEmptyOpacity);
    candy.setTag(values_[i]);
    candy.setName("boxCandy" + std::to_string(i));
    boxes_[i] = &box;
    boxCandies_[i] = &candy;
  }
}

// The first six candies are the six boxes' kinds, each once, in a random order; they fall in
// from above. The top one waits hidden as the next to enter.
void CandyInCorrectBox::fillQueue() {
  std::array<bool, kBoxes> taken{};
  for (size_t k = 0; k < kQueue; ++k) {
    int box = 0;
    do box = vel::randomInt(0, kBoxes - 1);
    while (taken[static_cast<size_t>(box)]);
    taken[static_cast<size_t>(box)] = true;
    const int kind = values_[static_cast<size_t>(box)];
    vel::Sprite& candy =
        createSprite(*this, candyPicture(kind), 1, 1, kSlotAt[k] + Vec2{0, kFall}, k == 0 ? kBottomZ : kQueueZ);
    candy.setTag(kind);
    candy.setName("queue" + std::to_string(k));
    candy.runAction(Sequence::create(DelayTime::create(0.5f), MoveBy::create(0.75f, {0, -kFall})));
    queue_[k] = &candy;
  }
  queue_[kQueue - 1]->setVisible(false);
  incoming_ = &createSprite(*this, "", 1, 1, kIncomingAt, kQueueZ);
  incoming_->setName("incoming");
}

void CandyInCorrectBox::update(float) {
  if (cloud1_->position().x > 868) cloud1_->setPosition(-200, 1111);
  if (cloud2_->position().x < -100) cloud2_->setPosition(918, 1211);
}

const LayerTouch* CandyInCorrectBox::draggingFinger(const std::vector<LayerTouch>& touches) const {
  if (!dragging_) return nullptr;
  for (const LayerTouch& t : touches)
    if (t.id == finger_) return &t;
  return nullptr;
}

void CandyInCorrectBox::onTouchBegan(const std::vector<LayerTouch>& touches) {
  if (gameOver_ || dragging_) return;
  const LayerTouch& touch = touches.front();
  vel::Sprite& bottom = *queue_[0];
  // A candy already in its box stays there until the queue moves on.
  if (!BoBx(bottom, touch.point) || bottom.numberOfRunningActions() != 0 || bottom.tag() == kDropped) return;
  setting_penal::PlaySound("toolPickUp.mp3");
  hints().HideHandHint();
  dragging_ = true;
  finger_ = touch.id;
}

void CandyInCorrectBox::onTouchMoved(const std::vector<LayerTouch>& touches) {
  const LayerTouch* touch = draggingFinger(touches);
  if (!touch) return;
  vel::Sprite& bottom = *queue_[0];
  bottom.setPosition(touch->point);
  for (int i = 0; i < kBoxes; ++i) {
    const vel::Sprite& box = *boxes_[static_cast<size_t>(i)];
    if (box.tag() == bottom.tag() && box.boundingBox().intersectsRect(bottom.boundingBox())) {
      dropInto(i);
      return;
    }
  }
}

void CandyInCorrectBox::dropInto(int i) {
  const size_t b = static_cast<size_t>(i);
  panel().setProgressValue(static_cast<float>(score_ + kScoreStep));
  if (score_ >= 100 - kScoreStep) {
    gameOver_ = true;
    particles().showParticle(kDesignCentre, true, 1, true);
    scheduleOnce([](float) { restartNow(); }, kRestartAfter, "Restart");
  }
  score_ += kScoreStep;
  after(*boxes_[b], 0.5f, [this, b] {
    filled_[b] = true;
    boxCandies_[b]->setOpacity(255);
  });

  dragging_ = false;
  finger_ = -1;
  vel::Sprite& bottom = *queue_[0];
  bottom.setTag(kDropped);
  bottom.runAction(vel::Spawn::create(MoveTo::create(0.5f, kBoxAt[b] + Vec2{0, -10}),
                                      Sequence::create(ScaleTo::create(0.25f, 1.2f), ScaleTo::create(0.25f, 1))));
  particles().showParticle(kBoxAt[b], false, 0.25f, true);
  scheduleOnce([this](float) { generate_new_candy(); }, 1, "generate_new_candy");
}

void CandyInCorrectBox::onTouchEnded(const std::vector<LayerTouch>& touches) {
  if (!draggingFinger(touches)) return;
  if (queue_[0]->tag() != kDropped) {
    setting_penal::PlaySound("fallingTools.mp3");
    queue_[0]->runAction(MoveTo::create(0.5f, kSlotAt[0]));
  }
  dragging_ = false;
  finger_ = -1;
}

void CandyInCorrectBox::generate_new_candy() {
  const int kind = values_[static_cast<size_t>(vel::randomInt(0, kBoxes - 1))];
  incoming_->setTexture(candyPicture(kind));
  incoming_->setTag(kind);

  queue_[0]->runAction(ScaleTo::create(0.5f, 0));
  for (vel::Sprite* candy : boxCandies_) candy->runAction(Sequence::create(ScaleTo::create(0.5f, 0), ScaleTo::create(0.25f, 1)));
  scheduleOnce([this](float) { swap_boxes(); }, 0.5f, "swap_boxes");
  for (size_t k = 1; k < kQueue; ++k)
    queue_[k]->runAction(Sequence::create(DelayTime::create(0.25f), MoveBy::create(0.5f, {0, -kStep})));
  scheduleOnce([this](float) { shiftQueue(); }, 0.75f, "shiftQueue");
}

// Each sprite keeps its place in the queue and takes the candy of the one above it.
void CandyInCorrectBox::shiftQueue() {
  queue_[4]->setScale(0);
  queue_[0]->setScale(1);
  for (size_t k = 0; k < kQueue; ++k) {
    const vel::Sprite& above = k + 1 < kQueue ? *queue_[k + 1] : *incoming_;
    const int kind = above.tag();
    queue_[k]->stopAllActions();  // the step down ends here, whatever its last frame did
    queue_[k]->setTag(kind);
    queue_[k]->setTexture(candyPicture(kind));
    queue_[k]->setPosition(kSlotAt[k]);
  }
  queue_[4]->runAction(ScaleTo::create(0.25f, 1));
}

void CandyInCorrectBox::swap_boxes() {
  const bool forward = vel::randomInt(0, 1) == 0;
  std::array<int, kBoxes> values{};
  std::array<bool, kBoxes> filled{};
  for (size_t i = 0; i < kBoxes; ++i) {
    const size_t to = forward ? (i + 1) % kBoxes : (i + kBoxes - 1) % kBoxes;
    values[to] = values_[i];
    filled[to] = filled_[i];
  }
  values_ = values;
  filled_ = filled;
  for (int i = 0; i < kBoxes; ++i) showBoxCandy(i);
}

void CandyInCorrectBox::showBoxCandy(int i) {
  const size_t b = static_cast<size_t>(i);
  boxCandies_[b]->setTexture(candyPicture(values_[b]));
  boxCandies_[b]->setTag(values_[b]);
  boxCandies_[b]->setOpacity(filled_[b] ? 255 : kEmptyOpacity);
  boxes_[b]->setTag(values_[b]);
}
