#include "games/arcade/fill_the_balloon.h"

#include <algorithm>

#include "engine/base/translation.h"
#include "engine/core/actions.h"
#include "engine/nodes/sprite.h"
#include "furniture/hint.h"
#include "furniture/particle.h"
#include "furniture/settings_panel.h"
#include "furniture/text_to_speech_controller.h"
#include "toolkit/node_helpers.h"
#include "toolkit/layout.h"
#include "toolkit/timeline.h"

namespace {

using vel::Vec2;

constexpr SpriteRow kLayout[] = {
    {"FTB_bg.png", kDesignCentre, 0, 1, NodeAnchor::Center, -1, "background"},
    {"CTF_CLOUD-1.png", {160, 912}, 0, 1, NodeAnchor::Center, -1, "cloud1"},
    {"CTF_CLOUD-2.png", {678, 1111}, 0, 1, NodeAnchor::Center, -1, "cloud2"},
    {"FTB_pump-below.png", {234, 504}, 2, 1, NodeAnchor::Center, -1, "pump"},
    {"FTB_shadow.png", {234, 504}, 1, 1, NodeAnchor::Center, -1, "shadow"},
    {"FTB_handle.png", {162, 605}, 0, 1, NodeAnchor::Center, -1, "handle"},
};
enum Row { kBackground, kCloud1, kCloud2, kPump, kShadow, kHandle };

constexpr const char* kBalloonPicture = "FTB_balloon_%d.png";
constexpr Vec2 kBalloonAt{372, 502};
constexpr float kBalloonScale = 0.5f;
constexpr Vec2 kBalloonAnchor{0.15f, 0.56f};
constexpr int kBalloonZ = 0;
constexpr int kFlyingZ = 10;
constexpr float kGrowth = 1.25f;
constexpr Vec2 kReleaseBurstAt{407, 464};
constexpr const char* kPumpSound = "art_balloon_fill_air.mp3";
constexpr const char* kInstruction = VEL_TEXT("Fill the balloons using the pump");

// Clouds drift 10 units every 0.5 s and wrap round once they leave the screen.
std::unique_ptr<vel::Action> drift(float dx) {
  return vel::RepeatForever::create(vel::MoveBy::create(0.5f, {dx, 0}));
}

// Straight up out of the pump, three swings, then away above the top edge.
std::unique_ptr<vel::ActionInterval> zigzag() {
  return vel::Sequence::create(vel::MoveBy::create(0.5f, {0, 325}), vel::MoveBy::create(0.5f, {-200, 150}),
                               vel::MoveBy::create(0.5f, {300, 150}), vel::MoveBy::create(0.5f, {-300, 150}),
                               vel::MoveBy::create(1, {300, 1000}));
}

}  // namespace

bool FillTheBalloon::build() {
  panel().ShowProgressBar();
  const auto sprites = placeSprites(*this, kLayout);
  cloud1_ = sprites[kCloud1];
  cloud2_ = sprites[kCloud2];
  handle_ = sprites[kHandle];
  for (int k = 1; k <= kBalloons; ++k) {
    vel::Sprite& b = placeSprite(*this, {numbered(kBalloonPicture, k), kBalloonAt, kBalloonZ, kBalloonScale,
                                         NodeAnchor::Center, -1, numbered("balloon%d", k)});
    b.setAnchorPoint(kBalloonAnchor);
    b.setOpacity(k == 1 ? 255 : 0);
    balloons_[k] = &b;
  }
  cloud1_->runAction(drift(10));
  cloud2_->runAction(drift(-10));

  hints().TwoWayHint(0.5f, {162, 730}, {162, 900});
  scheduleOnce([](float) { TextToSpeechController::text_To_Speech(kInstruction); }, 0.5f, "speech");
  return true;
}

void FillTheBalloon::onTouchBegan(const std::vector<LayerTouch>& touches) {
  const LayerTouch& t = touches.front();
  // The finger already on the handle keeps it; the same finger coming down again starts afresh.
  if (dragging_ && t.id != dragFinger_) return;
  dragging_ = false;
  if (!BoBx(*handle_, t.point)) return;
  lastY_ = t.point.y;
  dragFinger_ = t.id;
  dragging_ = true;
  hints().HideHandHint();
}

void FillTheBalloon::onTouchMoved(const std::vector<LayerTouch>& touches) {
  if (!dragging_) return;
  const auto t = std::find_if(touches.begin(), touches.end(), [&](const LayerTouch& x) { return x.id == dragFinger_; });
  if (t == touches.end()) return;
  // The point is kept while the handle is held still too, so it does not leap when pumping
  // is allowed again.
  if (pumpingAllowed_) handle_->runAction(vel::MoveBy::create(0.1f, {0, t->point.y - lastY_}));
  lastY_ = t->point.y;
}

void FillTheBalloon::onTouchEnded(const std::vector<LayerTouch>& touches) {
  for (const LayerTouch& t : touches)
    if (t.id == dragFinger_) dragging_ = false;
}

void FillTheBalloon::update(float) {
  if (cloud1_->position().x > 868) cloud1_->setPosition(-200, 912);
  if (cloud2_->position().x < -100) cloud2_->setPosition(918, 1111);

  const float y = handle_->position().y;
  if (y > kHandleHighest) handle_->setPositionY(kHandleHighest - 1);
  if (y < kHandleLowest) handle_->setPositionY(kHandleLowest + 1);

  if (handle_->position().y > kArmAbove && strokeReady_) {
    strokeArmed_ = true;
    strokeReady_ = false;
  }
  if (handle_->position().y < kStrokeBelow && strokeArmed_) {
    strokeArmed_ = false;
    strokeReady_ = true;
    inflate();
  }
}

void FillTheBalloon::inflate() {
  const int i = current_;
  const int count = ++strokes_[i + 1];
  panel().setProgressValue(static_cast<float>(count * 25));
  if (count < kReleaseStroke) {
    panel().PlaySound(kPumpSound, 1.0);
    balloon(i).runAction(vel::ScaleBy::create(0.5f, kGrowth));
    return;
  }
  if (count == kReleaseStroke) release(i);
}

void FillTheBalloon::release(int i) {
  particles().showParticle(kReleaseBurstAt, false, 0, true);
  pumpingAllowed_ = false;
  balloon(i).setLocalZOrder(kFlyingZ);
  balloon(i).runAction(zigzag());

  ++released_;
  current_ = (i + 1) % kBalloons;
  const int next = current_;
  if (released_ >= kBalloons) bringBack(next);
  balloon(next).runAction(vel::Sequence::create(vel::DelayTime::create(1.5f), vel::FadeIn::create(0.5f)));
  if (released_ >= 2) balloon((next + kBalloons - 2) % kBalloons).runAction(vel::FadeOut::create(0.5f));

  runAction(Timeline()
                .at(kPauseAfterRelease,
                    [this] {
                      panel().setProgressValue(static_cast<float>(strokes_[current_ + 1] * 25));
                      pumpingAllowed_ = true;
                    })
                .build());
}

void FillTheBalloon::bringBack(int i) {
  vel::Sprite& b = balloon(i);
  b.stopAllActions();
  b.setPosition(kBalloonAt);
  b.setScale(kBalloonScale);
  b.setLocalZOrder(kBalloonZ);
  b.setOpacity(0);
  strokes_[i + 1] = 0;
}
