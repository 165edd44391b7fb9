#include "menus/loading_screen.h"

#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/nodes/progress_bar.h"
#include "engine/nodes/sprite.h"
#include "menus/main_screen.h"
#include "toolkit/drawable_helpers.h"
#include "furniture/scene_pictures.h"

namespace {

using vel::CallFunc;
using vel::DelayTime;
using vel::RepeatForever;
using vel::Sequence;

}  // namespace

std::unique_ptr<vel::Scene> LoadingScreen::createScene() { return makeScene<LoadingScreen>("LoadingScreen"); }

bool LoadingScreen::init() {
  ContractOptions options;
  options.settingsPanel = false;  // and no screen report
  buildContract(options);
  build();
  // Five fixed seconds: time to make the main screen's pictures. Levels are left to their own
  // button's wait and fade: held through the menus, theirs would only raise the peak.
  preparePictures({"MainScreen"});
  scheduleOnce([](float) { vel::Director::instance().replaceScene(MainScreen::createScene()); }, kSeconds,
               "toMainScreen");
  return true;
}

void LoadingScreen::build() {
  createSprite(*this, "LS_BG.png", 1, 1, {384, 683});

  vel::Sprite& ornament = createSprite(*this, "LS_Rotation_Animation.png", 1, 1, {384, 824});
  ornament.runAction(RepeatForever::create(vel::RotateBy::create(0.1f, 10)));

  createSprite(*this, "LS_Ch1.png", 1, 1, {380, 827});
  vel::Sprite& blink = createSprite(*this, "LS_CH1eyeB.png", 1, 1, {367, 836});
  blink.runAction(RepeatForever::create(Sequence::create(CallFunc::create([&blink] { blink.setScale(0); }),
                                                         DelayTime::create(1),
                                                         CallFunc::create([&blink] { blink.setScale(1); }),
                                                         DelayTime::create(1))));

  vel::Sprite& caption = createSprite(*this, "LS_Loading_0.png", 0.5f, 0.5f, {388, 558});
  caption.runAction(vel::Animate::create(vel::Animation::fromNames(
      {"LS_Loading_0.png", "LS_Loading_1.png", "LS_Loading_2.png", "LS_Loading_3.png"}, 0.8f, vel::Repeat::kForever)));

  createSprite(*this, "LS_Progress_Outside.png", 1, 1, {382, 481});
  auto bar = vel::ProgressBar::create("LS_Progress_Inside.png");
  bar->setBarChangeRate({1, 0});
  bar->setMidpoint({0, 0});
  bar->setPosition(382, 481);
  bar_ = &addChild(std::move(bar), 2);
  bar_->runAction(RepeatForever::create(vel::ProgressFromTo::create(kBarSeconds, 0, 100)));
}
