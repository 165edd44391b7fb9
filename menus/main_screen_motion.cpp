// The title screen's running motion: strips, stars, hops, sway, the timed wobbles and the play
// button's press.
#include "app/globals.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/random.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/nodes/sprite.h"
#include "menus/level_screen.h"
#include "menus/main_screen.h"
#include "menus/main_screen_layout.h"
#include "furniture/scene_pictures.h"

namespace {

namespace L = main_screen_layout;
using vel::DelayTime;
using vel::ScaleTo;
using vel::Sequence;

std::unique_ptr<vel::DelayTime> tenthsPause() {
  return DelayTime::create(0.1f * static_cast<float>(vel::randomInt(1, 9)));
}

}  // namespace

void MainScreen::update(float) {
  scrollStrips();
  recycleStars();
  hop(*doll_);
  hop(*paper_);
  swayTitle();
}

void MainScreen::scrollStrips() {
  vel::Sprite& first = *strips_[0];
  vel::Sprite& second = *strips_[1];
  const float width = first.contentSize().width;
  if (first.position().x < -width / 2) first.setPosition(second.position().x + width, L::kCentre.y);
  else if (second.position().x < -width / 2) second.setPosition(first.position().x + width, L::kCentre.y);
}

void MainScreen::recycleStars() {
  for (size_t i = 0; i < stars_.size(); ++i)
    if (stars_[i]->position().y < L::kStarBottom) stars_[i]->setPosition(L::kStars[i].x, L::kStarRestartY);
}

void MainScreen::hop(vel::Sprite& s) {
  if (s.numberOfRunningActions() != 0) return;
  s.runAction(Sequence::create(DelayTime::create(static_cast<float>(vel::randomInt(1, 3))),
                               vel::JumpBy::create(0.5f, {0, 0}, 30, 1)));
}

void MainScreen::swayTitle() {
  if (titleBack_->numberOfRunningActions() != 0) return;
  const vel::Vec2 at = titleBack_->position();
  auto legs = [at] {
    return Sequence::create(vel::MoveTo::create(2, at + vel::Vec2(50, 0)), vel::MoveTo::create(2, at),
                            vel::MoveTo::create(2, at - vel::Vec2(50, 0)), vel::MoveTo::create(2, at));
  };
  titleBack_->runAction(legs());
  title_->runAction(legs());
}

void MainScreen::BgElementsAnim() {
  const bool squeeze = vel::randomInt(1, 2) == 1;
  for (vel::Sprite* e : bgElements_) {
    if (squeeze) {
      e->runAction(Sequence::create(tenthsPause(), ScaleTo::create(0.1f, 0.9f), DelayTime::create(0.1f),
                                    ScaleTo::create(0.1f, 1), tenthsPause()));
    } else {
      e->runAction(Sequence::create(tenthsPause(), vel::RotateBy::create(0.1f, -10), DelayTime::create(0.1f),
                                    vel::RotateBy::create(0.1f, 20), DelayTime::create(0.1f),
                                    vel::RotateBy::create(0.1f, -10), tenthsPause()));
    }
  }
}

void MainScreen::TitleElementsAnim() {
  for (size_t i = 0; i < titlePieces_.size(); ++i) {
    const float lead = 0.1f * static_cast<float>(i + 1);
    titlePieces_[i]->runAction(Sequence::create(DelayTime::create(lead), ScaleTo::create(0.1f, 0),
                                                DelayTime::create(0.1f), ScaleTo::create(0.1f, 1),
                                                DelayTime::create(3 - lead)));
  }
}

void MainScreen::PlayBtnAnim() {
  playBtn_->runAction(vel::RepeatForever::create(Sequence::create(
      ScaleTo::create(0.1f, 0.9f), DelayTime::create(0.1f), ScaleTo::create(0.1f, 1), DelayTime::create(3))));
}

void MainScreen::pressPlay() {
  leaving_ = true;  // a second tap must not start a second fade
  preparePictures({"LevelScreen"});
  vel::AudioEngine::instance().playEffect("button_tap_5.mp3", false, 1, 0, 1);
  playBtn_->runAction(Sequence::create(
      ScaleTo::create(0.1f, 0.9f), DelayTime::create(0.2f), ScaleTo::create(0.1f, 1), vel::CallFunc::create([] {
        // Built only when it can show: not behind an exit pop-up the back key opened meanwhile.
        vel::Director::instance().replaceSceneWhenFree(&LevelScreen::createScene,
                                                       vel::TransitionFade{kFadeSeconds, vel::Color3B::black()});
      })));
}
