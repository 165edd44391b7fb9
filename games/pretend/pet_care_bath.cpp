// The bath page: soap on the four dirt patches, the sponge scrubs them into foam, the shower
// rinses the foam into drops, the towel wipes the drops. The bar shows the current stage; the
// tools swap 1 s after a stage is done and the scene goes home 2.75 s after the towel.
#include "app/globals.h"
#include "engine/base/log.h"
#include "engine/core/actions.h"
#include "engine/nodes/particle_system.h"
#include "engine/nodes/skeleton_node.h"
#include "engine/nodes/sprite.h"
#include "furniture/hint.h"
#include "furniture/particle.h"
#include "furniture/settings_panel.h"
#include "furniture/text_to_speech_controller.h"
#include "toolkit/node_helpers.h"
#include "games/pretend/pet_care.h"
#include "toolkit/drawable_helpers.h"
#include "toolkit/layout.h"

namespace {

using vel::Vec2;

// Dirt: untouched, soap falling, soaped, scrubbed away. Foam: filling, full, rinsed away.
constexpr int kDirtClean = 0, kDirtSoapFalling = -1, kDirtSoaped = 1, kGone = 2;
constexpr int kFoamFull = 1;
constexpr int kArrowScrubbed = 1, kArrowSoaped = 2;
constexpr int kScrubStep = 10;
constexpr int kLastStepBelow = 30;
constexpr int kFoamFullOpacity = 230;
constexpr int kPatchShare = 25;  // percent of the bar per dirt patch
constexpr float kWashStep = 6.25f;
constexpr float kToolReturn = 0.5f;
constexpr float kStageGap = 1;

std::string toolPicture(int t) { return numbered("PC_Bath_tool_%d.png", t + 1); }

constexpr auto kC = NodeAnchor::Center;
// The bath set, hidden until the bath page: the table, then the tub from back to front.
constexpr SpriteRow kBathSet[] = {
    {"PC_Table.png", {382, 197}, 0, 1, kC, -1, "table"},
    {"PC_Bath_Tub-Back.png", PetCare::kTubAt, 0},
    {"PC_Bath_Water-back.png", PetCare::kTubAt, 1},
    {"PC_Bath_Water-tube-2.png", PetCare::kTubAt, 2},
    {"PC_Bath_Tub-Front.png", PetCare::kTubAt, 3},
};
// Never seen: the point under the soap bottle that meets the dirt patches' drop markers.
constexpr SpriteRow kSoapSensor{"PC_Bath_Drop.png", PetCare::kToolHome, 10, 1.5f};

uint8_t lowered(int opacity) { return static_cast<uint8_t>(opacity - kScrubStep); }

}  // namespace

void PetCare::buildBathSet() {
  auto hidden = [this](const SpriteRow& row) -> vel::Sprite& {
    vel::Sprite& s = placeSprite(*this, row);
    s.setVisible(false);
    return s;
  };
  table_ = &hidden(kBathSet[0]);
  tubBack_ = &hidden(kBathSet[1]);
  waterBack_ = &hidden(kBathSet[2]);
  waterTube_ = &hidden(kBathSet[3]);
  tubFront_ = &hidden(kBathSet[4]);
  for (int t = kSoap; t <= kTowel; ++t) {
    const std::string picture = toolPicture(t), name = numbered("tool_%d", t);
    tools_[t] = &placeSprite(*this, {picture, toolHome(t), 5, 0, kC, -1, name});
  }
  soapSensor_ = &placeSprite(*this, kSoapSensor);
  soapSensor_->setOpacity(0);

  // Dirt starts clean (tag 0); its spread soap and its falling drop wait hidden on it.
  for (int i = 1; i <= kDirtPatches; ++i) {
    const Vec2 at = kDirtPoints[i - 1];
    const std::string picture = numbered("PC_dirt_%d.png", i), name = numbered("dirt_%d", i),
                      spread = numbered("soap_spread_%d", i);
    dirt_[i] = &hidden({picture, at, 2, 1, kC, kDirtClean, name});
    spreads_[i] = &hidden({"PC_Bath_Shower Spread.png", at, 3, 1, kC, -1, spread});
    markers_[i] = &hidden({"PC_Bath_Drop.png", {at.x, at.y + 50}, 3});
  }
  for (int k = 1; k <= kWashPatches; ++k) {
    const Vec2 at = kWashPoints[k - 1];
    const std::string foam = numbered("foam_%d", k), drop = numbered("water_drop_%d", k);
    foam_[k] = &hidden({"PC_Bath_Foam.png", at, 2, 1, kC, 0, foam});
    foam_[k]->setOpacity(0);
    drops_[k] = &hidden({"PC_Bath_Water_.png", at, 2, 1, kC, 0, drop});
  }

  auto spray = vel::ParticleSystem::create("fully-final-shower.plist");
  spray->setAutoRemoveOnFinish(false);
  spray->stopSystem();
  spray->setName("shower_spray");
  spray_ = &tool(kShower).addChild(std::move(spray), 10);
}

