#include "games/dressup/pet_dress_up.h"

#include <string>
#include <vector>

#include "app/host_calls.h"
#include "engine/base/random.h"
#include "engine/core/actions.h"
#include "engine/core/scheduler.h"
#include "engine/nodes/skeleton_node.h"
#include "engine/nodes/sprite.h"
#include "engine/widgets/button.h"
#include "furniture/particle.h"
#include "furniture/settings_panel.h"
#include "toolkit/node_helpers.h"
#include "toolkit/layout.h"
#include "toolkit/motion.h"

namespace {

using vel::Vec2;

constexpr const char* kSaveSound = "button_tap_1.mp3";
constexpr const char* kButtonSound = "button_tap (3).mp3";
constexpr Bounce kSavePress{0.2f, 0.8f};
constexpr Bounce kButtonPress{0.25f, 0.9f};

constexpr SpriteRow kBackground{"PC_BG.png", kDesignCentre, 0, 1, NodeAnchor::Center, -1, "background"};
constexpr SpriteRow kPanel{"PDU_Panel.png", {390, 253}, 0, 0, NodeAnchor::Center, -1, "button panel"};
constexpr SpriteRow kButtons[PetDressUp::kKinds] = {
    {"PDU_BTN_1.png", {169, 260}, 2, 0, NodeAnchor::Center, -1, "glasses button"},
    {"PDU_BTN_2.png", {314, 260}, 2, 0, NodeAnchor::Center, -1, "dress button"},
    {"PDU_BTN_3.png", {456, 260}, 2, 0, NodeAnchor::Center, -1, "head accessory button"},
    {"PDU_BTN_4.png", {600, 260}, 2, 0, NodeAnchor::Center, -1, "tie button"},
};
constexpr SpriteRow kCloud1{"CTF_CLOUD-1.png", {160, 912}, 0, 1, NodeAnchor::Center, -1, "cloud 1"};
constexpr SpriteRow kCloud2{"CTF_CLOUD-2.png", {678, 1111}, 0, 1, NodeAnchor::Center, -1, "cloud 2"};
constexpr int kDogZ = 4;

// Where each kind's piece sits on the dog, for its sparkle.
constexpr Vec2 kParticleSpots[PetDressUp::kKinds] = {{398, 890}, {380, 640}, {367, 1051}, {384, 695}};

constexpr float kPanelGrow = 0.5f;
constexpr float kButtonGrow = 0.25f, kButtonFirstGrowAt = 0.5f, kButtonGrowStagger = 0.25f;
constexpr float kButtonPulseAt = 1.5f;
constexpr float kCloudStep = 10, kCloudStepTime = 0.5f;
constexpr float kCloud1WrapX = 868, kCloud2WrapX = -100;
constexpr Vec2 kCloud1Restart{-200, 912}, kCloud2Restart{918, 1111};

// The skeleton slots of design n (1 to 15) of a kind: one, or three for a dress with hands.
std::vector<std::string> slotsOf(int kind, int n) {
  switch (kind) {
    case PetDressUp::Glasses:
      return {numbered("Glass %d", n)};
    case PetDressUp::HeadAccessory:
      return {numbered("Head accessory %d", n)};
    case PetDressUp::Tie:
      return {numbered("Tie %d", n)};
    default:
      if (n == PetDressUp::kDressWithoutHands) return {numbered("Dress %d", n)};
      return {numbered("Dress %d", n), numbered("Dress %d Right Hand", n), numbered("Dress %d Left Hand", n)};
  }
}

}  // namespace

