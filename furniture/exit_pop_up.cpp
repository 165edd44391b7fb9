#include "furniture/exit_pop_up.h"

#include "app/globals.h"
#include "app/host_calls.h"
#include "engine/base/store.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/event_listener.h"
#include "engine/nodes/sprite.h"
#include "furniture/menu_scenes.h"
#include "furniture/praise_sounds.h"
#include "toolkit/drawable_helpers.h"
#include "toolkit/node_helpers.h"
#include "furniture/scene_pictures.h"

namespace {

using vel::DelayTime;
using vel::ScaleTo;
using vel::Sequence;

std::unique_ptr<vel::ActionInterval> popIn(float delay) {
  return Sequence::create(DelayTime::create(delay), ScaleTo::create(0.1f, 1.1f), DelayTime::create(0.1f),
                          ScaleTo::create(0.1f, 0.9f), DelayTime::create(0.1f), ScaleTo::create(0.1f, 1));
}

std::unique_ptr<vel::ActionInterval> idlePulse() {
  return vel::RepeatForever::create(Sequence::create(ScaleTo::create(0.1f, 0.9f), DelayTime::create(0.1f),
                                                     ScaleTo::create(0.1f, 1.1f), DelayTime::create(0.1f),
                                                     ScaleTo::create(0.1f, 1), DelayTime::create(1)));
}

}  // namespace

ExitPopUp::ExitPopUp() = default;
ExitPopUp::~ExitPopUp() = default;

void ExitPopUp::onEnter() {
  vel::Layer::onEnter();
  if (modal_) return;
  modal_ = true;
  vel::Director& director = vel::Director::instance();
  // Cancel the fingers the scene holds while it still hears them, then close it off.
  const bool wasShown = isExitShow;
  isExitShow = false;
  director.eventDispatcher().setModalRoot(this);
  isExitShow = wasShown;
  director.holdSceneChanges();
}

void ExitPopUp::onExit() {
  if (modal_) {
    modal_ = false;
    vel::Director& director = vel::Director::instance();
    if (director.eventDispatcher().modalRoot() == this) director.eventDispatcher().setModalRoot(nullptr);
    director.releaseSceneChanges(true);
  }
  vel::Layer::onExit();
}

std::unique_ptr<ExitPopUp> ExitPopUp::create() {
  auto popUp = std::make_unique<ExitPopUp>();
  popUp->build();
  return popUp;
}

void ExitPopUp::build() {
  setName("ExitPopUp");
  vel::KeyValueStore& store = vel::KeyValueStore::instance();
  store.setBool("rectads", true);
  store.flush();

  // Swallows nothing and does nothing: the other key handlers look at isExitShow.
  auto keys = vel::KeyboardListener::create();
  keys->onKeyReleased = [](vel::KeyCode, vel::Event&) {};
  addEventListener(std::move(keys));

  isExitShow = true;
  quits_ = whichVelmiraLevelSelected == -1;
  createSprite(*this, "EPU_BG.png", 1, 1, {384, 683});
  createSprite(*this, "EPU_Glitter.png", 1, 1, {344, 558});
  vel::Sprite& character = createSprite(*this, "EPU_Ch1.png", 1, 1, {368, 567});
  character.runAction(vel::Animate::create(
      vel::Animation::fromNames({"EPU_Ch1.png", "EPU_Ch2.png"}, 0.8f, vel::Repeat::kForever)));
  vel::Sprite& blink = createSprite(*this, "EPU_CH1eyeB.png", 1, 1, {374, 601});
  blink.runAction(vel::RepeatForever::create(
      Sequence::create(vel::CallFunc::create([&blink] { blink.setScale(0); }), DelayTime::create(1),
                       vel::CallFunc::create([&blink] { blink.setScale(1); }), DelayTime::create(0.5f))));
  yes_ = &createSprite(*this, "EPU_Yes.png", 0, 0, {247, 214});
  yes_->runAction(popIn(0));
  no_ = &createSprite(*this, "EPU_No.png", 0, 0, {518, 214});
  no_->runAction(popIn(0.5f));
  createSprite(*this, "EPU_Text.png", 1, 1, {400, 354});

  sendLevelCompleteStatus("btnBack");

  scheduleOnce(
      [this](float) {
        yes_->runAction(idlePulse());
        no_->runAction(idlePulse());
      },
      2, "idlePulse");

  auto touches = vel::TouchAllAtOnceListener::create();
  touches->onTouchesEnded = [this](std::span<const vel::Touch> list, vel::Event& event) {
    // The pop-up hears first; "no" clears isExitShow, so the answering touch must stop here.
    event.stopPropagation();
    if (!list.empty()) onTouchEnded(convertToNodeSpace(list.front().location));
  };
  addEventListener(std::move(touches));
  vel::Director::instance().setInputEnabled(true);
}

void ExitPopUp::onTouchEnded(vel::Vec2 point) {
  if (answered_) return;
  if (BoBx(*yes_, point)) answerYes();
  else if (BoBx(*no_, point)) answerNo();
}

void ExitPopUp::answerYes() {
  answered_ = true;
  vel::KeyValueStore::instance().flush();
  sendLevelCompleteStatus("ExitY");
  playEffectOnce("button_tap_1.mp3");
  yes_->runAction(Sequence::create(ScaleTo::create(0.1f, 0.9f), DelayTime::create(0.2f), ScaleTo::create(0.1f, 1)));
  if (quits_) {
    vel::Director::instance().end();
    return;
  }
  preparePictures({"LevelScreen"});
  scheduleOnce(
      [](float) {
        isExitShow = false;
        // Whatever the game's own timers asked for meanwhile gives way to the level screen.
        vel::Director::instance().releaseSceneChanges(false);
        MenuScenes::showLevelScreen();
      },
      0.5f, "toLevelScreen");
}

void ExitPopUp::answerNo() {
  answered_ = true;
  sendLevelCompleteStatus("ExitN");
  vel::KeyValueStore::instance().flush();
  playEffectOnce("button_tap_1.mp3");
  removeFromParent();
  isExitShow = false;
}