void PetCare::setUpBath() {
  need_ = kBath;
  bubble_->setVisible(false);
  puppy_->setPosition(kPuppyInTub);
  puppy_->setLocalZOrder(1);
  for (vel::Sprite* s : {table_, tubBack_, tubFront_, waterTube_, waterBack_}) s->setVisible(true);
  for (int i = 1; i <= kDirtPatches; ++i) dirt(i).setVisible(true);
  panel_->setVisible(false);
  for (int k = 1; k <= kItems; ++k) thumbnail(k).setScale(0);
  tool(toolIndex_).runAction(vel::ScaleTo::create(0.5f, 1));
  after(0.75f, [this] {
    TextToSpeechController::text_To_Speech(kBathTexts[kSoap]);
    panel().ShowProgressBar();
  });
}

void PetCare::pickTool(const LayerTouch& touch) {
  if (toolIndex_ < kSoap || toolIndex_ > kTowel || holding_) return;
  vel::Sprite& t = tool(toolIndex_);
  if (!t.isVisible() || !BoBx(t, touch.point) || t.numberOfRunningActions() != 0) return;
  toolFinger_ = touch.id;
  setting_penal::PlaySound("toolPickUp.mp3");
  hints().HideHandHint();
  holding_ = true;
  callArrowHint();
  if (toolIndex_ != kSoap) t.setTexture(vel::log::format("PC_Bath_tool_%d_use.png", toolIndex_ + 1));
  switch (toolIndex_) {
    case kSoap:
    case kSponge: puppy_->setAnimation(0, "2_Body soap apply", true); break;
    case kTowel: puppy_->setAnimation(0, "4_towel Rubbing", true); break;
    case kShower:
      puppy_->setAnimation(0, "3_Body shower", true);
      spray_->setPosition(100, t.contentSize().height - 50);
      spray_->setDuration(-1);
      spray_->resetSystem();
      setting_penal::PlaySound("shower (2).mp3", true);
      break;
    default: break;
  }
}

void PetCare::dragTool(Vec2 point) {
  tool(toolIndex_).setPosition(point);
  switch (toolIndex_) {
    case kSoap:
      soapSensor_->setPosition(point + kSensorOffset);
      dragSoap();
      break;
    case kSponge: dragSponge(); break;
    case kShower: dragShower(); break;
    case kTowel: dragTowel(); break;
    default: break;
  }
}

// --- soap ---

void PetCare::dragSoap() {
  for (int i = 1; i <= kDirtPatches; ++i) {
    if (!soapSensor_->boundingBox().intersectsRect(markers_[i]->boundingBox()) || dirt_[i]->tag() != kDirtClean)
      continue;
    arrowHint(i).HideArrowHint();
    arrowHint(i).setTag(kArrowSoaped);
    busy_ = true;
    holding_ = false;
    dirt_[i]->setTag(kDirtSoapFalling);
    tool_dropper_action(i);
  }
}

