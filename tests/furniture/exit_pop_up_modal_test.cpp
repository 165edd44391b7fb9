// The exit pop-up above everything: widgets below never take its answers, held fingers end
// when it opens, it answers once, and the scene's own scene changes wait for its answer.
#include <memory>

#include "engine/core/actions.h"
#include "engine/widgets/button.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/text_field.h"
#include "furniture/exit_pop_up.h"
#include "furniture/settings_panel.h"
#include "tests/furniture/furniture_fixture.h"

namespace furniture_test {
namespace {

class ExitPopUpModalTest : public FurnitureTest {
 protected:
  void SetUp() override {
    FurnitureTest::SetUp();
    whichVelmiraLevelSelected = 17;
    startLevel();
  }
  void openPopUp() {
    backKey();
    run(1.1);  // both answers have popped in
    ASSERT_NE(level().panel().exitPopUp(), nullptr);
  }
  // A scroll view over the whole screen with a button under Yes, as the level list has.
  void coverWithWidgets() {
    auto scroll = vel::ScrollView::create({768, 1366}, vel::ScrollDirection::Vertical);
    scroll->setInnerContainerSize({768, 3000});
    scroll_ = &level().addChild(std::move(scroll), 50);
    auto button = vel::Button::create("EPU_Yes.png");
    button->setPosition(kYes);
    button->setTouchCallback([this](vel::Button&, vel::TouchEventType) { ++buttonEvents_; });
    scroll_->container().addChild(std::move(button));
    auto field = vel::TextField::create("name", "", 40);
    field->setPosition({384, 700});
    field_ = &level().addChild(std::move(field), 60);
    field_->setFocused(true);
  }

  vel::ScrollView* scroll_ = nullptr;
  vel::TextField* field_ = nullptr;
  int buttonEvents_ = 0;
};

TEST_F(ExitPopUpModalTest, AnswersReachThePopUpOverScrollViewsButtonsAndTextFields) {
  coverWithWidgets();
  openPopUp();
  const vel::Vec2 before = scroll_->container().position();
  // A drag that would scroll the list, then typing.
  down({384, 600});
  vel::TouchPoint moved{0, {384, 900}};
  director().touchesMoved({&moved, 1});
  step();
  up({384, 900});
  director().textInput("abc");
  step();
  EXPECT_EQ(scroll_->container().position(), before);
  EXPECT_EQ(field_->string(), "");
  EXPECT_EQ(buttonEvents_, 0);

  tap(kYes);
  EXPECT_EQ(buttonEvents_, 0) << "the button under Yes heard nothing";
  EXPECT_EQ(hostCalls("sendLevelCompleteStatus", "ExitY"), 1);
  run(0.6);
  EXPECT_EQ(sceneName(), "LevelScreen");
}

TEST_F(ExitPopUpModalTest, FingersHeldWhenItOpensEndInTheSceneAndNoLeavesNothingHeld) {
  TestLevel& game = level();
  down({300, 600}, 3);
  ASSERT_EQ(game.began.size(), 1u);
  openPopUp();
  ASSERT_EQ(game.ended.size(), 1u) << "the held finger ends when the pop-up opens";
  EXPECT_EQ(game.ended[0][0].id, 3);
  up({300, 600}, 3);  // lifting it later reaches nobody
  EXPECT_EQ(game.ended.size(), 1u);
  tap(kNo);
  EXPECT_EQ(game.ended.size(), 1u);
  tap({384, 900});
  EXPECT_EQ(game.began.size(), 2u) << "and the game hears new fingers after No";
}

TEST_F(ExitPopUpModalTest, ItAnswersOnce) {
  openPopUp();
  tap(kYes);
  tap(kNo);
  tap(kYes);
  EXPECT_EQ(hostCalls("sendLevelCompleteStatus", "ExitY"), 1);
  EXPECT_EQ(hostCalls("sendLevelCompleteStatus", "ExitN"), 0);
  EXPECT_EQ(soundCount("button_tap_1.mp3"), 1) << "one answer, one sound";
  run(0.6);
  EXPECT_EQ(sceneName(), "LevelScreen");
}

// A game timer switching input off while the pop-up is open (a match, a jump) cannot lock it.
TEST_F(ExitPopUpModalTest, InputSwitchesMeanwhileWaitForItToClose) {
  openPopUp();
  level().scheduleOnce([](float) { director().setInputEnabled(false); }, 0.1f, "off");
  run(0.2);
  tap(kNo);
  EXPECT_EQ(hostCalls("sendLevelCompleteStatus", "ExitN"), 1) << "the pop-up still answers";
  EXPECT_FALSE(director().isInputEnabled()) << "and the game's own switch applies after it";
}

// A game restarting itself on a timer while the pop-up is open.
TEST_F(ExitPopUpModalTest, SceneChangesWaitWhileItIsOpenYesDropsThemNoLetsThemGo) {
  auto restartSoon = [this] {
    level().runAction(vel::Sequence::create(
        vel::DelayTime::create(0.2f), vel::CallFunc::create([] { director().replaceScene(namedScene("Restarted")); })));
  };
  restartSoon();
  openPopUp();
  EXPECT_EQ(sceneName(), "TestLevel") << "the restart waits for the answer";
  tap(kNo);
  step();
  EXPECT_EQ(sceneName(), "Restarted");

  startLevel();
  restartSoon();
  openPopUp();
  tap(kYes);
  run(0.6);
  EXPECT_EQ(sceneName(), "LevelScreen") << "Yes always leads to the level screen";
  run(1);
  EXPECT_EQ(sceneName(), "LevelScreen");
}

// A game's restart falls due behind the pop-up: nothing of the new scene may exist, reach the host
// or the store before No; Yes drops it without building it.
TEST_F(ExitPopUpModalTest, AHeldRestartIsBuiltOnlyAfterNo) {
  for (bool answerNo : {true, false}) {
    SCOPED_TRACE(answerNo ? "No" : "Yes");
    startLevel();
    int built = 0;
    level().scheduleOnce(
        [&built](float) {
          TestLevel::replaceWith(
              [&built] {
                ++built;
                return TestLevel::createScene(TestLevel::Setup{ContractOptions{"Restarted"}});
              },
              0.5f);
        },
        0.2f, "restart");
    openPopUp();
    run(0.5);
    EXPECT_EQ(built, 0) << "built behind the pop-up";
    EXPECT_EQ(hostCalls("storeScreenName", "Restarted"), 0);
    EXPECT_TRUE(rectadsOnDisk());
    EXPECT_TRUE(isExitShow);
    tap(answerNo ? kNo : kYes);
    run(1.2);
    if (answerNo) {
      EXPECT_EQ(built, 1);
      EXPECT_EQ(hostCalls("storeScreenName", "Restarted"), 1);
      EXPECT_FALSE(rectadsOnDisk());
    } else {
      EXPECT_EQ(built, 0) << "Yes drops the restart unbuilt";
      EXPECT_EQ(hostCalls("storeScreenName", "Restarted"), 0);
      EXPECT_EQ(sceneName(), "LevelScreen");
    }
    host->clearCalls();
  }
}

}  // namespace
}  // namespace furniture_test
