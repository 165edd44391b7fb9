#include "games/arcade/planet_jump.h"

#include <span>
#include <string>

#include "app/globals.h"
#include "engine/base/random.h"
#include "engine/base/translation.h"
#include "engine/core/actions.h"
#include "engine/nodes/particle_system.h"
#include "engine/nodes/sprite.h"
#include "furniture/hint.h"
#include "furniture/settings_panel.h"
#include "furniture/text_to_speech_controller.h"
#include "toolkit/action_helpers.h"
#include "toolkit/drawable_helpers.h"
#include "toolkit/layout.h"
#include "toolkit/node_helpers.h"

namespace {

using vel::Vec2;

constexpr char kBackground[] = "PlanetJump_bg.png";
constexpr char kPlanetPicture[] = "PlanetJump_Planet_%d.png";
constexpr int kButtonZ = 15;
constexpr int kCharacterZ = 10;
constexpr int kStarsZ = 50;
constexpr int kTurnTag = 1;
constexpr float kSideStep = 218;  // from one slot to the next
constexpr float kJumpSeconds = 0.5f;
constexpr float kScrollSeconds = 0.5f;
constexpr float kFallStep = 600;
constexpr float kStandAbove = 50;
constexpr float kGoneBelow = -500;
constexpr float kBackgroundWrapAt = -1000;
constexpr vel::Size kPlanetBox{300, 200};
constexpr vel::Size kCharacterBox{232, 232};

// The buttons in the order they are tested: up, left, right (the jump types).
constexpr SpriteRow kButtons[] = {
    {"PlanetJump_Up.png", PlanetJump::kUpButton, kButtonZ, 1, NodeAnchor::Center, -1, "up"},
    {"PlanetJump_Left.png", PlanetJump::kLeftButton, kButtonZ, 1, NodeAnchor::Center, -1, "left"},
    {"PlanetJump_Right.png", PlanetJump::kRightButton, kButtonZ, 1, NodeAnchor::Center, -1, "right"},
};

// Which planets of a row to show, from what the row below shows: one line is drawn at random.
// Every line leaves a planet that a jump from some shown planet below can reach.
constexpr int L = 1, M = 2, R = 4;
constexpr int kBelowOnlyL[] = {L, M, L | M, M | R, L | R, L | M | R};
constexpr int kBelowOnlyM[] = {L, M, R, L | M, L | R, M | R, L | M | R};
constexpr int kBelowOnlyR[] = {L | M, M, R, M | R, L | R, L | M | R};
constexpr int kBelowTwo[] = {L | M | R, L | M, L | R, M | R};
constexpr int kBelowThree[] = {L, M, R};

std::array<bool, 3> chooseShown(const std::array<bool, 3>& below) {
  const int mask = (below[0] ? L : 0) | (below[1] ? M : 0) | (below[2] ? R : 0);
  std::span<const int> lines;
  switch (mask) {
    case L: lines = kBelowOnlyL; break;
    case M: lines = kBelowOnlyM; break;
    case R: lines = kBelowOnlyR; break;
    case L | M | R: lines = kBelowThree; break;
    default: lines = kBelowTwo; break;
  }
  const int line = lines[static_cast<size_t>(vel::randomInt(0, static_cast<int>(lines.size()) - 1))];
  return {(line & L) != 0, (line & M) != 0, (line & R) != 0};
}

float fitOf(const vel::Node& planet) { return getScaleFacter(kPlanetBox, planet.contentSize()); }

std::string planetName(int row, int slot) { return "planet" + std::to_string(row) + "LMR"[slot]; }

}  // namespace