// The bottle tips over the patch, a drop falls, the soap spreads and the bottle rights itself.
void PetCare::tool_dropper_action(int patch) {
  vel::Sprite& bottle = tool(kSoap);
  vel::Sprite& marker = *markers_[patch];
  bottle.runAction(vel::RotateBy::create(0.5f, -50));
  bottle.runAction(vel::MoveBy::create(0.25f, {50, 50}));
  marker.runAction(vel::Sequence::create(vel::DelayTime::create(0.25f), vel::Show::create(),
                                         vel::MoveBy::create(0.35f, {0, -40}), vel::FadeOut::create(0.25f)));
  spreads_[patch]->runAction(
      vel::Sequence::create(vel::DelayTime::create(0.75f), vel::Show::create()));
  bottle.runAction(vel::Sequence::create(vel::DelayTime::create(1), vel::RotateBy::create(0.25f, 50),
                                         vel::CallFunc::create([this, patch] { dropEnded(patch); })));
  setting_penal::PlaySound("drop.mp3");
}

void PetCare::dropEnded(int patch) {
  busy_ = false;
  if (!holding_) tool(kSoap).runAction(vel::MoveTo::create(kToolReturn, kToolHome));
  dirt(patch).setTag(kDirtSoaped);
  soapCounter_ += kPatchShare;
  panel().setProgressValue(static_cast<float>(soapCounter_));
  callHint();
  for (int i = 1; i <= kDirtPatches; ++i)
    if (dirt(i).tag() != kDirtSoaped) return;
  holding_ = false;
  stageDone_ = true;
  toolIndex_ = kSponge;
  celebrate();
  panel().setProgressValue(100);
  after(kStageGap, [this] { beginStage(kSponge); });
}

// --- sponge ---

void PetCare::dragSponge() {
  stageDone_ = false;
  const vel::Rect sponge = tool(kSponge).boundingBox();
  for (int i = 1; i <= kDirtPatches; ++i) {
    vel::Sprite& patch = dirt(i);
    if (!patch.boundingBox().intersectsRect(sponge) || patch.tag() != kDirtSoaped) continue;
    panel().PlaySound("sponge.mp3", 1.0);
    const int o = patch.opacity();
    dirtOpacity_[i] = o;
    patch.setOpacity(lowered(o));
    for (int k = 4 * i - 3; k <= 4 * i; ++k) {
      vel::Sprite& f = *foam_[k];
      f.setVisible(true);
      if (f.opacity() < kFoamFullOpacity && f.tag() == 0) f.setOpacity(static_cast<uint8_t>(f.opacity() + kScrubStep));
      else f.setTag(kFoamFull);
    }
    if (o >= kLastStepBelow) continue;
    spongeCounter_ += kPatchShare;
    panel().setProgressValue(static_cast<float>(spongeCounter_));
    patch.setVisible(false);
    patch.setTag(kGone);
    arrowHint(i).HideArrowHint();
    arrowHint(i).setTag(kArrowScrubbed);
    spreads_[i]->setVisible(false);
    particles().showParticle(patch.position(), false, 0.1f, true);
  }
  for (int i = 1; i <= kDirtPatches; ++i)
    if (dirt(i).tag() != kGone) return;
  tool(kSponge).runAction(vel::MoveTo::create(kToolReturn, kToolHome));
  toolIndex_ = kShower;
  holding_ = false;
  stageDone_ = true;
  panel().setProgressValue(100);
  after(kStageGap, [this] { beginStage(kShower); });
}

// --- shower ---

