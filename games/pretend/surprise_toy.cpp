#include "games/pretend/surprise_toy.h"

#include <cstdint>
#include <random>
#include <string>
#include <utility>

#include "engine/base/random.h"
#include "engine/base/translation.h"
#include "engine/core/actions.h"
#include "engine/nodes/particle_system.h"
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

namespace {

using vel::Vec2;
using ST = SurpriseToy;

// Where each row goes: the button and the machine eggs ride on the frame.
enum class In { Layer, Frame };
struct Placed {
  In parent;
  SpriteRow row;
};

// The layout, in the order it is built: the egg in the tray lands in front of the frame and
// behind the front part.
constexpr Placed kLayout[] = {
    {In::Layer, {"ST_bg.png", kDesignCentre, 0, 1, NodeAnchor::Center, -1, "background"}},
    {In::Layer, {"ST_bg.png", kDesignCentre, 5, 0, NodeAnchor::Center, -1, "dimmer"}},
    {In::Layer, {"ST_toymachine_frame-1.png", {377, 402}, 0, 1, NodeAnchor::BottomCenter, -1, "frame"}},
    {In::Layer, {"ST_toymachine_machine-front-part.png", {377, 402}, 2, 1, NodeAnchor::BottomCenter, -1, "frontPart"}},
    {In::Frame, {"ST_toymachine_rotate-button.png", {422, 198}, 2, 1, NodeAnchor::Center, -1, "button"}},
    {In::Layer, {"ST_panel.png", {385, 230}, 0, 1, NodeAnchor::Center, -1, "shelfPanel"}},
    {In::Layer, {"", ST::kShelfPlaces[0], 3, 0.25f, NodeAnchor::Center, -1, "shelf1"}},
    {In::Layer, {"", ST::kShelfPlaces[1], 3, 0.25f, NodeAnchor::Center, -1, "shelf2"}},
    {In::Layer, {"", ST::kShelfPlaces[2], 3, 0.25f, NodeAnchor::Center, -1, "shelf3"}},
    {In::Layer, {"", ST::kShelfPlaces[3], 3, 0.25f, NodeAnchor::Center, -1, "shelf4"}},
    {In::Layer, {"", ST::kShelfPlaces[4], 3, 0.25f, NodeAnchor::Center, -1, "shelf5"}},
    {In::Frame, {"ST_egg1_main.png", ST::kEggHomes[0], 0, 0.25f, NodeAnchor::Center, -1, "machineEgg1"}},
    {In::Frame, {"ST_egg2_main.png", ST::kEggHomes[1], 0, 0.25f, NodeAnchor::Center, -1, "machineEgg2"}},
    {In::Frame, {"ST_egg3_main.png", ST::kEggHomes[2], 0, 0.25f, NodeAnchor::Center, -1, "machineEgg3"}},
    {In::Frame, {"ST_egg4_main.png", ST::kEggHomes[3], 0, 0.25f, NodeAnchor::Center, -1, "machineEgg4"}},
    {In::Frame, {"ST_egg5_main.png", ST::kEggHomes[4], 0, 0.25f, NodeAnchor::Center, -1, "machineEgg5"}},
    {In::Frame, {"ST_egg6_main.png", ST::kEggHomes[5], 0, 0.25f, NodeAnchor::Center, -1, "machineEgg6"}},
    {In::Frame, {"ST_egg7_main.png", ST::kEggHomes[6], 0, 0.25f, NodeAnchor::Center, -1, "machineEgg7"}},
    {In::Frame, {"ST_egg8_main.png", ST::kEggHomes[7], 0, 0.25f, NodeAnchor::Center, -1, "machineEgg8"}},
    {In::Layer, {"", ST::kTray, 0, 0.25f, NodeAnchor::Center, -1, "egg"}},
    {In::Layer, {"ST_egg1_animation-4(left-side).png", {154, 505}, 10, 1, NodeAnchor::Center, -1, "leftHalf"}},
    {In::Layer, {"ST_egg1_animation-4(right-side).png", {601, 506}, 10, 1, NodeAnchor::Center, -1, "rightHalf"}},
    {In::Layer, {"ST_toys_1.png", ST::kToyHome, 10, 1, NodeAnchor::Center, -1, "toy"}},
};

constexpr char kInstruction[] = VEL_TEXT("Press on the button to get a surprise toy");
constexpr char kCrack[] = VEL_TEXT("Let's crack the egg");
constexpr char kFrameIdle[] = "ST_toymachine_frame-1.png";
constexpr char kFrameRunning[] = "ST_toymachine_frame-2.png";
constexpr char kCrackSound[] = "egg_crack.mp3";
constexpr char kSparkles[] = "bigSparkles.plist";

constexpr uint8_t kDimmerOpacity = 126;
constexpr int kLiftedZ = 10;
constexpr int kSpentEggZ = 1;
constexpr int kSparklesZ = 15;
constexpr float kShelfScale = 0.25f;
constexpr float kEggInTrayScale = 0.25f;
constexpr float kHintDelay = 1;
constexpr float kCrackHintDelay = 2;

// The machine's timetable after a press.
constexpr float kTumbleInterval = 0.5f;
constexpr unsigned kTumbleRepeats = 4;  // five runs
constexpr float kEggsHomeAt = 3.2f;
constexpr float kEggDropsAt = 3.5f;
constexpr float kCheckShelfAfter = 2;

// One shake of the egg (and of the toy as it pops out): these turns in a row, adding up to none.
constexpr float kShake[] = {-5, 10, -10, 10, -5};

void appendShake(vel::ActionList& steps, float each) {
  for (float d : kShake) steps.push_back(vel::RotateBy::create(each, d));
}

std::string crackPicture(int colour, int stage) {
  return "ST_egg" + std::to_string(colour) + "_animation-" + std::to_string(stage) + ".png";
}

float uniformUnit() { return std::uniform_real_distribution<float>(0.f, 1.f)(vel::Random::engine()); }

}  // namespace

