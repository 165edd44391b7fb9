#include "games/dressup/hair_do_design.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/nodes/progress_bar.h"
#include "engine/nodes/sprite.h"
#include "engine/placeholder/placeholder_images.h"
#include "furniture/exit_pop_up.h"
#include "furniture/hint.h"
#include "furniture/settings_panel.h"
#include "tests/games/game_scene_fixture.h"

namespace {

using vel::Vec2;

class HairDoDesignTest : public scenetest::SceneFixture {
 protected:
  template <class Game>
  void start() {
    whichVelmiraLevelSelected = 2;  // as the level list leaves it
    director().runWithScene(Game::createScene());
    frames(1);
    wait(0.6);  // the comb grows in
  }

  // The running hair design layer, whichever of the five it is.
  static LevelLayer* game() {
    vel::Scene* s = director().runningScene();
    if (!s) return nullptr;
    for (const auto& child : s->children())
      if (auto* l = dynamic_cast<LevelLayer*>(child.get())) return l;
    return nullptr;
  }
  static std::string sceneName() { return game() ? game()->typeName() : std::string(); }
  template <class T = vel::Sprite>
  static T& node(const std::string& name) {
    auto* n = dynamic_cast<T*>(game()->childByName(name));
    EXPECT_NE(n, nullptr) << name;
    return *n;
  }
  static vel::ProgressBar& arrow(int section) { return node<vel::ProgressBar>("arrow" + std::to_string(section)); }
  static vel::Sprite& guide(int section) { return node("guide" + std::to_string(section)); }
  static vel::Sprite& comb() { return node("comb"); }
  static float progress() { return game()->panelIfAny()->getProgressValue(); }

