// The level list: the glide and the return to the last button, the greeting on the first
// showing only, taps through the router, the idle wobbles and the way back to the main screen.
#include "menus/level_screen.h"

#include <algorithm>

#include "engine/widgets/button.h"
#include "engine/widgets/scroll_view.h"
#include "furniture/level_layer.h"
#include "tests/menus/menus_fixture.h"

namespace menus_test {
namespace {

// The smallest game scene: the contract and nothing else.
class StandInLevel : public LevelLayer {
 public:
  bool init() override {
    buildContract("StandInLevel");
    return true;
  }
};

constexpr vel::Vec2 kViewOrigin{0, 150};  // the list's bottom-left corner with no padding

class LevelScreenTest : public MenusTest {
 protected:
  LevelScreen& screen() { return layer<LevelScreen>(); }
  // Where button `entry` is on the screen now.
  vel::Vec2 onScreen(int entry) {
    return kViewOrigin + screen().scrollView().container().position() + LevelScreen::buttonPosition(entry);
  }
  int busyButtons() {
    int n = 0;
    for (int k = 1; k <= MaxLevels; ++k) n += LevelScreen::isBusy(*screen().button(k));
    return n;
  }
};

TEST_F(LevelScreenTest, CreationResetsGameStateStopsTheLeftLoopAndGlidesToTheTop) {
  petcare_page_no = 4;
  petcare_previous_page = 3;
  is1v1 = false;
  is_PetCare_first_time = false;
  soundId = vel::AudioEngine::instance().playEffect("loop.mp3", true);
  whichVelmiraLevelSelected = 7;
  start(LevelScreen::createScene());

  EXPECT_EQ(hostCalls("storeScreenName", "LevelScreen"), 1);
  EXPECT_EQ(whichVelmiraLevelSelected, 0);
  EXPECT_EQ(stopped, std::vector<int>{soundId});
  EXPECT_EQ(petcare_page_no, 0);
  EXPECT_EQ(petcare_previous_page, 1);
  EXPECT_TRUE(is1v1);
  EXPECT_TRUE(is_PetCare_first_time);
  EXPECT_EQ(isHintShow, 1);

  vel::ScrollView& list = screen().scrollView();
  // The list's top stays 140 below the window's; it shows down to 26 above the window's bottom.
  EXPECT_EQ(list.viewSize(), vel::Size(768, 1200));
  EXPECT_EQ(list.position(), vel::Vec2(0, 26));
  EXPECT_FLOAT_EQ(list.percentVertical(), 100);  // starts at the bottom
  runTo(1.1);
  EXPECT_NEAR(list.percentVertical(), 50, 1);  // linear glide
  runTo(2.15);
  EXPECT_NEAR(list.percentVertical(), 0, 0.01);
  runTo(6);
  EXPECT_NEAR(list.percentVertical(), 0, 0.01);  // nothing chosen yet: it stays at the top
}

TEST_F(LevelScreenTest, TallWindowListFillsAllButTheMargins) {
  YSpaceToPadding = 100;
  start(LevelScreen::createScene());
  vel::ScrollView& list = screen().scrollView();
  EXPECT_EQ(list.viewSize(), vel::Size(768, 1400));
  EXPECT_EQ(list.position(), vel::Vec2(0, -74));  // 26 above the visible bottom at -100
}

// At the top of the list the fifth row is cut across its middle by the view's bottom edge, and
// every button is where the list of 2900 units above a 150-unit margin puts it.
TEST_F(LevelScreenTest, FirstViewEndsAcrossTheFifthRowWithButtonsInTheirPlaces) {
  start(LevelScreen::createScene());
  vel::ScrollView& list = screen().scrollView();
  for (double t : {0.0, 1.1, 2.15}) {
    runTo(t);
    for (int entry : {1, 13, 29}) {
      vel::Button* b = screen().button(entry);
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(list.position() + list.container().position() + b->position(), onScreen(entry)) << entry << " at " << t;
    }
  }
  EXPECT_NEAR(onScreen(1).y, 150 + 1076 - 120, 0.01);  // 2780 of 2900: 120 below the top
  EXPECT_NEAR(onScreen(13).y, 26, 0.01);               // row 5's middle on the view's bottom edge
  EXPECT_NEAR(onScreen(10).y, 26 + 270, 0.01);         // row 4 wholly inside
}

TEST_F(LevelScreenTest, GreetingOnTheFirstShowingOnly) {
  start(LevelScreen::createScene());
  runTo(0.45);
  EXPECT_EQ(hostCalls("PlayTextToSpeech"), 0);
  runTo(0.55);
  EXPECT_EQ(hostCalls("PlayTextToSpeech", "Select A Level"), 1);
  EXPECT_FALSE(isGameStart);

  // Back to the main screen and through its play button to a second showing.
  backKey();
  run(0.6);
  ASSERT_EQ(sceneName(), "MainScreen");
  run(5.5);
  tap(kPlay);
  run(1);
  ASSERT_EQ(sceneName(), "LevelScreen");
  run(2);
  EXPECT_EQ(hostCalls("PlayTextToSpeech", "Select A Level"), 1);
}

TEST_F(LevelScreenTest, BackKeyLeadsToTheMainScreenAfterHalfASecond) {
  start(LevelScreen::createScene());
  step();
  backKey();
  const double pressed = director().totalTime();
  runTo(pressed + 0.45);
  EXPECT_EQ(sceneName(), "LevelScreen");
  runTo(pressed + 0.55);
  EXPECT_EQ(sceneName(), "MainScreen");
  EXPECT_EQ(director().transition(), nullptr);
  EXPECT_EQ(whichVelmiraLevelSelected, -1);
}

TEST_F(LevelScreenTest, ReturningFromALevelScrollsBackToItsButtonAfterTheGlide) {
  LevelRouter::set({23, "StandInLevel", [] { return LevelLayer::makeScene<StandInLevel>("StandInLevel"); }});
  start(LevelScreen::createScene());
  step();
  tap(onScreen(23));  // near the bottom of the list, shown before the glide starts
  EXPECT_EQ(soundCount("button_tap_2.mp3"), 1);
  EXPECT_EQ(LevelScreenSelectedIndex, 23);
  EXPECT_EQ(whichVelmiraLevelSelected, 23);
  run(0.3 + 0.35);
  ASSERT_EQ(sceneName(), "StandInLevel");
  EXPECT_EQ(hostCalls("showInterstitial"), 1);

  // The level's exit pop-up: yes leads back to the list.
  backKey();
  run(0.6);
  tap(kYes);
  for (int i = 0; i < 40 && sceneName() != "LevelScreen"; ++i) step();
  ASSERT_EQ(sceneName(), "LevelScreen");
  const double shown = director().totalTime();
  vel::ScrollView& list = screen().scrollView();
  const float target = 100 - LevelScreen::buttonPosition(23).y / LevelScreen::kInnerHeight * 100;

  // First the whole glide to the top, then down to the button.
  float lowest = 100;
  double lowestAt = 0;
  while (director().totalTime() < shown + 3.2) {
    step();
    if (list.percentVertical() < lowest) {
      lowest = list.percentVertical();
      lowestAt = director().totalTime() - shown;
    }
  }
  EXPECT_NEAR(lowest, 0, 0.01);
  EXPECT_NEAR(lowestAt, 2.1, 0.05);
  EXPECT_NEAR(list.percentVertical(), target, 0.01);
  const vel::Vec2 at = onScreen(23);
  EXPECT_GT(at.y, kViewOrigin.y);
  EXPECT_LT(at.y, 150 + 1076);
}

// A level tap and the back key's return to the main screen: the first one wins.
TEST_F(LevelScreenTest, ALevelTapAndBackExcludeEachOther) {
  LevelRouter::set({23, "StandInLevel", [] { return LevelLayer::makeScene<StandInLevel>("StandInLevel"); }});
  start(LevelScreen::createScene());
  step();
  backKey();
  tap(onScreen(23));
  run(1.5);
  EXPECT_EQ(sceneName(), "MainScreen");
  EXPECT_EQ(soundCount("button_tap_2.mp3"), 0);

  start(LevelScreen::createScene());
  step();
  tap(onScreen(23));
  backKey();
  run(1.5);
  EXPECT_EQ(sceneName(), "StandInLevel");
  EXPECT_EQ(hostCalls("sendLevelCompleteStatus", "btnBack"), 0) << "no pop-up on the way in";
}

struct DeadButton {
  int entry;
  bool asksForAnAdvert;
};

class DeadButtonTest : public LevelScreenTest, public ::testing::WithParamInterface<DeadButton> {};

TEST_P(DeadButtonTest, WobblesAndSoundsButStartsNothing) {
  const DeadButton c = GetParam();
  LevelRouter::set({c.entry, "", {}});  // a level without its game yet
  start(LevelScreen::createScene());
  step();
  vel::Scene* list = director().runningScene();
  vel::Button& b = *screen().button(c.entry);
  ASSERT_FALSE(LevelScreen::isBusy(b));
  tap(onScreen(c.entry));
  EXPECT_EQ(soundCount("button_tap_2.mp3"), 1);
  EXPECT_EQ(whichVelmiraLevelSelected, c.entry);
  EXPECT_EQ(LevelScreenSelectedIndex, c.entry);
  run(0.1);
  EXPECT_NE(b.scaleX(), 1);  // the jelly squash
  EXPECT_NE(b.scaleX(), b.scaleY());

  run(1);
  EXPECT_EQ(director().runningScene(), list);
  EXPECT_EQ(director().transition(), nullptr);
  EXPECT_FALSE(director().hasPendingScene());
  EXPECT_EQ(hostCalls("showInterstitial"), c.asksForAnAdvert ? 1 : 0);

  // Still the level screen: back leads to the main screen, not to a pop-up.
  backKey();
  run(0.6);
  EXPECT_EQ(sceneName(), "MainScreen");
}

INSTANTIATE_TEST_SUITE_P(Entries, DeadButtonTest,
                         ::testing::Values(DeadButton{29, false}, DeadButton{25, true}),
                         [](const ::testing::TestParamInfo<DeadButton>& p) { return "Button" + std::to_string(p.param.entry); });

TEST_F(LevelScreenTest, IdleButtonsWobbleOneAtATimeUnderTheBusyMarker) {
  start(LevelScreen::createScene());
  runTo(0.45);
  EXPECT_EQ(busyButtons(), 0);
  for (int tick = 1; tick <= 20; ++tick) {
    runTo(0.5 * tick + 0.05);
    // A marker lasts 1 s and each 0.5 s tick adds at most one.
    EXPECT_LE(busyButtons(), 2) << "tick " << tick;
    if (tick == 1) {
      ASSERT_EQ(busyButtons(), 1);
      for (int k = 1; k <= MaxLevels; ++k)
        if (LevelScreen::isBusy(*screen().button(k))) {
          EXPECT_GE(screen().button(k)->numberOfRunningActions(), 2u);  // marker and animation
        }
    }
  }
  runTo(20);
  // With no more ticks the markers run out.
  screen().unschedule("AnimateBtns");
  run(1.05);
  EXPECT_EQ(busyButtons(), 0);
}

}  // namespace
}  // namespace menus_test
