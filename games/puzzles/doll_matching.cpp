#include "games/puzzles/doll_matching.h"

#include <memory>
#include <string>

#include "app/globals.h"
#include "engine/base/translation.h"
#include "engine/core/actions.h"
#include "engine/nodes/clipping_node.h"
#include "engine/nodes/sprite.h"
#include "furniture/hint.h"
#include "furniture/particle.h"
#include "furniture/scene_pictures.h"
#include "furniture/settings_panel.h"
#include "furniture/text_to_speech_controller.h"
#include "toolkit/array_helpers.h"
#include "toolkit/drawable_helpers.h"
#include "toolkit/layout.h"
#include "toolkit/node_helpers.h"

namespace {

using vel::Vec2;

constexpr const char* kDollPicture = "DollMatch_%d.png";
constexpr const char* kStencilPicture = "DollMatch-image.png";
constexpr Vec2 kPanelAt{385, 1266};
// Strips 1 and 3 fall in from above, strip 2 rises from below.
constexpr Vec2 kParkedAbove{384, 1683};
constexpr Vec2 kParkedBelow{384, -317};
constexpr float kSlideStep = 0.5f;
constexpr float kInputOnAfter = 3;
constexpr float kRestartAfter = 1.5f;
constexpr int kBackgroundZ = 0;
constexpr int kStripZ = 1;
constexpr int kPanelZ = 2;

constexpr SpriteRow kLayout[] = {
    {"Dollmatch_Bg.png", kDesignCentre, kBackgroundZ},
};

}  // namespace

bool DollMatching::build() {
  placeSprites(*this, kLayout);
  GenerateRandomImage();
  buildTargetPanel();
  PrevAnimalPuzzleImage = target_;

  if (isHintShow != 0) {
    isHintShow = 0;
    hints().pressHint(kInputOnAfter, kStencilAt[1]);
    scheduleOnce([](float) { TextToSpeechController::text_To_Speech(VEL_TEXT("Find the matching Doll")); }, kInputOnAfter,
                 "speech");
  }
  scheduleOnce(
      [this](float) {
        TouchOn();
        prepareNextDolls();  // no tap can come before, and the entry's frames stay free of them
      },
      kInputOnAfter, "TouchOn");
  return true;
}

void DollMatching::GenerateRandomImage() {
  const Puzzle p = drawPuzzle(PrevAnimalPuzzleImage);
  target_ = p.target;
  candidates_ = p.candidates;
  for (int k = 1; k <= kStrips; ++k) choice_[k] = 1;
  // Known only now: the workers make the dolls side by side while the strips load them in turn
  // (the last one needed first, so the first is still queued and made here meanwhile).
  std::vector<std::string> dolls{numbered(kDollPicture, target_)};
  for (int k = kStrips; k >= 1; --k) dolls.push_back(numbered(kDollPicture, candidates_[k][1]));
  preparePicturesAlso(dolls);
  for (int k = 1; k <= kStrips; ++k) buildStrip(k);
}

// A puzzle that is already solved is drawn again before any strip is built, so no slide or
// sound of a discarded puzzle ever starts.
DollMatching::Puzzle DollMatching::drawPuzzle(int previous) {
  for (;;) {
    OneBased<int, kDolls> order{};
    do {
      generateRandomArrayInt(order.withZero(), 1, kDolls, 1, kDolls, false);
      SwapArrayInt(order.withZero(), 1, kDolls);
    } while (order[1] == previous);
    Puzzle p;
    p.target = order[1];
    bool solved = true;
    for (int k = 1; k <= kStrips; ++k) {
      p.candidates[k][1] = p.target;
      for (int c = 2; c <= kCandidates; ++c) p.candidates[k][c] = order[(k - 1) * 3 + c];
      SwapArrayInt(p.candidates[k].withZero(), 1, kCandidates);
      solved = solved && p.candidates[k][1] == p.target;
    }
    if (!solved) return p;
  }
}

std::vector<std::string> DollMatching::randomPictures() {
  std::vector<std::string> names;
  for (int d = 1; d <= kDolls; ++d) names.push_back(numbered(kDollPicture, d));
  return names;
}

// The doll a tap on each strip shows next, made while the child looks.
void DollMatching::prepareNextDolls() const {
  std::vector<std::string> names;
  for (int k = 1; k <= kStrips; ++k) names.push_back(numbered(kDollPicture, candidates_[k][choice_[k] % kCandidates + 1]));
  preparePicturesAlso(names);
}

void DollMatching::buildStrip(int k) {
  auto stencil = vel::Sprite::create(kStencilPicture);
  stencil->setPosition(kStencilAt[k]);
  stencils_[k] = stencil.get();
  auto clip = vel::ClippingNode::create(std::move(stencil));
  clip->setAlphaThreshold(0.5f);
  clip->setName("strip" + std::to_string(k));
  clips_[k] = &addChild(std::move(clip), kStripZ);

  const int doll = candidates_[k][choice_[k]];
  vel::Sprite& sprite = createSprite(*clips_[k], numbered(kDollPicture, doll), 1, 1, k == 2 ? kParkedBelow : kParkedAbove);
  sprite.setTag(doll);
  sprite.setName("doll" + std::to_string(k));
  dolls_[k] = &sprite;
  sprite.runAction(vel::Sequence::create(
      vel::DelayTime::create(kSlideStep * static_cast<float>(k)),
      vel::CallFunc::create([] { setting_penal::PlaySound("button_press.mp3"); }),
      vel::EaseBackOut::create(vel::MoveTo::create(kSlideStep, kDollAt))));
}

void DollMatching::buildTargetPanel() {
  vel::Sprite& button = createSprite(*this, "Ui_Button.png", 0, 0, kPanelAt, kPanelZ);
  button.setName("targetPanel");
  const vel::Size size = button.contentSize();
  const Vec2 middle{size.width / 2, size.height / 2};
  vel::Sprite& white = createSprite(button, "UIBtn_White.png", 1, 1, middle);
  vel::Sprite& doll = createSprite(button, numbered(kDollPicture, target_), 1, 1, middle);
  const vel::Size box = white.contentSize();
  doll.setScale(getScaleFacter(vel::Size{box.width * 0.7f, box.height * 0.7f}, doll.contentSize()));
  doll.setTag(target_);
  doll.setName("target");
  button.runAction(vel::Sequence::create(vel::DelayTime::create(2), vel::ScaleTo::create(0.25f, 1)));
}

void DollMatching::onTouchBegan(const std::vector<LayerTouch>& touches) {
  const Vec2 point = touches.front().point;
  for (int k = 1; k <= kStrips; ++k) {
    if (BoBx(*stencils_[k], point) && dolls_[k]->numberOfRunningActions() == 0) {
      stepStrip(k);
      return;
    }
  }
}

void DollMatching::stepStrip(int k) {
  choice_[k] = choice_[k] % kCandidates + 1;
  hints().HideHandHint();
  setting_penal::PlaySound("Xbutton.mp3");
  const int doll = candidates_[k][choice_[k]];
  dolls_[k]->setTexture(numbered(kDollPicture, doll));
  dolls_[k]->setTag(doll);
  if (!(showsTarget(1) && showsTarget(2) && showsTarget(3))) prepareNextDolls();

  if (!showsTarget(k)) return;
  particles().showParticle(kStencilAt[k], false, 0, false);
  setting_penal::appreciationSound();

  if (!(showsTarget(1) && showsTarget(2) && showsTarget(3))) return;
  particles().showParticle(kDesignCentre, false, 0.5f, false);
  TouchOff();
  scheduleOnce([](float) { restartNow(); }, kRestartAfter, "Restart");
}
