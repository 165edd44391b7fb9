// The exit pop-up: reports, answers, what the scene below sees, and quitting on the main screen.
#include "furniture/exit_pop_up.h"

#include "engine/nodes/sprite.h"
#include "furniture/settings_panel.h"
#include "tests/furniture/furniture_fixture.h"

namespace furniture_test {
namespace {

class ExitPopUpTest : public FurnitureTest {
 protected:
  // A game with the pop-up opened by the back button; its buttons have popped in.
  ExitPopUp& openInGame() {
    whichVelmiraLevelSelected = 17;
    startLevel();
    tap(kBack);
    // Yes takes 0.5 s to pop in and No starts half a second after it, so both are at full size
    // after 1 s.
    run(1.1);
    ExitPopUp* popUp = level().panel().exitPopUp();
    EXPECT_NE(popUp, nullptr);
    return *popUp;
  }
};

TEST_F(ExitPopUpTest, OpeningReportsOnceSetsRectadsAndPopsTheButtons) {
  whichVelmiraLevelSelected = 17;
  startLevel();
  director().setInputEnabled(true);
  tap(kBack);
  ExitPopUp* popUp = level().panel().exitPopUp();
  ASSERT_NE(popUp, nullptr);
  EXPECT_TRUE(isExitShow);
  EXPECT_TRUE(vel::KeyValueStore::instance().getBool("rectads"));
  // This opens the store file afresh, so it passes only if the flag was saved and not just set in
  // memory.
  EXPECT_TRUE(rectadsOnDisk());
  EXPECT_EQ(hostCalls("sendLevelCompleteStatus", "btnBack"), 1);
  EXPECT_EQ(popUp->yesButton().fileName(), "EPU_Yes.png");
  EXPECT_EQ(popUp->yesButton().position(), vel::Vec2(247, 214));
  EXPECT_EQ(popUp->noButton().position(), vel::Vec2(518, 214));
  // The tap took two frames, so Yes has barely begun to grow and No is still waiting.
  EXPECT_LT(popUp->yesButton().scale(), 0.3f);
  EXPECT_FLOAT_EQ(popUp->noButton().scale(), 0);
  run(0.5);
  EXPECT_FLOAT_EQ(popUp->yesButton().scale(), 1) << "popped in 0.5 s";
  EXPECT_LT(popUp->noButton().scale(), 0.3f) << "the no button half a second later";
  run(0.55);
  EXPECT_FLOAT_EQ(popUp->noButton().scale(), 1);
  // The waits add up to 2.1 s, just past the start of the pulse, which takes Yes below full size
  // again.
  run(1.05);
  EXPECT_LT(popUp->yesButton().scale(), 1) << "idle pulse from 2 s";
  EXPECT_EQ(hostCalls("sendLevelCompleteStatus", "btnBack"), 1);
}

TEST_F(ExitPopUpTest, NoLeavesTheGameAsItWasWithInputOn) {
  ExitPopUp& popUp = openInGame();
  TestLevel& game = level();
  tap({384, 900});  // on the pop-up but on no button
  EXPECT_TRUE(game.began.empty()) << "the scene below ignores touches";
  EXPECT_EQ(level().panel().exitPopUp(), &popUp);
  const size_t soundsBefore = sounds.size();

  // The pop-up closes during this tap, so the count is taken first to show that the game is not
  // handed the end of a touch it never saw begin.
  const size_t endedBefore = game.ended.size();
  tap(kNo);
  EXPECT_EQ(game.ended.size(), endedBefore) << "the answering touch stays with the pop-up";
  EXPECT_EQ(level().panel().exitPopUp(), nullptr);
  EXPECT_FALSE(isExitShow);
  EXPECT_TRUE(director().isInputEnabled());
  EXPECT_EQ(hostCalls("sendLevelCompleteStatus", "ExitN"), 1);
  EXPECT_EQ(hostCalls("sendLevelCompleteStatus", "ExitY"), 0);
  ASSERT_EQ(sounds.size(), soundsBefore + 1);
  EXPECT_EQ(sounds.back().file, "button_tap_1.mp3");
  // Longer than the half second Yes needs to change the scene, so a change wrongly started by No
  // would show here.
  run(1);
  EXPECT_EQ(sceneName(), "TestLevel");
  // The same layer object is still running, so the level was not rebuilt.
  EXPECT_EQ(&level(), &game);
  tap({384, 900});
  EXPECT_EQ(game.began.size(), 1u) << "touches reach the game again";
  tap(kBack);
  EXPECT_NE(level().panel().exitPopUp(), nullptr) << "and the back button opens it again";
}

TEST_F(ExitPopUpTest, YesInAGameLeadsToTheLevelScreenHalfASecondLater) {
  ExitPopUp& popUp = openInGame();
  tap(kYes);
  EXPECT_EQ(hostCalls("sendLevelCompleteStatus", "ExitY"), 1);
  EXPECT_EQ(sounds.back().file, "button_tap_1.mp3");
  EXPECT_GT(popUp.yesButton().numberOfRunningActions(), 0u);
  EXPECT_TRUE(rectadsOnDisk());
  // The change is due at 0.5 s: at 0.45 s the old scene still runs with isExitShow set, and at
  // 0.55 s both have changed.
  run(0.45);
  EXPECT_EQ(sceneName(), "TestLevel");
  EXPECT_TRUE(isExitShow);
  run(0.1);
  EXPECT_EQ(sceneName(), "LevelScreen");
  EXPECT_FALSE(isExitShow);
  EXPECT_FALSE(director().shouldQuit());
}

TEST_F(ExitPopUpTest, YesOnTheMainScreenQuitsAtOnce) {
  whichVelmiraLevelSelected = -1;
  TestLevel::Setup main;
  main.contract = {.screenName = "MainScreen", .settingsPanel = false};
  main.backKeyOpensExit = true;
  startLevel(main);
  backKey();
  backKey();
  int popUps = 0;
  // This setup has no settings panel to ask for the pop-up, so it is looked for among the layer's
  // children.
  for (const auto& c : level().children()) popUps += dynamic_cast<ExitPopUp*>(c.get()) != nullptr;
  EXPECT_EQ(popUps, 1) << "the second back key finds the pop-up open";
  run(1.1);
  // Press and release are sent apart to show that the answer comes on release.
  down(kYes);
  EXPECT_FALSE(director().shouldQuit());
  up(kYes);
  EXPECT_TRUE(director().shouldQuit());
  EXPECT_EQ(hostCalls("sendLevelCompleteStatus", "ExitY"), 1);
  run(1);
  EXPECT_EQ(sceneName(), "TestLevel") << "no level screen";
}

TEST_F(ExitPopUpTest, YesWinsWhereBothButtonsCouldBeHit) {
  ExitPopUp& popUp = openInGame();
  // No now lies exactly on Yes and both are at full size, so the order in which they are tried
  // decides.
  popUp.noButton().setPosition(popUp.yesButton().position());
  tap(kYes);
  EXPECT_EQ(hostCalls("sendLevelCompleteStatus", "ExitY"), 1);
  EXPECT_EQ(hostCalls("sendLevelCompleteStatus", "ExitN"), 0);
}

}  // namespace
}  // namespace furniture_test