bool SurpriseToy::build() {
  buildLayout();
  breathe();
  instructionText_ = kInstruction;
  crackText_ = kCrack;
  scheduleOnce([this](float) { TextToSpeechController::text_To_Speech(instructionText_); }, 0.5f, "speech");
  generate_toy();
  inputOn_ = true;
  callHint();
  return true;
}

void SurpriseToy::buildLayout() {
  std::vector<vel::Sprite*> placed;
  for (const Placed& p : kLayout) {
    vel::Node& parent = p.parent == In::Frame ? static_cast<vel::Node&>(*frame_) : *this;
    vel::Sprite& sprite = placeSprite(parent, p.row);
    if (p.row.name == "frame") frame_ = &sprite;
    placed.push_back(&sprite);
  }
  size_t i = 1;  // past the background
  dimmer_ = placed[i++];
  ++i;  // the frame
  frontPart_ = placed[i++];
  button_ = placed[i++];
  ++i;  // the shelf panel
  for (vel::Sprite*& s : shelf_) s = placed[i++];
  for (int k = 1; k <= kMachineEggs; ++k) {
    machineEggs_[k] = placed[i++];
    machineEggs_[k]->setRotation(eggAngle(k));
  }
  egg_ = placed[i++];
  leftHalf_ = placed[i++];
  rightHalf_ = placed[i++];
  toy_ = placed[i++];

  dimmer_->setColor({0, 0, 0});
  dimmer_->setOpacity(kDimmerOpacity);
  for (vel::Sprite* s : {egg_, leftHalf_, rightHalf_, toy_}) s->setVisible(false);
  // An empty place shows nothing, as after the shelf has been cleared.
  for (vel::Sprite* s : shelf_) s->setVisible(false);
}

// The frame and the front part swell a little and settle, for ever.
void SurpriseToy::breathe() {
  for (vel::Sprite* s : {frame_, frontPart_})
    s->runAction(vel::RepeatForever::create(
        vel::Sequence::create(vel::ScaleTo::create(1, 1, 1.01f), vel::ScaleTo::create(1, 1, 1))));
}

void SurpriseToy::generate_toy() {
  generateRandomArrayInt(toyList_.withZero(), 1, kSetSize, 1, kToys, false);
}

void SurpriseToy::callHint() {
  switch (step_) {
    case 0:
      hints().pressHint(kHintDelay, kButtonHint);
      break;
    case 1:
    case 3:
    case 4:
    case 5:
      hints().pressHint(kHintDelay, egg_->position());
      break;
    case 2:
      TextToSpeechController::text_To_Speech(crackText_);
      hints().pressHint(kCrackHintDelay, egg_->position());
      break;
    case 6:
      hints().pressHint(kHintDelay, toy_->position());
      break;
    default:
      break;
  }
}

