// Webs and water: the duster wipes five webs, then the mop two puddles. Each move of the held
// tool lowers every spot under its tip by one opacity step; the scrubbing sound loops while the
// tip is over a spot.
#include <algorithm>
#include <string>

#include "engine/audio/audio_engine.h"
#include "engine/base/translation.h"
#include "engine/core/actions.h"
#include "engine/nodes/sprite.h"
#include "furniture/hint.h"
#include "furniture/particle.h"
#include "furniture/settings_panel.h"
#include "furniture/text_to_speech_controller.h"
#include "games/decoration/room_decoration.h"
#include "toolkit/action_helpers.h"
#include "toolkit/node_helpers.h"
#include "toolkit/motion.h"

namespace {

using vel::Vec2;

struct ToolLook {
  const char* picture;
  const char* framePrefix;
  const char* sound;
  int animationTag;
  float progressStep;
  int cleanAt;  // a spot at or below this opacity is clean
};

constexpr ToolLook kLooks[] = {
    {"RD_WebDuster.png", "RD_WebDuster_", "ICS_Web.mp3", RoomDecoration::kDusterAnimationTag,
     RoomDecoration::kWebProgress, 0},
    {"RD_Mop.png", "RD_Mop_", "mop.mp3", RoomDecoration::kMopAnimationTag, RoomDecoration::kPuddleProgress, 4},
};

constexpr int kHeldZ = 30;
constexpr int kRestingZ = 25;
constexpr float kDusterTipBelow = 20;
constexpr Vec2 kFarAway{10000, 10000};

}  // namespace

void RoomDecoration::WebDusterAnimation() {
  auto frames = rActionAnimate(kLooks[kDuster].framePrefix, 2, 0.5f, -1);
  frames->setTag(kDusterAnimationTag);
  duster_.tool->runAction(std::move(frames));
}

void RoomDecoration::MopAnimation() {
  auto frames = rActionAnimate(kLooks[kMop].framePrefix, 2, 0.5f, -1);
  frames->setTag(kMopAnimationTag);
  mop_.tool->runAction(std::move(frames));
}

void RoomDecoration::delayWebDusterHint() { hints().ShowArrowHint(0, kToolHome); }

void RoomDecoration::delayMopHint() { hints().ShowArrowHint(0, kToolHome); }

// The tool appears beside its home and slides in.
void RoomDecoration::bringTool(ToolKind kind) {
  vel::Sprite& tool = *scrubber(kind).tool;
  tool.setScale(1);
  tool.setPosition(kToolHome + kSlideOffset);
  tool.runAction(vel::MoveTo::create(0.3f, kToolHome));
}

bool RoomDecoration::pickTool(ToolKind kind, const LayerTouch& t) {
  Scrubber& s = scrubber(kind);
  if (!BoBx(*s.tool, t.point)) return false;
  unschedule("ToolHint");
  if (progress() == 100) panel().setProgressValue(0);
  showBar();
  setting_penal::ToolPickSound();
  // Taken wherever it is, even while it still slides in.
  s.tool->stopAllActions();
  s.tool->setLocalZOrder(kHeldZ);
  s.held = true;
  activeTool_ = kind;
  finger_ = t.id;
  if (kind == kDuster) WebDusterAnimation();
  else MopAnimation();
  hints().HideArrowHint();
  for (size_t i = 0; i < s.spots.size(); ++i)
    if (s.spots[i]->opacity() > kHintedAbove) hints().ShowMultiArrowHint(static_cast<int>(i) + 1, s.spots[i]->position());
  return true;
}

void RoomDecoration::dragTool(Vec2 p) {
  Scrubber& s = scrubber(activeTool_);
  const ToolLook& look = kLooks[activeTool_];
  if (!s.held) return;
  s.tool->setPosition(p);
  if (activeTool_ == kDuster) s.tip->setPosition(s.tool->boundingBox().minX(), p.y - kDusterTipBelow);
  else s.tip->setPosition(p.x, p.y - s.tool->boundingBox().size.height / 2);

  bool overlapping = false;
  const vel::Rect tip = s.tip->boundingBox();
  for (size_t i = 0; i < s.spots.size(); ++i) {
    vel::Sprite& spot = *s.spots[i];
    if (!spot.boundingBox().intersectsRect(tip)) continue;
    overlapping = true;
    addProgress(look.progressStep);
    spot.setOpacity(static_cast<uint8_t>(std::max(0, spot.opacity() - opacityStep_)));
    if (spot.opacity() > look.cleanAt) continue;
    particles().showParticle(spot.position(), false, 0, true);
    spot.setScale(0);
    spot.setPosition(kFarAway);
    hints().HideMultiArrowHint(static_cast<int>(i) + 1);
    ++s.cleared;
  }

  if (!overlapping) stopScrubSound();
  else if (scrubSound_ == 0) scrubSound_ = vel::AudioEngine::instance().playEffect(look.sound, true, 1, 0, 1);

  if (s.cleared > static_cast<int>(s.spots.size())) scrubDone();
}

void RoomDecoration::stopScrubSound() {
  if (scrubSound_ == 0) return;
  vel::AudioEngine::instance().stopEffect(scrubSound_);
  scrubSound_ = 0;
}

void RoomDecoration::releaseTool() {
  Scrubber& s = scrubber(activeTool_);
  const ToolLook& look = kLooks[activeTool_];
  if (!s.held) return;
  s.held = false;
  touchesOffFor(0.3f);
  stopScrubSound();
  setting_penal::ToolDropSound();
  s.tool->stopActionByTag(look.animationTag);
  s.tool->setTexture(look.picture);
  s.tool->setLocalZOrder(kRestingZ);
  s.tool->runAction(vel::MoveTo::create(0.3f, kToolHome));
  hints().HideAllMultiArrowHint();
  later("ToolHint", 0.4f, [this] { delayWebDusterHint(); });
}

// The last spot is clean: the tool stops scrubbing at once, goes home and leaves.
void RoomDecoration::scrubDone() {
  Scrubber& s = scrubber(activeTool_);
  const ToolLook& look = kLooks[activeTool_];
  panel().setProgressValue(100);
  hideBarAfter(1);
  s.held = false;
  finger_ = -1;
  stopScrubSound();
  s.tool->stopActionByTag(look.animationTag);
  s.tool->setTexture(look.picture);
  s.tool->setLocalZOrder(kRestingZ);
  TouchOff();
  vel::Sprite* tool = s.tool;
  tool->runAction(vel::Sequence::create(vel::MoveTo::create(0.3f, kToolHome), vel::DelayTime::create(0.5f),
                                        vel::MoveBy::create(0.3f, kSlideOffset),
                                        vel::CallFunc::create([tool] { tool->setScale(0); })));
  hints().HideAllMultiArrowHint();
  later("TouchOn", 1, [this] { TouchOn(); });

  if (activeTool_ == kDuster) {
    after(*this, 1, [this] { bringTool(kMop); });
    later("ToolHint", 0.9f, [this] { delayMopHint(); });
    say(1, VEL_TEXT("clean water on floor using mop"));
    return;
  }
  stage_ = kFruitStage;
  for (int k = 1; k <= kFruitCount; ++k) hints().ShowMultiArrowHint(k, fruitHome_[k]);
  say(1, VEL_TEXT("collect fruits in basket"));
}
