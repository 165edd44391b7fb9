// The settings panel: progress bar and its celebrations, timed sounds, back button and key.
#include "furniture/settings_panel.h"

#include <set>

#include "engine/nodes/progress_bar.h"
#include "engine/nodes/sprite.h"
#include "engine/widgets/button.h"
#include "furniture/exit_pop_up.h"
#include "tests/furniture/furniture_fixture.h"

namespace furniture_test {
namespace {

// Drives the settings panel of a running level through its progress value, timed sounds, back
// button and back key, and reads the results from its nodes and from the fixture's sound and host
// records. Celebrations start from a periodic tick rather than from setProgressValue itself, so
// the tests must run frames after setting a value. What back does depends on
// whichVelmiraLevelSelected: 17 stands for being in a game and opens the pop-up, 0 for the level
// screen and leads to the main screen.
class SettingPenalTest : public FurnitureTest {
 protected:
  setting_penal& panel() { return level().panel(); }
  // Steps frame by frame until pred holds; false after `seconds`.
  template <class F>
  bool stepUntil(F pred, double seconds = 1) {
    for (int i = 0; i < seconds * 60; ++i) {
      if (pred()) return true;
      step();
    }
    // Checks once more, because the loop ends with a step whose result has not been looked at.
    return pred();
  }
  int popUps() {
    int n = 0;
    for (const auto& c : panel().children()) n += dynamic_cast<ExitPopUp*>(c.get()) != nullptr;
    return n;
  }
};

TEST_F(SettingPenalTest, LayoutInTheTopLeftCornerWithTheBarHiddenAbove) {
  XSpaceToPadding = 30;
  YSpaceToPadding = 60;
  startLevel();
  vel::Button& back = panel().backButton();
  EXPECT_EQ(back.normalImage(), "UI_Back.png");
  EXPECT_EQ(back.pressedImage(), "UI_Back.png");
  // With these paddings the button sits at x = 25 and y = 1371.
  EXPECT_EQ(back.position(), vel::Vec2(50 - 30 + 5, 60 + 1366 - 50 - 5));
  EXPECT_EQ(panel().shownBarPosition(), vel::Vec2(384, back.position().y));
  EXPECT_EQ(panel().barBack().position(), panel().shownBarPosition() + vel::Vec2(0, 200));
  EXPECT_FLOAT_EQ(panel().getProgressValue(), 0);
  EXPECT_FALSE(isExitShow);
}

TEST_F(SettingPenalTest, ProgressAbove100IsKeptAs100AndTheMarkerRidesTheFill) {
  startLevel();
  panel().setProgressValue(150);
  EXPECT_FLOAT_EQ(panel().getProgressValue(), 100);
  panel().setProgressValue(25);
  run(0.2);
  const float width = panel().barFill().contentSize().width;
  EXPECT_FLOAT_EQ(width, 380);
  // A quarter of the 380 wide fill puts the marker at x = 95.
  EXPECT_EQ(panel().progressMarker().position(), vel::Vec2(width / 4, 27));
}

TEST_F(SettingPenalTest, BarSlidesInAndOut) {
  startLevel();
  panel().ShowProgressBar();
  // Slightly more than a second, so the slide has ended when the exact position is compared.
  run(1.05);
  EXPECT_EQ(panel().barBack().position(), panel().shownBarPosition());
  panel().HideProgressBar();
  run(1.05);
  EXPECT_EQ(panel().barBack().position(), panel().shownBarPosition() + vel::Vec2(0, 200));
}

TEST_F(SettingPenalTest, HalfCelebrationRunsOnceUntilTheBarIsShownAgain) {
  startLevel();
  vel::Sprite& marker = panel().progressMarker();
  panel().setProgressValue(60);
  run(0.6);
  EXPECT_NEAR(marker.scale(), 1.25f, 0.05f) << "grew for the half-way mark";
  run(3);
  EXPECT_EQ(marker.numberOfRunningActions(), 0u);
  EXPECT_FLOAT_EQ(marker.scale(), 1);
  EXPECT_NEAR(marker.rotation(), 0, 1e-3);

  // The value stays at 60 and the bar was not shown again, so the half-way mark is still taken as
  // celebrated.
  panel().setProgressValue(60);
  run(1);
  EXPECT_EQ(marker.numberOfRunningActions(), 0u) << "already celebrated";

  // Showing the bar resets the celebration marks. The value is still 60, so the next tick
  // celebrates without another setProgressValue.
  panel().ShowProgressBar();
  run(0.3);
  EXPECT_EQ(marker.numberOfRunningActions(), 1u) << "showing the bar lets it celebrate again";
}

TEST_F(SettingPenalTest, JumpToFullGivesHalfOnOneTickAndFullOnTheNext) {
  startLevel();
  panel().ShowProgressBar();
  // Lets the slide-in finish first; otherwise its action would still be counted on the bar below.
  run(1.5);
  const vel::Vec2 shown = panel().shownBarPosition();
  panel().setProgressValue(100);
  ASSERT_TRUE(stepUntil([&] { return panel().halfCelebrated(); }, 0.2));
  EXPECT_FALSE(panel().fullCelebrated());
  // The half-way celebration animates the marker and leaves the bar alone.
  EXPECT_EQ(panel().barBack().numberOfRunningActions(), 0u);
  // Ticks are six frames apart: after five frames the full mark is still unset, and the sixth sets
  // it.
  step(5);
  EXPECT_FALSE(panel().fullCelebrated()) << "not within the same tick";
  step();
  EXPECT_TRUE(panel().fullCelebrated());
  run(0.3);
  // The full celebration moves the bar itself, 50 down and up to 1.1 times its size, then back to
  // where it was shown.
  EXPECT_NEAR(panel().barBack().position().y, shown.y - 50, 0.01);
  EXPECT_NEAR(panel().barBack().scale(), 1.1f, 1e-4);
  run(1.5);
  EXPECT_NEAR(panel().barBack().position().y, shown.y, 0.01);
  EXPECT_NEAR(panel().barBack().scale(), 1, 1e-4);

  panel().ShowProgressBar();
  run(0.2);
  EXPECT_TRUE(panel().halfCelebrated());
  // The value is still 100, so the next tick, six frames on, celebrates the full mark again.
  step(6);
  EXPECT_TRUE(panel().fullCelebrated()) << "both again after ShowProgressBar";
}

TEST_F(SettingPenalTest, TimedSoundPlaysOnceUntilItsTimeIsUp) {
  startLevel();
  panel().PlaySound("hair_dryer.mp3", 2.0);
  ASSERT_EQ(sounds.size(), 1u);
  const int id = sounds[0].id;
  EXPECT_EQ(soundId, id);
  run(1.9);
  // At 1.9 s the first sound still has 0.1 s left, so this call is dropped and starts nothing.
  panel().PlaySound("hair_dryer.mp3", 2.0);
  EXPECT_EQ(soundCount("hair_dryer.mp3"), 1);
  EXPECT_TRUE(stopped.empty());
  // Brings the total to 2.1 s, past the two seconds asked for, so the panel stops the sound by its
  // id.
  run(0.2);
  EXPECT_EQ(stopped, std::vector<int>{id});
  EXPECT_FALSE(panel().isTimedSoundPlaying());
  panel().PlaySound("hair_dryer.mp3", 2.0);
  EXPECT_EQ(soundCount("hair_dryer.mp3"), 2);

  // Stopping clears the mark at once.
  const int second = sounds.back().id;
  panel().stopSound();
  EXPECT_EQ(stopped.back(), second);
  // Plays only because stopSound cleared the mark; with the mark still set, this call would be
  // dropped as well.
  panel().PlaySound("shower.mp3", 2.0);
  EXPECT_EQ(soundCount("shower.mp3"), 1);
  panel().stopAllSound();
  panel().PlaySound("shower.mp3", 2.0);
  EXPECT_EQ(soundCount("shower.mp3"), 2);
}

TEST_F(SettingPenalTest, StockSounds) {
  startLevel();
  setting_penal::PlaySound("a.mp3", true);
  EXPECT_EQ(soundId, sounds.back().id);
  setting_penal::TapSound();
  EXPECT_EQ(sounds.back().file, "button_tap_5.mp3");
  // The variants are drawn at random; forty rounds make it very unlikely that one of them never
  // comes up.
  for (int i = 0; i < 40; ++i) {
    setting_penal::ToolPickSound();
    setting_penal::ToolDropSound();
  }
  std::set<std::string> files;
  for (const auto& s : sounds) files.insert(s.file);
  for (const char* f : {"pick_up_tool_1.mp3", "pick_up_tool_2.mp3", "tool_back_to_place_1.mp3",
                        "tool_back_to_place_2.mp3", "tool_back_to_place_3.mp3"})
    EXPECT_TRUE(files.count(f)) << f;
  // Two pick-up sounds, three drop sounds, the tap and a.mp3.
  EXPECT_EQ(files.size(), 7u);
}

TEST_F(SettingPenalTest, BackButtonInAGameOpensThePopUpOnTouchEnded) {
  whichVelmiraLevelSelected = 17;
  startLevel();
  down(kBack);
  EXPECT_EQ(popUps(), 0) << "nothing until the finger comes up";
  up(kBack);
  EXPECT_EQ(popUps(), 1);
  EXPECT_EQ(panel().exitPopUp()->localZOrder(), 100);
  EXPECT_EQ(soundCount("button_tap_1.mp3"), 1);
  EXPECT_GT(panel().backButton().numberOfRunningActions(), 0u) << "the wobble";
  EXPECT_TRUE(isExitShow);

  tap(kBack);
  backKey();
  run(1);
  EXPECT_EQ(popUps(), 1) << "back does nothing while the pop-up is open";
  EXPECT_EQ(soundCount("button_tap_1.mp3"), 1);
  // One report in all: the second tap and the key added none.
  EXPECT_EQ(hostCalls("sendLevelCompleteStatus", "btnBack"), 1);
}

TEST_F(SettingPenalTest, BackKeyInAGameOpensThePopUpOnRelease) {
  whichVelmiraLevelSelected = 17;
  startLevel();
  director().keyPressed(vel::KeyCode::Back);
  step();
  EXPECT_EQ(popUps(), 0);
  director().keyReleased(vel::KeyCode::Back);
  step();
  EXPECT_EQ(popUps(), 1);
  EXPECT_TRUE(sounds.empty()) << "the key makes no sound";
}

TEST_F(SettingPenalTest, BackOnTheLevelScreenGoesToTheMainScreenHalfASecondLater) {
  for (bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "key" : "button");
    // Each pass needs a new level, because the one before ended on the main screen.
    director().replaceScene(TestLevel::createScene());
    step();
    whichVelmiraLevelSelected = 0;
    isExitShow = false;
    if (byKey) backKey();
    else tap(kBack);
    EXPECT_EQ(popUps(), 0);
    run(0.4);
    EXPECT_EQ(sceneName(), "TestLevel");
    // Set during the wait, after back was accepted, so the false seen at the end must come from
    // the scene change.
    isExitShow = true;  // cleared on the way
    run(0.15);
    EXPECT_EQ(sceneName(), "MainScreen");
    EXPECT_FALSE(isExitShow);
  }
}

}  // namespace
}  // namespace furniture_test