void SurpriseToy::onTouchBegan(const std::vector<LayerTouch>& touches) {
  if (!inputOn_) return;
  const Vec2 p = touches.front().point;
  if (crackEgg(p)) return;
  if (collectToy(p)) return;
  if (eggOut_) return;
  if (pressButton(p)) return;
  takeEggOut(p);
}

// A shaking egg takes no tap: the next crack counts once its motion is over.
bool SurpriseToy::crackEgg(Vec2 p) {
  if (step_ < 2 || step_ > 5 || !BoBx(*egg_, p) || egg_->numberOfRunningActions() != 0) return false;
  if (step_ < 5) {
    hints().HideHandHint();
    setting_penal::PlaySound(kCrackSound);
    vel::ActionList shake;
    appendShake(shake, 0.1f);
    egg_->runAction(vel::Sequence::create(std::move(shake)));
    egg_->runAction(vel::Sequence::create(vel::ScaleTo::create(0.25f, 0.95f), vel::ScaleTo::create(0.25f, 1)));
    egg_->setTexture(crackPicture(eggColour_, step_ - 1));
    ++step_;
    callHint();
    return true;
  }
  step_ = -1;
  hints().HideHandHint();
  inputOn_ = false;
  setting_penal::PlaySound(kCrackSound);
  vel::ActionList steps;
  appendShake(steps, 0.1f);
  appendShake(steps, 0.1f);
  steps.push_back(vel::ScaleTo::create(0.2f, 0.9f));
  steps.push_back(vel::ScaleTo::create(0.2f, 1.5f));
  steps.push_back(vel::CallFunc::create([this] { revealToy(); }));
  egg_->runAction(vel::Sequence::create(std::move(steps)));
  return true;
}

bool SurpriseToy::collectToy(Vec2 p) {
  if (step_ != 6 || !BoBx(*toy_, p)) return false;
  hints().HideHandHint();
  inputOn_ = false;
  const Vec2 place = kShelfPlaces[static_cast<size_t>(toyCount_)];
  particles().showParticle(place, false, 0.7f, true);
  toy_->runAction(vel::Sequence::create(
      vel::Spawn::create(vel::ScaleTo::create(0.5f, kShelfScale), vel::JumpBy::create(0.25f, {0, 100}, 150, 1)),
      vel::MoveTo::create(0.5f, place), vel::CallFunc::create([this] { toyArrived(); })));
  return true;
}

bool SurpriseToy::pressButton(Vec2 p) {
  if (step_ != 0) return false;
  const Vec2 inFrame = frame_->convertToNodeSpace(convertToWorldSpace(p));
  if (!BoBx(*button_, inFrame)) return false;

  hints().HideHandHint();
  step_ = -1;
  inputOn_ = false;

  frame_->stopAllActions();
  frame_->setScale(1);
  button_->runAction(vel::Sequence::create(vel::RotateBy::create(0.5f, -40), vel::RotateBy::create(0.5f, 40)));

  schedule([this](float) { eggs_movement(); }, kTumbleInterval, kTumbleRepeats, 0, "eggs_movement");
  scheduleOnce([this](float) { eggs_initial(); }, kEggsHomeAt, "eggs_initial");
  scheduleOnce([this](float) { generate_random(); }, kEggDropsAt, "generate_random");

  frame_->setTexture(kFrameRunning);
  for (vel::Sprite* s : {frame_, frontPart_})
    s->runAction(vel::RepeatForever::create(vel::Sequence::create(
        vel::RotateBy::create(0.25f, -2), vel::RotateBy::create(0.5f, 4), vel::RotateBy::create(0.25f, -2))));
  return true;
}

bool SurpriseToy::takeEggOut(Vec2 p) {
  if (step_ != 1 || !BoBx(*egg_, p)) return false;
  hints().HideHandHint();
  dimmer_->setScale(1);
  eggOut_ = true;
  egg_->setLocalZOrder(kLiftedZ);
  setting_penal::PlaySound("whistle-short.mp3");
  egg_->setPosition(kEggMiddle);
  egg_->runAction(vel::ScaleTo::create(0.5f, 1));
  step_ = 2;
  callHint();
  return true;
}

