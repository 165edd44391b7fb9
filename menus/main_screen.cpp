#include "menus/main_screen.h"

#include "app/globals.h"
#include "app/store_review.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/store.h"
#include "engine/base/translation.h"
#include "engine/core/actions.h"
#include "engine/nodes/particle_system.h"
#include "engine/nodes/sprite.h"
#include "furniture/exit_pop_up.h"
#include "furniture/text_to_speech_controller.h"
#include "menus/main_screen_layout.h"
#include "toolkit/drawable_helpers.h"
#include "toolkit/node_helpers.h"

namespace {

namespace L = main_screen_layout;
using vel::DelayTime;
using vel::RepeatForever;
using vel::ScaleTo;
using vel::Sequence;
using vel::Vec2;

// Scale 0 at once; after `delay` grows past full size in `grow` seconds and settles.
void popIn(vel::Sprite& s, float delay, float grow) {
  s.setScale(0);
  s.runAction(Sequence::create(DelayTime::create(delay), ScaleTo::create(grow, 1.1f), DelayTime::create(0.1f),
                               ScaleTo::create(0.1f, 1)));
}

// Waits kRise below `place`, then rises into it.
void riseInto(vel::Sprite& s, Vec2 place) {
  s.setPosition(place - Vec2(0, L::kRise));
  s.runAction(Sequence::create(DelayTime::create(3), vel::MoveTo::create(1, place)));
}

std::unique_ptr<vel::ActionInterval> flap() {
  return RepeatForever::create(
      Sequence::create(ScaleTo::create(0.2f, 0.8f, 1), DelayTime::create(0.2f), ScaleTo::create(0.2f, 1, 1)));
}

std::unique_ptr<vel::ActionInterval> breathe() {
  return RepeatForever::create(
      Sequence::create(ScaleTo::create(0.5f, 1, 0.995f), DelayTime::create(1.5f), ScaleTo::create(0.5f, 1, 1)));
}

// Hidden 3 s, open for a pause drawn once per eye.
void blink(vel::Sprite& eye) {
  const float open = 0.1f * static_cast<float>(vel::randomInt(1, 5));
  eye.runAction(RepeatForever::create(Sequence::create(vel::Hide::create(), DelayTime::create(3), vel::Show::create(),
                                                       DelayTime::create(open))));
}

}  // namespace

std::unique_ptr<vel::Scene> MainScreen::createScene() { return makeScene<MainScreen>("MainScreen"); }

bool MainScreen::init() {
  ContractOptions options{"MainScreen"};
  options.settingsPanel = false;
  buildContract(options);
  whichVelmiraLevelSelected = -1;

  buildBackground();
  buildTitle();
  buildCharacters();
  buildPlayButton();
  createParticle(*this, "Stars.plist", 1, 0, L::kCentre, -1).setLocalZOrder(50);
  startTimers();

  runStoreReviewSchedule(vel::KeyValueStore::instance());
  return true;
}

void MainScreen::buildBackground() {
  createSprite(*this, "MS_BGwall.png", 1, 1, L::kCentre);
  strips_[0] = &createSprite(*this, "MS_LineBG.png", 1, 1, L::kCentre);
  const float width = strips_[0]->contentSize().width;
  strips_[1] = &createSprite(*this, "MS_LineBG.png", 1, 1, L::kCentre + Vec2(width, 0));
  for (vel::Sprite* s : strips_) s->runAction(RepeatForever::create(vel::MoveBy::create(0.1f, {-10, 0})));
  createSprite(*this, "MS_BGbottom.png", 1, 1, L::kCentre);

  for (size_t i = 0; i < stars_.size(); ++i) {
    vel::Sprite& star = createSprite(*this, "MS_Star.png", 1, 1, L::kStars[i]);
    star.runAction(RepeatForever::create(vel::MoveBy::create(0.1f, {0, -5})));
    // A fresh angle each tenth of a second, so the stars tumble rather than spin.
    star.runAction(RepeatForever::create(Sequence::create(vel::CallFunc::create([&star] {
                                                            const float turn = static_cast<float>(vel::randomInt(-10, 10));
                                                            star.runAction(vel::RotateBy::create(0.1f, turn));
                                                          }),
                                                          DelayTime::create(0.1f))));
    stars_[i] = &star;
  }
}