bool PetDressUp::build() {
  placeSprite(*this, kBackground);
  const Vec2 back = panel().backButton().position();
  save_ = &placeSprite(*this, {"DDSaveBtn.png", {back.x, back.y - 130}, 0, 1, NodeAnchor::Center, -1, "save button"});
  buildButtons();

  cloud1_ = &placeSprite(*this, kCloud1);
  cloud1_->runAction(vel::RepeatForever::create(vel::MoveBy::create(kCloudStepTime, {kCloudStep, 0})));
  cloud2_ = &placeSprite(*this, kCloud2);
  cloud2_->runAction(vel::RepeatForever::create(vel::MoveBy::create(kCloudStepTime, {-kCloudStep, 0})));

  dog_ = &addChild(vel::SkeletonNode::create(kSkeletonFile, kAtlasFile, 1), kDogZ);
  dog_->setName("dog");
  dog_->setPosition(kDogPosition);
  dog_->setDefaultMix(0.2f);  // idle and action poses blend instead of snapping
  dog_->setAnimation(0, "Ideal 1", true);
  for (int kind = 0; kind < kKinds; ++kind)
    for (int n = 1; n <= kDesigns; ++n) showDesign(kind, n, false);

  std::vector<vel::Node*> hidden{&panel(), buttonPanel_, save_};
  for (vel::Sprite* b : buttons_) hidden.push_back(b);
  saver_.setHiddenNodes(std::move(hidden));

  constexpr unsigned kForever = vel::Scheduler::kRepeatForever;
  schedule([this](float) { ideal_effect(); }, kIdealEffectEvery, kForever, kIdealEffectFrom, "ideal_effect");
  schedule([this](float) { random_sound(); }, kBarkEvery, kForever, kBarkFrom, "random_sound");
  return true;
}

void PetDressUp::buildButtons() {
  buttonPanel_ = &placeSprite(*this, kPanel);
  buttonPanel_->runAction(vel::ScaleTo::create(kPanelGrow, 1));
  for (int k = 1; k <= kKinds; ++k) {
    vel::Sprite& button = placeSprite(*this, kButtons[k - 1]);
    const float growAt = kButtonFirstGrowAt + kButtonGrowStagger * static_cast<float>(k - 1);
    button.runAction(vel::Sequence::create(vel::DelayTime::create(growAt), vel::ScaleTo::create(kButtonGrow, 1)));
    button.runAction(vel::Sequence::create(vel::DelayTime::create(kButtonPulseAt), bounce(kButtonPress)));
    buttons_[k] = &button;
  }
}

void PetDressUp::update(float dt) {
  LevelLayer::update(dt);
  if (cloud1_->position().x > kCloud1WrapX) cloud1_->setPosition(kCloud1Restart);
  if (cloud2_->position().x < kCloud2WrapX) cloud2_->setPosition(kCloud2Restart);
}

void PetDressUp::showDesign(int kind, int n, bool shown) {
  for (const std::string& slot : slotsOf(kind, n)) dog_->setSlotColor(slot, {1, 1, 1, shown ? 1.f : 0.f});
}

void PetDressUp::change_outfit(int kind) {
  if (kind < 0 || kind >= kKinds) return;
  dog_->setAnimation(0, numbered("Ideal %d", vel::randomInt(1, kIdleAnimations)), true);
  int& design = current_[static_cast<size_t>(kind)];
  const int next = design == kDesigns ? 1 : design + 1;
  // Nothing is worn before the first change.
  if (design != 0) showDesign(kind, design, false);
  showDesign(kind, next, true);
  design = next;
}

void PetDressUp::ideal_effect() {
  vel::Sprite& button = *buttons_[vel::randomInt(1, kKinds)];
  button.runAction(vel::Sequence::create(vel::ScaleTo::create(0.5f, 0.95f), vel::ScaleTo::create(0.5f, 1)));
}

void PetDressUp::random_sound() { setting_penal::PlaySound(numbered("dog_bark%d.mp3", vel::randomInt(1, kBarks))); }

void PetDressUp::requestPermission() { ::requestPermission(); }

void PetDressUp::capturePhotoToSave() { saver_.capture(*this); }

void PetDressUp::onTouchBegan(const std::vector<LayerTouch>& touches) {
  // Every finger that comes down counts: two buttons pressed together both change.
  for (const LayerTouch& touch : touches) {
    const Vec2 p = touch.point;
    if (BoBx(*save_, p)) {
      setting_penal::PlaySound(kSaveSound);
      bounce(*save_, kSavePress);
      saver_.requestSave(*this);
      continue;
    }
    for (int k = 1; k <= kKinds; ++k) {
      vel::Sprite& button = *buttons_[k];
      if (!BoBx(button, p)) continue;
      setting_penal::PlaySound(kButtonSound);
      particles().showParticle(kParticleSpots[k - 1], false, 0.25f, false);
      bounce(button, kButtonPress);
      change_outfit(k - 1);
    }
  }
}