  // Where the finger goes so that the comb tip stands over check point k (0-based) of a section.
  static Vec2 fingerFor(const HairDoPlan& plan, int section, int k, Vec2 nudge = {}) {
    const Vec2 p = plan.sections[static_cast<size_t>(section - 1)].points.at[static_cast<size_t>(k)];
    return guide(section).convertToWorldSpace(p) - HairDoPlay::kTipOffset + nudge;
  }
  void pickUpComb() {
    down(HairDoPlay::kCombHome);
    frames(1);
  }
  // Passes every check point of the offered task in order, the comb held all along.
  void combTask(const HairDoPlan& plan, int task) {
    const int section = plan.tasks[static_cast<size_t>(task - 1)].section;
    for (int k = 0; k < plan.sections[static_cast<size_t>(section - 1)].points.count; ++k) {
      move(fingerFor(plan, section, k));
      frames(2);
    }
  }
  // Plays a whole scene through its plan; checks the bar during each task.
  void playToTheEnd(const HairDoPlan& plan) {
    pickUpComb();
    const int tasks = static_cast<int>(plan.tasks.size());
    for (int t = 1; t <= tasks; ++t) {
      ASSERT_TRUE(guide(plan.tasks[static_cast<size_t>(t - 1)].section).isVisible()) << "task " << t;
      EXPECT_NEAR(progress(), static_cast<float>(t) * plan.progressPerTask, 0.01f) << "task " << t;
      combTask(plan, t);
      wait(1.7);
    }
    EXPECT_FLOAT_EQ(progress(), 100);
    up(comb().position());
    frames(1);
  }
  size_t checkPointLines() const {
    size_t n = 0;
    for (const std::string& line : logs.lines) n += line.rfind("HairDo section", 0) == 0;
    return n;
  }
};

TEST_F(HairDoDesignTest, TheLevelListOpensLevelOneAndOnlyIt) {
  whichVelmiraLevelSelected = 2;
  setting_penal::ReDirectToLevel();
  wait(0.5);
  EXPECT_EQ(sceneName(), "HairDoDesignLevel1");
  EXPECT_EQ(vel::KeyValueStore::instance().getString("CLASSNAME", ""), "HairDesign1");
  int rows = 0;
  for (const LevelRow& row : gameLevels()) rows += row.level == 2;
  EXPECT_EQ(rows, 1);
}

TEST_F(HairDoDesignTest, LevelOnePlaysTaskByTaskToAHundred) {
  start<HairDoDesignLevel1>();
  const HairDoPlan& plan = HairDoDesignLevel1::plan();
  EXPECT_NEAR(progress(), 5.55f, 0.01f);
  EXPECT_FALSE(guide(2).isVisible());
  EXPECT_FALSE(arrow(2).isVisible());
  EXPECT_FLOAT_EQ(arrow(1).percentage(), 100);

  pickUpComb();
  EXPECT_EQ(comb().fileName(), "HDD_HS_1_Comb_use1.png");
  for (int t = 1; t <= 17; ++t) {
    combTask(plan, t);
    if (t == 17) {
      EXPECT_NEAR(progress(), 94.35f, 0.01f);
    }
    wait(1.7);
  }
  EXPECT_FLOAT_EQ(progress(), 100);
  EXPECT_EQ(count("brush_comb_hair.mp3") > 0, true);
  // What stays of the hairdo: steps 4, 7, 10 and 11; the straight series and the others went.
  for (int k = 1; k <= 17; ++k) {
    const vel::Sprite& r = node("result" + std::to_string(k));
    const bool kept = r.fileName() == "HDD_HS_1_HairStep4.png" || r.fileName() == "HDD_HS_1_HairStep7.png" ||
                      r.fileName() == "HDD_HS_1_HairStep10.png" || r.fileName() == "HDD_HS_1_HairStep11.png";
    EXPECT_EQ(r.isVisible(), kept) << r.fileName();
  }
  // The hand moves to the next button; lifting the comb no longer calls it back.
  up(comb().position());
  wait(1.2);
  EXPECT_EQ(game()->hints().hand().position(), HairDoPlay::kNextAt);
  EXPECT_EQ(comb().position(), HairDoPlay::kCombHome);
  // Finished: the comb cannot be taken again.
  pickUpComb();
  EXPECT_EQ(comb().fileName(), "HDD_Comb.png");
}

TEST_F(HairDoDesignTest, CheckPointsCountOnlyInOrderAndOnlyForTheOfferedSection) {
  start<HairDoDesignLevel1>();
  const HairDoPlan& plan = HairDoDesignLevel1::plan();
  pickUpComb();
  // The third point of section 1, well clear of the first two.
  move(fingerFor(plan, 1, 2, {60, 0}));
  frames(2);
  // A point of section 4, which is not offered.
  move(fingerFor(plan, 4, 0));
  frames(2);
  wait(0.7);
  EXPECT_EQ(checkPointLines(), 0u);
  EXPECT_FLOAT_EQ(arrow(1).percentage(), 100);
  EXPECT_EQ(count("brush_comb_hair.mp3"), 0u);

  move(fingerFor(plan, 1, 0));
  frames(2);
  EXPECT_EQ(logCount("HairDo section 1 check point 1 of 3"), 1u);
  EXPECT_EQ(count("brush_comb_hair.mp3"), 1u);
  wait(0.5);
  EXPECT_NEAR(arrow(1).percentage(), 33.33f, 0.01f);
}

TEST_F(HairDoDesignTest, NothingCountsAfterTheLastPointOrWhileTheNextTaskWaits) {
  start<HairDoDesignLevel1>();
  const HairDoPlan& plan = HairDoDesignLevel1::plan();
  pickUpComb();
  combTask(plan, 1);
  EXPECT_EQ(checkPointLines(), 3u);
  // Before the progress check: every point of the section again, and again.
  for (int k = 0; k < 3; ++k) {
    move(fingerFor(plan, 1, k));
    frames(2);
  }
  EXPECT_EQ(checkPointLines(), 3u);
  wait(0.6);  // task 1 is complete; task 2 is offered 0.5 s later, 50 higher
  EXPECT_TRUE(node("result1").isVisible());
  EXPECT_FALSE(guide(1).isVisible());
  EXPECT_NEAR(progress(), 11.1f, 0.01f);
  // Busy: the points where the second pass will stand count nothing yet.
  for (int k = 0; k < 3; ++k) {
    move(fingerFor(plan, 1, k, {0, 50}));
    frames(2);
  }
  EXPECT_EQ(checkPointLines(), 3u);
  wait(0.5);
  EXPECT_TRUE(guide(1).isVisible());
  EXPECT_EQ(guide(1).position(), Vec2(294, 1036));
  combTask(plan, 2);
  EXPECT_EQ(checkPointLines(), 6u);
}

TEST_F(HairDoDesignTest, TheCombReturnsHomeAndCannotBeTakenOnTheWay) {
  start<HairDoDesignLevel1>();
  pickUpComb();
  move({384, 700});
  frames(1);
  // Another finger neither moves nor drops the comb.
  const vel::TouchPoint other{3, {600, 600}};
  director().touchesBegan({&other, 1});
  const vel::TouchPoint otherMoved{3, {620, 640}};
  director().touchesMoved({&otherMoved, 1});
  director().touchesEnded({&otherMoved, 1});
  frames(1);
  EXPECT_EQ(comb().position(), Vec2(384, 700));
  EXPECT_EQ(comb().fileName(), "HDD_HS_1_Comb_use1.png");

  up({384, 700});
  frames(6);
  const Vec2 onTheWay = comb().position();
  EXPECT_NE(onTheWay, HairDoPlay::kCombHome);
  EXPECT_EQ(comb().fileName(), "HDD_Comb.png");
  down(onTheWay);
  frames(1);
  move({200, 800});
  frames(1);
  EXPECT_EQ(comb().fileName(), "HDD_Comb.png");
  up({200, 800});
  wait(0.6);
  EXPECT_EQ(comb().position(), HairDoPlay::kCombHome);
  pickUpComb();
  EXPECT_EQ(comb().fileName(), "HDD_HS_1_Comb_use1.png");
}

TEST_F(HairDoDesignTest, TheExitPopUpLeavesNoCombHeld) {
  start<HairDoDesignLevel1>();
  pickUpComb();
  move({384, 700});
  frames(1);
  director().keyPressed(vel::KeyCode::Back);
  director().keyReleased(vel::KeyCode::Back);
  frames(1);
  ASSERT_TRUE(isExitShow);
  up({384, 700});  // the pop-up has it
  wait(1);
  const vel::Sprite& no = game()->panelIfAny()->exitPopUp()->noButton();
  const vel::TouchPoint closing{1, no.parent()->convertToWorldSpace(no.position())};
  director().touchesBegan({&closing, 1});
  frames(1);
  director().touchesEnded({&closing, 1});
  wait(1);
  ASSERT_FALSE(isExitShow);
  EXPECT_EQ(comb().position(), HairDoPlay::kCombHome);
  EXPECT_EQ(comb().fileName(), "HDD_Comb.png");
  // Nothing was left held: the next touch takes the comb as usual.
  pickUpComb();
  move({300, 800});
  frames(1);
  EXPECT_EQ(comb().position(), Vec2(300, 800));
  EXPECT_EQ(comb().fileName(), "HDD_HS_1_Comb_use1.png");
}

TEST_F(HairDoDesignTest, NextFiveTimesComesBackAndPreviousUndoesNext) {
  start<HairDoDesignLevel1>();
  const char* ring[] = {"HairDoDesignLevel2", "HairDoDesignLevel3", "HairDoDesignLevel4", "HairDoDesignLevel5",
                        "HairDoDesignLevel1"};
  for (const char* expected : ring) {
    tap(HairDoPlay::kNextAt);
    wait(0.6);
    EXPECT_EQ(sceneName(), expected);
  }
  EXPECT_EQ(count("button_tap (3).mp3"), 5u);
  tap(HairDoPlay::kNextAt);
  wait(0.6);
  tap(HairDoPlay::kPreviousAt);
  wait(0.6);
  EXPECT_EQ(sceneName(), "HairDoDesignLevel1");
  tap(HairDoPlay::kPreviousAt);
  wait(0.6);
  EXPECT_EQ(sceneName(), "HairDoDesignLevel5");
}

TEST_F(HairDoDesignTest, ASecondTapDuringTheFadeStartsNothing) {
  start<HairDoDesignLevel1>();
  pickUpComb();  // also while the comb is held
  // Two fingers in one frame: next, then previous before the fade has begun.
  const vel::TouchPoint next{1, HairDoPlay::kNextAt};
  const vel::TouchPoint previous{2, HairDoPlay::kPreviousAt};
  director().touchesBegan({&next, 1});
  director().touchesBegan({&previous, 1});
  frames(1);
  director().touchesEnded({&next, 1});
  director().touchesEnded({&previous, 1});
  frames(6);
  for (Vec2 p : {HairDoPlay::kNextAt, HairDoPlay::kPreviousAt, HairDoPlay::kNextAt}) {
    const vel::TouchPoint again{4, p};
    director().touchesBegan({&again, 1});
    director().touchesEnded({&again, 1});
    frames(3);
  }
  wait(1.0);
  EXPECT_EQ(sceneName(), "HairDoDesignLevel2");
  EXPECT_EQ(count("button_tap (3).mp3"), 1u);
}

TEST_F(HairDoDesignTest, TheInstructionIsSpokenOncePerRun) {
  start<HairDoDesignLevel3>();
  EXPECT_FALSE(isHairDoFirstTime);
  const auto spoken = hostCalls("PlayTextToSpeech");
  ASSERT_EQ(spoken.size(), 1u);
  EXPECT_EQ(spoken[0].args, std::vector<std::string>{"Design Hair as per instructions"});
  tap(HairDoPlay::kNextAt);
  wait(1.5);
  tap(HairDoPlay::kPreviousAt);
  wait(1.5);
  EXPECT_EQ(sceneName(), "HairDoDesignLevel3");
  EXPECT_EQ(hostCalls("PlayTextToSpeech").size(), 1u);
}

class HairDoLevelsTest : public HairDoDesignTest, public ::testing::WithParamInterface<int> {
 public:
  void run(const HairDoPlan& plan, int tasks, float perTask) {
    ASSERT_EQ(static_cast<int>(plan.tasks.size()), tasks);
    EXPECT_FLOAT_EQ(plan.progressPerTask, perTask);
    playToTheEnd(plan);
    wait(1.2);
    EXPECT_EQ(game()->hints().hand().position(), HairDoPlay::kNextAt);
    // Every section that was offered is hidden again, its arrow empty.
    for (const HairTask& t : plan.tasks) {
      EXPECT_FALSE(guide(t.section).isVisible());
      EXPECT_FLOAT_EQ(arrow(t.section).percentage(), 0);
    }
  }
  template <class Game>
  void play(int tasks, float perTask) {
    start<Game>();
    EXPECT_EQ(vel::KeyValueStore::instance().getString("CLASSNAME", ""),
              std::string("HairDesign") + std::to_string(GetParam()));
    run(Game::plan(), tasks, perTask);
  }
};

TEST_P(HairDoLevelsTest, PlaysToItsEnd) {
  switch (GetParam()) {
    case 1: return play<HairDoDesignLevel1>(17, 5.55f);
    case 2: return play<HairDoDesignLevel2>(19, 5);
    case 3: return play<HairDoDesignLevel3>(16, 5.88f);
    case 4: return play<HairDoDesignLevel4>(15, 6.25f);
    case 5: return play<HairDoDesignLevel5>(27, 3.57f);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryScene, HairDoLevelsTest, ::testing::Values(1, 2, 3, 4, 5));

// The guide pictures show a dot where each check point is, so the tables and the pictures
// must agree; a picture shared by two scenes has one set of points.
TEST_F(HairDoDesignTest, EveryCheckPointSitsOnADotOfItsGuide) {
  const HairDoPlan* plans[] = {&HairDoDesignLevel1::plan(), &HairDoDesignLevel2::plan(), &HairDoDesignLevel3::plan(),
                               &HairDoDesignLevel4::plan(), &HairDoDesignLevel5::plan()};
  vel::PlaceholderImages& images = vel::PlaceholderImages::instance();
  for (const HairDoPlan* plan : plans) {
    for (const HairSection& s : plan->sections) {
      const vel::PictureEntry guide = images.entryFor(s.guide);
      const vel::PictureEntry arrow = images.entryFor(s.arrow);
      ASSERT_EQ(guide.look, vel::PictureLook::Region) << s.guide;
      EXPECT_EQ(arrow.width, guide.width) << s.arrow;
      EXPECT_EQ(arrow.height, guide.height) << s.arrow;
      ASSERT_GE(s.points.count, 3) << s.guide;
      ASSERT_EQ(static_cast<int>(guide.regions.size()), s.points.count + 1) << s.guide;
      for (int k = 0; k < s.points.count; ++k) {
        const Vec2 p = s.points.at[static_cast<size_t>(k)];
        const vel::PictureRegion& dot = guide.regions[static_cast<size_t>(k + 1)];
        const float y = static_cast<float>(guide.height) - p.y;  // pictures count rows from the top
        EXPECT_TRUE(p.x >= dot.x && p.x <= dot.x + dot.w && y >= dot.y && y <= dot.y + dot.h)
            << s.guide << " point " << k + 1;
      }
    }
    for (const HairPicture& p : plan->pictures) EXPECT_EQ(images.entryFor(p.picture).look, vel::PictureLook::Region);
  }
}

}  // namespace
