#include "furniture/settings_panel.h"

#include <algorithm>

#include "app/globals.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/event_listener.h"
#include "engine/nodes/particle_system.h"
#include "engine/nodes/progress_bar.h"
#include "engine/nodes/sprite.h"
#include "engine/widgets/button.h"
#include "furniture/exit_pop_up.h"
#include "furniture/level_router.h"
#include "furniture/menu_scenes.h"
#include "furniture/praise_sounds.h"
#include "toolkit/action_helpers.h"
#include "toolkit/drawable_helpers.h"
#include "furniture/scene_pictures.h"

namespace {

constexpr float kDesignWidth = 768;
constexpr float kDesignHeight = 1366;
constexpr float kCornerInset = 5;
constexpr float kHiddenRise = 200;  // the hidden bar waits this far above its place
constexpr float kMarkerY = 27;
constexpr const char* kMarkerPicture = "ProgressBarPrincess.png";
constexpr const char* kTimedSoundKey = "timedSound";
constexpr const char* kBackToMainKey = "backToMain";

using vel::Vec2;

std::unique_ptr<vel::ActionInterval> markerSwing() {
  return vel::Sequence::create(vel::RotateBy::create(0.25f, -20), vel::RotateBy::create(0.25f, 20),
                               vel::RotateBy::create(0.25f, 20), vel::RotateBy::create(0.25f, -20));
}

// The marker grows, changes picture, swings and settles; `grow` is the time of each scaling.
std::unique_ptr<vel::ActionInterval> markerCheer(float grow) {
  return vel::Sequence::create(vel::ScaleTo::create(grow, 1.25f), rActionTextureChange(kMarkerPicture), markerSwing(),
                               vel::ScaleTo::create(grow, 1));
}

}  // namespace

setting_penal::setting_penal() = default;

std::unique_ptr<setting_penal> setting_penal::create() {
  auto panel = std::make_unique<setting_penal>();
  panel->build();
  return panel;
}

void setting_penal::build() {
  setName("setting_penal");

  auto button = vel::Button::create("UI_Back.png", "UI_Back.png");
  const vel::Size b = button->contentSize();
  const float topLine = YSpaceToPadding + kDesignHeight - b.height / 2 - kCornerInset;
  button->setPosition(b.width / 2 - XSpaceToPadding + kCornerInset, topLine);
  button->setTouchCallback([this](vel::Button& btn, vel::TouchEventType type) {
    if (type != vel::TouchEventType::Ended || isExitShow) return;
    ActionSmartSimpleJelly(btn, 0.9f, 0.5f, 0);
    goBack();
    PlaySound("button_tap_1.mp3");
  });
  back_ = &addChild(std::move(button));

  shownAt_ = {kDesignWidth / 2, topLine};
  barBack_ = &createSprite(*this, "ProgressBarBack.png", 1, 1, shownAt_ + Vec2(0, kHiddenRise));
  const vel::Size backSize = barBack_->contentSize();
  const Vec2 centre(backSize.width / 2, backSize.height / 2);
  barFill_ = &createBarPT(*barBack_, "ProgressBarProgress.png", 2, 0, 1, centre);
  createSprite(*barBack_, "ProgressBarFront.png", 1, 1, centre);
  marker_ = &createSprite(*barBack_, kMarkerPicture, 1, 1, {0, kMarkerY});

  createParticle(*this, "VelmiraFullColorstars.plist", 1, 0, {kDesignWidth / 2, kDesignHeight / 2}, -1)
      .setLocalZOrder(50);

  auto keys = vel::KeyboardListener::create();
  keys->onKeyReleased = [this](vel::KeyCode key, vel::Event&) {
    if (key == vel::KeyCode::Back && !isExitShow) goBack();
  };
  addEventListener(std::move(keys));

  auto touches = vel::TouchAllAtOnceListener::create();
  auto sparkle = [this](std::span<const vel::Touch> list, vel::Event&) {
    if (isExitShow || list.empty()) return;
    ShowParticle(*this, "VelmiraTouchEffect.plist", convertToNodeSpace(list.front().location));
  };
  touches->onTouchesBegan = sparkle;
  touches->onTouchesEnded = sparkle;
  touches->onTouchesCancelled = sparkle;
  addEventListener(std::move(touches));

  schedule([this](float) { FixedUpdate(); }, 0.1f, "FixedUpdate");
  isExitShow = false;
}