void SurpriseToy::eggs_movement() {
  setting_penal::PlaySound("rattle.mp3");
  for (vel::Sprite* e : machineEggs_) {
    const Vec2 at = e->position();
    const float u1 = uniformUnit();
    const float u2 = uniformUnit();
    const int d = vel::randomInt(-5, 5);
    const float across = (140 + 10 * u1) * (at.x > 300 ? -1.f : 1.f);
    const float upDown = (30 + 10 * u2) * (at.y > 450 ? -1.f : 1.f);
    const float hop = 10.f * static_cast<float>(at.y > 450 ? -d : d);
    e->runAction(vel::RotateBy::create(0.5f, 10.f * static_cast<float>(d)));
    e->runAction(vel::MoveBy::create(0.5f, {across, 0}));
    e->runAction(vel::MoveBy::create(0.5f, {0, upDown}));
    e->runAction(vel::JumpBy::create(0.5f, {0, 0}, hop, 1));
  }
}

void SurpriseToy::eggs_initial() {
  for (int k = 1; k <= kMachineEggs; ++k) {
    machineEggs_[k]->runAction(vel::MoveTo::create(0.25f, kEggHomes[static_cast<size_t>(k - 1)]));
    machineEggs_[k]->setRotation(eggAngle(k));
  }
}

void SurpriseToy::generate_random() {
  for (vel::Sprite* s : {frame_, frontPart_}) {
    s->stopAllActions();
    s->setRotation(0);
  }
  frame_->setTexture(kFrameIdle);
  inputOn_ = true;
  step_ = 1;
  eggColour_ = vel::randomInt(1, kColours);
  egg_->setTexture(numbered("ST_egg%d_main.png", eggColour_));
  egg_->setVisible(true);
  currentToy_ = toyList_[toyCount_ + 1];
  toy_->setTexture(numbered("ST_toys_%d.png", currentToy_));
  toy_->setScale(1);
  callHint();
}

void SurpriseToy::revealToy() {
  inputOn_ = true;
  leftHalf_->setTexture(numbered("ST_egg%d_animation-4(left-side).png", eggColour_));
  rightHalf_->setTexture(numbered("ST_egg%d_animation-4(right-side).png", eggColour_));

  egg_->setVisible(false);
  egg_->setScale(kEggInTrayScale);
  egg_->setLocalZOrder(kSpentEggZ);

  toy_->runAction(vel::Sequence::create(vel::Show::create(), vel::DelayTime::create(0.25f),
                                        vel::JumpBy::create(0.5f, {0, 0}, 50, 1), vel::DelayTime::create(0.5f),
                                        vel::JumpBy::create(0.5f, {0, 0}, 50, 1)));
  vel::ActionList wobble;
  wobble.push_back(vel::DelayTime::create(0.25f));
  appendShake(wobble, 0.25f);
  appendShake(wobble, 0.25f);
  toy_->runAction(vel::Sequence::create(std::move(wobble)));

  leftHalf_->setVisible(true);
  rightHalf_->setVisible(true);

  after(*this, 2, [this] {
    step_ = 6;
    callHint();
  });

  setting_penal::PlaySound("success_1.mp3");
  // Removed from the layer once its last sparkle has faded, so no node is left per toy.
  vel::ParticleSystem& sparkles = createParticle(*this, kSparkles, 1, 0, toy_->position(), 0.5f);
  sparkles.setLocalZOrder(kSparklesZ);
  sparkles.setAutoRemoveOnFinish(true);
  sparkles.setName("bigSparkles");
}

void SurpriseToy::toyArrived() {
  vel::Sprite& picture = *shelf_[toyCount_ + 1];
  picture.setTexture(numbered("ST_toys_%d.png", currentToy_));
  picture.setVisible(true);

  inputOn_ = true;
  egg_->setPosition(kTray);
  toy_->setVisible(false);
  toy_->setPosition(kToyHome);
  leftHalf_->setVisible(false);
  rightHalf_->setVisible(false);

  step_ = 0;
  ++toyCount_;
  scheduleOnce([this](float) { check_index(); }, kCheckShelfAfter, "check_index");

  dimmer_->setScale(0);
  eggOut_ = false;
  breathe();
  callHint();
}

void SurpriseToy::check_index() {
  if (toyCount_ != kSetSize) return;
  particles().showParticle(kDesignCentre, true, 0.25f, true);
  for (vel::Sprite* s : shelf_)
    s->runAction(vel::Sequence::create(vel::ScaleTo::create(0.25f, 0), vel::Hide::create(),
                                       vel::ScaleTo::create(0.05f, kShelfScale)));
  toyCount_ = 0;
  generate_toy();
}