void PetCare::dragShower() {
  stageDone_ = false;
  const vel::Rect shower = tool(kShower).boundingBox();
  for (int k = 1; k <= kWashPatches; ++k) {
    vel::Sprite& f = *foam_[k];
    if (!f.boundingBox().intersectsRect(shower) || f.tag() != kFoamFull) continue;
    const int o = f.opacity();
    patchOpacity_[k] = o;
    f.setOpacity(lowered(o));
    if (o >= kLastStepBelow) continue;
    // The counter keeps whole steps only, so sixteen steps show 96.25 at most.
    panel().setProgressValue(static_cast<float>(showerCounter_) + kWashStep);
    showerCounter_ = static_cast<int>(static_cast<float>(showerCounter_) + kWashStep);
    f.setVisible(false);
    drops_[k]->setVisible(true);
    f.setTag(kGone);
  }
  for (int k = 1; k <= kWashPatches; ++k)
    if (foam_[k]->tag() != kGone) return;
  spray_->stopSystem();
  panel().stopAllSound();
  tool(kShower).runAction(vel::MoveTo::create(kToolReturn, kToolHome));
  toolIndex_ = kTowel;
  holding_ = false;
  stageDone_ = true;
  panel().setProgressValue(100);
  celebrate();
  after(kStageGap, [this] { beginStage(kTowel); });
}

// --- towel ---

void PetCare::dragTowel() {
  stageDone_ = false;
  const vel::Rect towel = tool(kTowel).boundingBox();
  for (int k = 1; k <= kWashPatches; ++k) {
    vel::Sprite& d = *drops_[k];
    if (!d.boundingBox().intersectsRect(towel) || d.tag() != 0) continue;
    panel().PlaySound("cloth.mp3", 1.0);
    const int o = d.opacity();
    patchOpacity_[k] = o;
    d.setOpacity(lowered(o));
    if (o >= kLastStepBelow) continue;
    panel().setProgressValue(static_cast<float>(towelCounter_) + kWashStep);
    towelCounter_ = static_cast<int>(static_cast<float>(towelCounter_) + kWashStep);
    d.setVisible(false);
    d.setTag(kGone);
  }
  for (int k = 1; k <= kWashPatches; ++k)
    if (drops_[k]->tag() != kGone) return;
  puppy_->setAnimation(0, "4_towel Rubbing", true);
  vel::Sprite& t = tool(kTowel);
  t.runAction(vel::MoveTo::create(kToolReturn, kTowelHome));
  toolIndex_ = kBathDone;
  holding_ = false;
  stageDone_ = true;
  panel().setProgressValue(100);
  celebrate(1, false);
  t.runAction(vel::ScaleTo::create(0.25f, 0));
  after(0.5f, [] { TextToSpeechController::text_To_Speech(kBathTexts[kBathDone]); });
  after(1.25f, [this] {
    for (vel::Sprite* s : {tools_[kTowel], table_, tubBack_, tubFront_, waterTube_, waterBack_}) s->setVisible(false);
  });
  after(2.75f, [this] {
    panel().HideProgressBar();
    panel().setProgressValue(0);
    goToPage(kHome);
  });
}

// --- between stages and on release ---

void PetCare::beginStage(int stage) {
  toolIndex_ = stage;
  panel().setProgressValue(0);
  for (int i = 1; i <= kDirtPatches; ++i) arrowHint(i).setTag(0);
  tool(stage - 1).runAction(vel::ScaleTo::create(0.25f, 0));
  tool(stage).runAction(vel::Sequence::create(vel::DelayTime::create(0.25f), vel::ScaleTo::create(0.5f, 1)));
  callHint();
  after(0.5f, [stage] { TextToSpeechController::text_To_Speech(kBathTexts[stage]); });
}

void PetCare::releaseTool() {
  if (busy_) return;
  for (int i = 1; i <= kDirtPatches; ++i) arrowHint(i).HideArrowHint();
  setting_penal::PlaySound("fallingTools.mp3");
  vel::Sprite& t = tool(toolIndex_);
  t.runAction(vel::MoveTo::create(kToolReturn, toolHome(toolIndex_)));
  t.setTexture(toolPicture(toolIndex_));
  if (toolIndex_ == kShower) {
    spray_->stopSystem();
    panel().stopAllSound();
  }
  if (!stageDone_) callHint();
  holding_ = false;
}