void MainScreen::buildTitle() {
  for (size_t i = 0; i < titlePieces_.size(); ++i)
    titlePieces_[i] = &createSprite(*this, vel::log::format("MS_Title_%zu.png", i + 1), 1, 1, L::kTitlePieces[i]);
  for (size_t i = 0; i < bgElements_.size(); ++i)
    bgElements_[i] = &createSprite(*this, vel::log::format("MS_BgElements_%zu.png", i + 1), 1, 1, L::kBgElements[i]);

  titleBack_ = &createSprite(*this, "TitleBack.png", 1, 1, L::kTitle);
  title_ = &createSprite(*this, "Title.png", 1, 1, L::kTitle);
  doll_ = &createSprite(*this, "MS_Doll.png", 1, 1, L::kDoll);
  paper_ = &createSprite(*this, "MS_Paper.png", 1, 1, L::kPaper);
  for (vel::Sprite* s : {titleBack_, title_, doll_, paper_}) popIn(*s, 1, 0.2f);
}

void MainScreen::buildCharacters() {
  ch2_ = &createSprite(*this, "MS_CH2.png", 1, 1, L::kCharacter2Start);
  ch1_ = &createSprite(*this, "MS_CH1.png", 1, 1, L::kCharacter1Start);
  ch2_->setAnchorPoint({0.5f, 0});
  ch1_->setAnchorPoint({0.5f, 0});
  ch2_->runAction(Sequence::create(DelayTime::create(1.7f), vel::MoveBy::create(0.3f, {-L::kSlide, 0})));
  ch1_->runAction(Sequence::create(DelayTime::create(1.7f), vel::MoveBy::create(0.3f, {L::kSlide, 0})));
  blink(createSprite(*ch1_, "MS_CH1eyeB.png", 1, 1, L::kEye1));
  blink(createSprite(*ch2_, "MS_CH2eyeB.png", 1, 1, L::kEye2));
}

void MainScreen::buildPlayButton() {
  vel::Sprite& wingRight = createSprite(*this, "MG_Wing.png", 1, 1, L::kWingRight);
  vel::Sprite& wingLeft = createSprite(*this, "MG_Wing.png", 1, 1, L::kWingLeft);
  vel::Sprite& smallRight = createSprite(*this, "MS_SmallWing.png", 1, 1, L::kSmallWingRight);
  vel::Sprite& smallLeft = createSprite(*this, "MS_SmallWing.png", 1, 1, L::kSmallWingLeft);
  // The second of each pair is the mirror image, hinged on its right edge.
  wingRight.setAnchorPoint({0, 0.5f});
  smallRight.setAnchorPoint({0, 0.5f});
  wingLeft.setAnchorPoint({1, 0.5f});
  smallLeft.setAnchorPoint({1, 0.5f});
  wingLeft.setFlippedX(true);
  smallLeft.setFlippedX(true);
  wingRight.runAction(flap());
  wingLeft.runAction(flap());
  vel::Sprite& heart = createSprite(*this, "MS_Heart.png", 1, 1, L::kHeart);
  vel::Sprite& playBack = createSprite(*this, "MS_PlayBtnBG2.png", 1, 1, L::kPlayBack);

  riseInto(wingRight, L::kWingRight);
  riseInto(wingLeft, L::kWingLeft);
  riseInto(smallRight, L::kSmallWingRight);
  riseInto(smallLeft, L::kSmallWingLeft);
  riseInto(heart, L::kHeart);
  riseInto(playBack, L::kPlayBack);

  playBtn_ = &createSprite(*this, "MS_PlayBtn.png", 1, 1, L::kPlay);
  popIn(*playBtn_, 5, 0.1f);
}

void MainScreen::startTimers() {
  scheduleOnce([](float) { TextToSpeechController::text_To_Speech(VEL_TEXT("Velmira")); }, 1.5f, "speakName");
  scheduleOnce(
      [this](float) {
        ch1_->runAction(breathe());
        ch2_->runAction(breathe());
      },
      0.4f, "breathe");
  schedule([this](float) { BgElementsAnim(); }, 2, "BgElementsAnim");
  schedule([this](float) { TitleElementsAnim(); }, 6, "TitleElementsAnim");
  scheduleOnce([this](float) { PlayBtnAnim(); }, 6, "PlayBtnAnim");
}

void MainScreen::onKeyReleased(vel::KeyCode key) {
  // The contract keeps keys away while the pop-up is open, so a second press opens nothing.
  if (key == vel::KeyCode::Back) addChild(ExitPopUp::create(), 100);
}

void MainScreen::onTouchBegan(const std::vector<LayerTouch>& touches) {
  if (leaving_) return;
  for (const LayerTouch& t : touches) {
    if (BoBx(*playBtn_, t.point)) {
      pressPlay();
      return;
    }
  }
}