ExitPopUp* setting_penal::exitPopUp() const { return dynamic_cast<ExitPopUp*>(childByName("ExitPopUp")); }

bool setting_penal::isLeaving() const { return isScheduled(kBackToMainKey); }

void setting_penal::goBack() {
  if (!backEnabled_ || isLeaving()) return;
  if (whichVelmiraLevelSelected != 0) {
    addChild(ExitPopUp::create(), 100);
    return;
  }
  preparePictures({"MainScreen"});
  scheduleOnce(
      [](float) {
        isExitShow = false;
        MenuScenes::showMainScreen();
      },
      0.5f, kBackToMainKey);
}

// --- progress bar ---

void setting_penal::ShowProgressBar() {
  halfDone_ = fullDone_ = false;
  barBack_->stopAllActions();
  barBack_->runAction(vel::EaseBackOut::create(vel::MoveTo::create(1, shownAt_)));
}

void setting_penal::HideProgressBar() {
  barBack_->stopAllActions();
  barBack_->runAction(vel::EaseBackOut::create(vel::MoveTo::create(1, shownAt_ + Vec2(0, kHiddenRise))));
}

void setting_penal::setProgressValue(float percent) { barFill_->setPercentage(std::min(percent, 100.f)); }

float setting_penal::getProgressValue() const { return barFill_->percentage(); }

void setting_penal::FixedUpdate() {
  const float p = getProgressValue();
  const float width = barFill_->contentSize().width * barFill_->scaleX();
  marker_->setPosition(width * p / 100, kMarkerY);
  if (p >= 50 && !halfDone_) {
    halfDone_ = true;
    celebrateHalf();
  } else if (p >= 100 && !fullDone_) {
    fullDone_ = true;
    celebrateFull();
  }
}

void setting_penal::celebrateHalf() { marker_->runAction(markerCheer(0.5f)); }

void setting_penal::celebrateFull() {
  barBack_->runAction(vel::Sequence::create(
      vel::Spawn::create(vel::MoveBy::create(0.25f, {0, -50}), vel::ScaleTo::create(0.25f, 1.1f)),
      vel::DelayTime::create(1),
      vel::Spawn::create(vel::MoveBy::create(0.25f, {0, 50}), vel::ScaleTo::create(0.25f, 1))));
  marker_->runAction(markerCheer(0.25f));
}

// --- sounds ---

void setting_penal::PlaySound(const std::string& file) { playEffectOnce(file); }

void setting_penal::PlaySound(const std::string& file, bool loop) {
  soundId = vel::AudioEngine::instance().playEffect(file, loop, 1, 0, 1);
}

void setting_penal::PlaySound(const std::string& file, double seconds) {
  if (timedSoundPlaying_) return;
  timedSoundPlaying_ = true;
  const int id = playEffectOnce(file);
  soundId = id;
  scheduleOnce(
      [this, id](float) {
        vel::AudioEngine::instance().stopEffect(id);
        timedSoundPlaying_ = false;
      },
      static_cast<float>(seconds), kTimedSoundKey);
}

void setting_penal::stopSound() {
  vel::AudioEngine::instance().stopEffect(soundId);
  timedSoundPlaying_ = false;
  unschedule(kTimedSoundKey);
}

void setting_penal::stopAllSound() {
  vel::AudioEngine::instance().stopAllEffects();
  timedSoundPlaying_ = false;
  unschedule(kTimedSoundKey);
}

void setting_penal::TapSound() { playEffectOnce("button_tap_5.mp3"); }

void setting_penal::ToolPickSound() { playEffectOnce(vel::log::format("pick_up_tool_%d.mp3", vel::randomInt(1, 2))); }

void setting_penal::ToolDropSound() {
  playEffectOnce(vel::log::format("tool_back_to_place_%d.mp3", vel::randomInt(1, 3)));
}

void setting_penal::appreciationSound() { playAppreciationSound(); }

void setting_penal::ReDirectToLevel() { LevelRouter::route(whichVelmiraLevelSelected); }