bool PlanetJump::build() {
  backgrounds_[0] = &createSprite(*this, kBackground, 1, 1, kDesignCentre);
  const float height = backgrounds_[0]->contentSize().height;
  backgrounds_[1] = &createSprite(*this, kBackground, 1, 1, {kDesignCentre.x, kDesignCentre.y + height});
  const std::vector<vel::Sprite*> buttons = placeSprites(*this, kButtons);
  for (size_t i = 0; i < buttons_.size(); ++i) buttons_[i] = buttons[i];
  createParticle(*this, "Stars.plist", 1, 0, kDesignCentre, -1).setLocalZOrder(kStarsZ);

  if (isHintShow != 0) {
    isHintShow = 0;
    hints().pressHint(0.25f, kUpButton);
    scheduleOnce([](float) { TextToSpeechController::text_To_Speech(VEL_TEXT("Tap to jump over planets")); }, 0.5f, "speech");
  }
  scheduleOnce([this](float) { SpawnCloud(); }, 0, "SpawnCloud");
  return true;
}

vel::Sprite& PlanetJump::makePlanet(int row, int slot, Vec2 at, float turnDegrees) {
  vel::Sprite& planet = createSprite(*this, numbered(kPlanetPicture, vel::randomInt(1, kPlanetPictures)), 0, 0, at);
  planet.setName(planetName(row, slot));
  vel::Action* turn = planet.runAction(vel::RepeatForever::create(vel::RotateBy::create(0.1f, turnDegrees)));
  turn->setTag(kTurnTag);

  const float fit = fitOf(planet);
  const Vec2 centre(planet.contentSize().width / 2, planet.contentSize().height / 2);
  vel::Sprite& front = createSprite(planet, "PlanetJump_RingFront.png", fit, fit, centre, 2);
  vel::Sprite& back = createSprite(planet, "PlanetJump_RingBack.png", fit, fit, centre, -1);
  // Only one planet in ten wears a ring.
  if (vel::randomInt(1, 10) <= 9) {
    front.setScale(0);
    back.setScale(0);
  }
  planets_[row][static_cast<size_t>(slot)] = &planet;
  return planet;
}

PlanetJump::Slots PlanetJump::shownIn(int row) const {
  Slots out{};
  for (int s = 0; s < kSlots; ++s) out[static_cast<size_t>(s)] = planets_[row][static_cast<size_t>(s)]->scale() != 0;
  return out;
}

void PlanetJump::show(int row, const Slots& which) {
  for (int s = 0; s < kSlots; ++s) {
    vel::Sprite& planet = *planets_[row][static_cast<size_t>(s)];
    if (which[static_cast<size_t>(s)]) planet.setScale(fitOf(planet));
  }
}

void PlanetJump::SpawnCloud() {
  for (int row = 1; row <= kRows; ++row) {
    const float y = kFirstRowY + kRowHeight * static_cast<float>(row - 1);
    for (int s = 0; s < kSlots; ++s)
      makePlanet(row, s, {kSlotX[static_cast<size_t>(s)], y}, static_cast<float>(vel::randomInt(-5, 5)));
    show(row, row == 1 ? Slots{true, true, true} : chooseShown(shownIn(row - 1)));
  }

  currentRow_ = 1;
  const vel::Sprite& middle = *planets_[1][1];
  character_ = &createSprite(*this, "PlanetJump_Char_1.png", 1, 1,
                             {middle.position().x, middle.position().y + kStandAbove}, kCharacterZ);
  character_->setName("character");
  setNodeAnchorPoint(*character_, NodeAnchor::BottomCenter);
  character_->setScale(getScaleFacter(kCharacterBox, character_->contentSize()));
  character_->runAction(rActionAnimate("PlanetJump_Char_", 2, 0.25f, -1));
}

void PlanetJump::onTouchBegan(const std::vector<LayerTouch>& touches) {
  // Input is on from construction, but the rows and the character come on the first frame.
  if (character_ == nullptr) return;
  const Vec2 p = touches.front().point;
  for (int type = kJumpUp; type <= kJumpRight; ++type) {
    vel::Sprite& button = *buttons_[static_cast<size_t>(type)];
    if (!BoBxWithRnActionZro(button, p)) continue;
    hints().HideallHint();
    setting_penal::PlaySound("button_tap_3.mp3");
    setting_penal::PlaySound("Jump.mp3");
    ActionSmartSimpleJelly(button, 0.9f, 0.25f, 0);
    Jump(type);
    return;
  }
}

