// The title screen: its report, speech and review at creation, the play button's way to the
// level list, the back key's exit pop-up and the endless background.
#include "menus/main_screen.h"

#include <algorithm>
#include <cmath>

#include "engine/nodes/sprite.h"
#include "furniture/exit_pop_up.h"
#include "menus/main_screen_layout.h"
#include "tests/menus/menus_fixture.h"

namespace menus_test {
namespace {

class MainScreenTest : public MenusTest {
 protected:
  MainScreen& screen() { return layer<MainScreen>(); }
  int popUps() {
    int n = 0;
    for (const auto& c : screen().children()) n += dynamic_cast<ExitPopUp*>(c.get()) != nullptr;
    return n;
  }
};

TEST_F(MainScreenTest, CreationReportsItselfSpeaksTheNameAndRunsTheReviewSchedule) {
  store().setInt("FirstHour", 124);
  store().setInt("FirstDate", 99);  // the day before: the first review is due
  whichVelmiraLevelSelected = 0;
  start(MainScreen::createScene());
  EXPECT_EQ(whichVelmiraLevelSelected, -1);
  EXPECT_EQ(hostCalls("storeScreenName", "MainScreen"), 1);
  EXPECT_EQ(hostCalls("requestReview"), 1);
  EXPECT_EQ(store().getInt("1Rew"), 1);

  runTo(1.45);
  EXPECT_EQ(hostCalls("PlayTextToSpeech"), 0);
  runTo(1.55);
  EXPECT_EQ(hostCalls("PlayTextToSpeech", "Velmira"), 1);

  // Another showing the same day: the next request is not due yet.
  director().replaceScene(MainScreen::createScene());
  step();
  EXPECT_EQ(hostCalls("requestReview"), 1);
}

TEST_F(MainScreenTest, PlayButtonFadesToTheLevelScreen) {
  start(MainScreen::createScene());
  runTo(5.4);  // popped in
  const double pressed = director().totalTime();
  tap(kPlay);
  EXPECT_EQ(soundCount("button_tap_5.mp3"), 1);
  tap(kPlay);  // a second tap starts nothing more
  EXPECT_EQ(soundCount("button_tap_5.mp3"), 1);

  runTo(pressed + 0.38);  // the button's own 0.4 s press
  EXPECT_EQ(director().transition(), nullptr);
  EXPECT_EQ(sceneName(), "MainScreen");
  runTo(pressed + 0.45);
  ASSERT_NE(director().transition(), nullptr);
  runTo(pressed + 0.8);
  EXPECT_EQ(director().transition(), nullptr);
  EXPECT_EQ(sceneName(), "LevelScreen");
  EXPECT_EQ(whichVelmiraLevelSelected, 0);
}

TEST_F(MainScreenTest, BackKeyTwiceOpensOnePopUpWhoseYesQuits) {
  start(MainScreen::createScene());
  step();
  backKey();
  backKey();
  EXPECT_EQ(popUps(), 1);
  EXPECT_EQ(hostCalls("sendLevelCompleteStatus", "btnBack"), 1);
  EXPECT_TRUE(isExitShow);

  run(0.6);  // the yes button has popped in
  tap(kYes);
  EXPECT_EQ(hostCalls("sendLevelCompleteStatus", "ExitY"), 1);
  EXPECT_TRUE(director().shouldQuit());
}

// Play, then the back key before the fade starts: the level list is not built (nor reported)
// behind the pop-up; No lets it come.
TEST_F(MainScreenTest, ALevelListDueBehindTheExitPopUpWaitsForNo) {
  start(MainScreen::createScene());
  runTo(5.4);
  tap(kPlay);
  backKey();
  ASSERT_EQ(popUps(), 1);
  run(1);
  EXPECT_EQ(hostCalls("storeScreenName", "LevelScreen"), 0);
  EXPECT_EQ(sceneName(), "MainScreen");
  EXPECT_TRUE(isExitShow);
  tap(kNo);
  run(1);
  EXPECT_EQ(hostCalls("storeScreenName", "LevelScreen"), 1);
  EXPECT_EQ(sceneName(), "LevelScreen");
}

// Play, then the back key while the button still presses: whatever waits behind the pop-up,
// the question asked is the main screen's, and its yes quits.
TEST_F(MainScreenTest, YesQuitsEvenWhenThePlayButtonWasPressedJustBefore) {
  start(MainScreen::createScene());
  runTo(5.4);  // popped in
  tap(kPlay);
  run(0.2);  // the button's own 0.4 s press is still running
  backKey();
  ASSERT_EQ(popUps(), 1);
  run(1.1);
  ASSERT_EQ(popUps(), 1) << "the pop-up is still open";
  tap(kYes);
  EXPECT_EQ(hostCalls("sendLevelCompleteStatus", "ExitY"), 1);
  EXPECT_TRUE(director().shouldQuit()) << "yes on the main screen quits at once";
  run(1);
  EXPECT_NE(sceneName(), "LevelScreen");
}

TEST_F(MainScreenTest, StripsScrollWithoutAGapAndStarsComeBackAtTheTop) {
  namespace L = main_screen_layout;
  start(MainScreen::createScene());
  const float width = screen().strip(0).contentSize().width;
  bool recycled = false;
  for (int second = 0; second < 40; ++second) {
    run(1);
    const float a = screen().strip(0).position().x, b = screen().strip(1).position().x;
    ASSERT_NEAR(std::abs(a - b), width, 0.01f) << "at " << director().totalTime();
    ASSERT_GE(std::min(a, b), -width / 2 - 10);
    for (int i = 0; i < MainScreen::kStarCount; ++i) {
      const vel::Sprite& star = screen().star(i);
      ASSERT_GE(star.position().y, L::kStarBottom - 5);
      ASSERT_EQ(star.position().x, L::kStars[static_cast<size_t>(i)].x);
      recycled = recycled || star.position().y > L::kStars[static_cast<size_t>(i)].y;
    }
  }
  EXPECT_TRUE(recycled);
}

TEST_F(MainScreenTest, CharactersSlideInAndThePlayGroupRisesIntoPlace) {
  namespace L = main_screen_layout;
  start(MainScreen::createScene());
  runTo(2.1);
  EXPECT_NEAR(screen().character(1).position().x, 229, 0.01);
  EXPECT_NEAR(screen().character(2).position().x, 528, 0.01);
  EXPECT_EQ(screen().playButton().scale(), 0);  // not yet popped in
  const auto& kids = screen().children();
  auto heart = std::find_if(kids.begin(), kids.end(), [](const auto& c) { return c->displayFrame() == "MS_Heart.png"; });
  ASSERT_NE(heart, kids.end());
  EXPECT_NEAR((*heart)->position().y, L::kHeart.y - L::kRise, 0.01);  // waits below until 3 s

  runTo(4.5);
  EXPECT_NEAR((*heart)->position().y, L::kHeart.y, 0.01);
  runTo(5.5);
  EXPECT_FLOAT_EQ(screen().playButton().scale(), 1);
}

}  // namespace
}  // namespace menus_test