void PlanetJump::Jump(int type) {
  TouchOff();
  for (vel::Sprite* planet : planets_[currentRow_]) planet->runAction(vel::ScaleTo::create(0.25f, 0));

  character_->stopAllActions();
  character_->setTexture("PlanetJump_Char_2.png");
  const int target = currentRow_ == kRows ? 1 : currentRow_ + 1;
  Vec2 delta(0, kRowHeight);
  if (type == kJumpRight) {
    character_->setFlippedX(false);
    delta.x = kSideStep;
  } else if (type == kJumpLeft) {
    character_->setFlippedX(true);
    delta.x = -kSideStep;
  }
  character_->runAction(vel::MoveBy::create(kJumpSeconds, delta));
  currentRow_ = target;

  scheduleOnce(
      [this, target](float) {
        checkLanding(target);
        character_->runAction(rActionAnimate("PlanetJump_Char_", 2, 0.25f, -1));
      },
      kJumpSeconds, "landing");
}

void PlanetJump::checkLanding(int row) {
  bool landed = false;
  for (const vel::Sprite* planet : planets_[row])
    if (planet->scale() != 0 && BoBx(*planet, character_->position())) landed = true;

  if (!landed) {
    TextToSpeechController::text_To_Speech(VEL_TEXT("oh! No"));
    character_->runAction(vel::RepeatForever::create(vel::MoveBy::create(0.5f, {0, -kFallStep})));
    return;  // input stays off until the level starts again
  }
  for (int r = 1; r <= kRows; ++r)
    for (vel::Sprite* planet : planets_[r]) planet->runAction(vel::MoveBy::create(kScrollSeconds, {0, -kRowHeight}));
  if (vel::randomInt(1, 3) == 1) setting_penal::appreciationSound();
  character_->runAction(vel::MoveBy::create(kScrollSeconds, {0, -kRowHeight}));
  scheduleOnce([this](float) { TouchOn(); }, kScrollSeconds, "TouchOn");
}

void PlanetJump::update(float dt) {
  if (character_ == nullptr) return;

  const float height = backgrounds_[0]->contentSize().height;
  for (size_t i = 0; i < backgrounds_.size(); ++i)
    if (backgrounds_[i]->position().y <= kBackgroundWrapAt)
      backgrounds_[i]->setPositionY(backgrounds_[1 - i]->position().y + height);
  for (vel::Sprite* bg : backgrounds_) bg->setPositionY(bg->position().y - kScrollSpeed * dt);

  for (int r = 1; r <= kRows; ++r)
    for (vel::Sprite* planet : planets_[r])
      if (planet->position().y < kGoneBelow && planet->numberOfRunningActions() > 0) planet->stopAllActionsByTag(kTurnTag);
  recycle();

  if (character_->position().y < 0) {
    unscheduleUpdate();
    restartWithFade(0.5f);
  }
}

void PlanetJump::recycle() {
  for (int row = 1; row <= kRows; ++row) {
    Slots replaced{};
    bool any = false;
    for (int s = 0; s < kSlots; ++s) {
      vel::Sprite* old = planets_[row][static_cast<size_t>(s)];
      if (old->position().y >= kGoneBelow || old->numberOfRunningActions() > 0) continue;
      const float y = planets_[rowBelow(row)][static_cast<size_t>(s)]->position().y + kRowHeight;
      old->removeFromParent();
      makePlanet(row, s, {kSlotX[static_cast<size_t>(s)], y}, 1);
      replaced[static_cast<size_t>(s)] = any = true;
    }
    if (!any) continue;

    const Slots below = shownIn(rowBelow(row));
    Slots counted{};
    bool anyCounted = false;
    for (size_t s = 0; s < kSlots; ++s) {
      counted[s] = replaced[s] && below[s];
      anyCounted = anyCounted || counted[s];
    }
    // Only the replaced slots of the row below count; should none of them show a planet, the
    // whole row below decides, so the new planets stay within reach.
    Slots chosen = chooseShown(anyCounted ? counted : below);
    for (size_t s = 0; s < kSlots; ++s) chosen[s] = chosen[s] && replaced[s];
    show(row, chosen);
  }
}
