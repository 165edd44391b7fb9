#include "games/dressup/hair_do_design.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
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

using scenetest::isShown;
using scenetest::named;
using scenetest::worldPosition;
using vel::Vec2;

constexpr double kFrame = 1.0 / 60;
constexpr Vec2 kCombHome{373, 252}, kTipAbove{0, 50}, kNextAt{673, 252}, kPreviousAt{73, 252};
constexpr Vec2 kFinishAt{384, 683};
// A passed check point is judged 0.6 s later.
constexpr double kJudged = 0.6;

// Level 1's check points, section by section, in each guide picture's own space.
const std::vector<std::vector<Vec2>> kLevel1Points = {
    {{60, 60}, {130, 32}, {221, 22}},
    {{41, 85}, {137, 113}, {236, 69}, {317, 136}},
    {{52, 36}, {90, 114}, {178, 25}, {250, 105}, {358, 84}},
    {{9, 72}, {68, 140}, {136, 108}},
    {{178, 35}, {84, 10}, {22, 39}},
    {{347, 88}, {212, 112}, {103, 74}, {57, 142}},
    {{342, 111}, {268, 100}, {203, 43}, {110, 37}, {29, 43}},
    {{69, 37}, {153, 15}, {224, 35}},
    {{41, 85}, {137, 113}, {236, 69}, {317, 136}},
    {{52, 36}, {90, 114}, {178, 25}, {250, 105}, {358, 84}},
    {{9, 72}, {68, 140}, {136, 108}},
};

// What the child sees task by task: the section offered and where its guide stands, whether it
// is a pass of a section combed again (the next task 0.5 s after it, else 1.0 s), whether it
// ends with the star burst at the guide, and every result picture on the hairdo afterwards
// (S<series>_<n> a straight-hair picture, H<n> a step picture). Later passes stand (0, 50) off
// in level 1, (30, 30) in level 2, (30, 30) then (0, 30) in level 3, (10, 10), (-30, 30) and
// (0, 10) in level 4, and (-10, -10) in level 5 but (10, -10) at task 13 and (0, -100) at 27.
struct TaskSeen {
  int section;
  Vec2 guideAt;
  bool pass;
  bool celebrates;
  const char* shown;
};
constexpr TaskSeen kLevel1[] = {
    {1, {294, 986}, true, false, "S1_1"},  // 1
    {1, {294, 1036}, true, false, "S1_1 S1_2"},  // 2
    {1, {294, 1036}, true, false, "S1_1 S1_2 S1_3"},  // 3
    {2, {329, 1051}, false, true, "H2"},  // 4
    {3, {371, 995}, false, true, "H3"},  // 5
    {4, {515, 1003}, false, true, "H4"},  // 6
    {5, {481, 854}, true, false, "H4 S5_1"},  // 7
    {5, {481, 904}, true, false, "H4 S5_1 S5_2"},  // 8
    {5, {481, 904}, true, false, "H4 S5_1 S5_2 S5_3"},  // 9
    {6, {430, 965}, false, true, "H4 H6"},  // 10
    {7, {364, 853}, false, true, "H4 H7"},  // 11
    {8, {255, 653}, true, false, "H4 H7 S8_1"},  // 12
    {8, {255, 703}, true, false, "H4 H7 S8_1 S8_2"},  // 13
    {8, {255, 703}, true, false, "H4 H7 S8_1 S8_2 S8_3"},  // 14
    {9, {337, 742}, false, true, "H4 H7 H9"},  // 15
    {10, {343, 714}, false, true, "H10 H4 H7"},  // 16
    {11, {530, 762}, false, false, "H10 H11 H4 H7"},  // 17
};
constexpr TaskSeen kLevel2[] = {
    {1, {310, 1028}, true, false, "S1_1"},  // 1
    {1, {340, 1058}, true, false, "S1_1 S1_2"},  // 2
    {1, {340, 1058}, true, false, "S1_1 S1_2 S1_3"},  // 3
    {2, {352, 1063}, false, true, "H1 H2"},  // 4
    {3, {374, 1042}, false, true, "H1 H3"},  // 5
    {4, {395, 1040}, false, true, "H1 H4"},  // 6
    {1, {289, 950}, true, false, "H1 H4 S5_1"},  // 7
    {1, {319, 980}, true, false, "H1 H4 S5_1 S5_2"},  // 8
    {1, {319, 980}, true, false, "H1 H4 S5_1 S5_2 S5_3"},  // 9
    {2, {420, 967}, false, true, "H1 H4 H5 H6"},  // 10
    {3, {430, 915}, false, true, "H1 H4 H5 H7"},  // 11
    {4, {392, 901}, false, true, "H1 H4 H5 H8"},  // 12
    {1, {273, 805}, true, false, "H1 H4 H5 H8 S9_1"},  // 13
    {1, {303, 835}, true, false, "H1 H4 H5 H8 S9_1 S9_2"},  // 14
    {1, {303, 835}, true, false, "H1 H4 H5 H8 S9_1 S9_2 S9_3"},  // 15
    {2, {401, 812}, false, true, "H1 H10 H4 H5 H8 H9"},  // 16
    {3, {366, 792}, false, true, "H1 H11 H4 H5 H8 H9"},  // 17
    {4, {401, 774}, false, true, "H1 H12 H4 H5 H8 H9"},  // 18
    {5, {365, 788}, false, false, "H1 H12 H13 H4 H5 H8 H9"},  // 19
};
constexpr TaskSeen kLevel3[] = {
    {1, {390, 1120}, true, false, "S1_1"},  // 1
    {1, {420, 1150}, true, false, "S1_1 S1_2"},  // 2
    {1, {420, 1150}, true, false, "S1_1 S1_2 S1_3"},  // 3
    {2, {380, 1040}, false, true, "H1 H2"},  // 4
    {3, {398, 960}, false, true, "H1 H3"},  // 5
    {4, {300, 880}, false, true, "H1 H3 S4_1"},  // 6
    {5, {490, 880}, false, true, "H1 H3 S4_1 S4_2"},  // 7
    {6, {390, 800}, false, true, "H1 H3 S4_1 S4_2 S4_3"},  // 8
    {7, {330, 725}, false, true, "H1 H3 H7 S4_1 S4_2 S4_3"},  // 9
    {8, {480, 715}, false, true, "H1 H3 H8 S4_1 S4_2 S4_3"},  // 10
    {9, {398, 655}, true, false, "H1 H3 H8 S4_1 S4_2 S4_3 S7_1"},  // 11
    {9, {398, 685}, true, false, "H1 H3 H8 S4_1 S4_2 S4_3 S7_1 S7_2"},  // 12
    {9, {398, 685}, true, false, "H1 H3 H8 S4_1 S4_2 S4_3 S7_1 S7_2 S7_3"},  // 13
    {10, {300, 600}, false, true, "H1 H10 H3 H8 H9 S4_1 S4_2 S4_3"},  // 14
    {11, {500, 600}, false, true, "H1 H11 H3 H8 H9 S4_1 S4_2 S4_3"},  // 15
    {12, {398, 560}, false, false, "H1 H11 H12 H3 H8 H9 S4_1 S4_2 S4_3"},  // 16
};
constexpr TaskSeen kLevel4[] = {
    {1, {398, 1110}, true, false, "S1_1"},  // 1
    {1, {408, 1120}, true, false, "S1_1 S1_2"},  // 2
    {1, {408, 1120}, true, false, "S1_1 S1_2 S1_3"},  // 3
    {2, {390, 1030}, false, true, "H1 H2"},  // 4
    {3, {330, 950}, false, true, "H1 H3"},  // 5
    {4, {420, 890}, true, false, "H1 H3 S4_1"},  // 6
    {4, {390, 920}, true, false, "H1 H3 S4_1 S4_2"},  // 7
    {4, {390, 920}, true, false, "H1 H3 S4_1 S4_2 S4_3"},  // 8
    {5, {320, 815}, false, true, "H1 H3 H4 H5"},  // 9
    {6, {480, 815}, false, true, "H1 H3 H4 H6"},  // 10
    {7, {398, 740}, true, false, "H1 H3 H4 H6 S7_1"},  // 11
    {7, {398, 750}, true, false, "H1 H3 H4 H6 S7_1 S7_2"},  // 12
    {7, {398, 750}, true, false, "H1 H3 H4 H6 S7_1 S7_2 S7_3"},  // 13
    {8, {320, 660}, false, true, "H1 H3 H4 H6 H7 H8"},  // 14
    {9, {480, 660}, false, false, "H1 H3 H4 H6 H7 H8 H9"},  // 15
};
constexpr TaskSeen kLevel5[] = {
    {1, {335, 1120}, false, true, "S1_1"},  // 1
    {2, {460, 1120}, true, true, "H2 S1_1"},  // 2
    {2, {450, 1110}, false, true, "H2_1 S1_1"},  // 3
    {3, {335, 1040}, false, true, "H2_1 S1_1 S1_2"},  // 4
    {4, {460, 1040}, true, true, "H2_1 H3 S1_1 S1_2"},  // 5
    {4, {450, 1030}, false, true, "H2_1 H3_1 S1_1 S1_2"},  // 6
    {5, {335, 960}, false, true, "H2_1 H3_1 S1_1 S1_2 S1_3"},  // 7
    {6, {460, 960}, false, true, "H2_1 H3_1 S1_1 S1_2 S1_3"},  // 8
    {16, {390, 1180}, false, true, "H2_1 H3_1 S1_1 S1_2 S1_3"},  // 9
    {7, {335, 880}, false, true, "H2_1 H3_1 S1_1 S1_2 S1_3 S4_1"},  // 10
    {8, {460, 880}, false, true, "H2_1 H3_1 S1_1 S1_2 S1_3 S4_1 S4_2"},  // 11
    {9, {398, 810}, true, true, "H2_1 H3_1 H5 S1_1 S1_2 S1_3 S4_1 S4_2"},  // 12
    {9, {408, 800}, false, true, "H2_1 H3_1 H5_1 S1_1 S1_2 S1_3 S4_1 S4_2"},  // 13
    {10, {335, 740}, false, true, "H2_1 H3_1 H5_1 S1_1 S1_2 S1_3 S4_1 S4_2 S4_3"},  // 14
    {11, {460, 740}, true, true, "H2_1 H3_1 H5_1 H6 S1_1 S1_2 S1_3 S4_1 S4_2 S4_3"},  // 15
    {11, {450, 730}, false, true, "H2_1 H3_1 H5_1 H7 S1_1 S1_2 S1_3 S4_1 S4_2 S4_3"},  // 16
    {12, {335, 670}, false, true, "H2_1 H3_1 H5_1 H7 H8 S1_1 S1_2 S1_3 S4_1 S4_2 S4_3"},  // 17
    {13, {460, 670}, false, true, "H2_1 H3_1 H5_1 H7 H8 S1_1 S1_2 S1_3 S4_1 S4_2 S4_3"},  // 18
    {14, {340, 600}, false, true, "H2_1 H3_1 H5_1 H7 H8 S1_1 S1_2 S1_3 S4_1 S4_2 S4_3 S8_1"},  // 19
    {15, {456, 600}, false, true, "H2_1 H3_1 H5_1 H7 H8 S1_1 S1_2 S1_3 S4_1 S4_2 S4_3 S8_1 S8_2"},  // 20
    {19, {390, 680}, false, true, "H2_1 H3_1 H5_1 H7 H8 S1_1 S1_2 S1_3 S4_1 S4_2 S4_3 S8_1 S8_2 S8_3"},  // 21
    {17, {390, 1000}, true, true, "H2_1 H3_1 H5_1 H7 H8 H9 S1_1 S1_2 S1_3 S4_1 S4_2 S4_3 S8_1 S8_2 S8_3"},  // 22
    {17, {380, 990}, false, true, "H10 H2_1 H3_1 H5_1 H7 H8 S1_1 S1_2 S1_3 S4_1 S4_2 S4_3 S8_1 S8_2 S8_3"},  // 23
    {20, {390, 560}, false, true, "H10 H11 H2_1 H3_1 H5_1 H7 H8 S1_1 S1_2 S1_3 S4_1 S4_2 S4_3 S8_1 S8_2 S8_3"},  // 24
    {18, {390, 900}, false, true, "H10 H11 H2_1 H3_1 H5_1 H7 H8 S1_1 S1_2 S1_3 S4_1 S4_2 S4_3 S8_1 S8_2 S8_3"},  // 25
    {21, {390, 750}, true, true, "H10 H11 H2_1 H3_1 H5_1 H7 H8 S1_1 S1_2 S1_3 S4_1 S4_2 S4_3 S8_1 S8_2 S8_3"},  // 26
    {21, {390, 650}, false, false, "H10 H11 H12 H2_1 H3_1 H5_1 H7 H8 S1_1 S1_2 S1_3 S4_1 S4_2 S4_3 S8_1 S8_2 S8_3"},  // 27
};

struct LevelSeen {
  int level;
  std::span<const TaskSeen> tasks;
  float perTask;
  double finishDelay;
};
const LevelSeen kLevels[] = {{1, kLevel1, 5.55f, 1.0}, {2, kLevel2, 5, 1.0}, {3, kLevel3, 5.88f, 1.0},
                             {4, kLevel4, 6.25f, 1.0}, {5, kLevel5, 3.57f, 0.5}};

// The result picture a code stands for, by each level's naming.
std::string pictureName(int level, std::string_view code) {
  const std::string rest(code.substr(1));
  const std::string lv = std::to_string(level);
  if (code.front() == 'S')
    return (level == 2 && rest.rfind("1_", 0) == 0 ? "HDD_HS2_StraightHair" : "HDD_HS_" + lv + "_StraightHair") +
           rest + ".png";
  return "HDD_HS_" + lv + (level == 2 ? "_HairStep_" : "_HairStep") + rest + ".png";
}
std::set<std::string> pictures(int level, const char* codes) {
  std::set<std::string> out;
  std::istringstream in(codes);
  for (std::string code; in >> code;) out.insert(pictureName(level, code));
  return out;
}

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
  // The running hair design layer for a test that needs it: none fails the test.
  static LevelLayer& level() {
    if (LevelLayer* l = game()) return *l;
    ADD_FAILURE() << "no hair design scene is running";
    throw scenetest::MissingNode("hair design layer");
  }
  template <class T = vel::Sprite>
  static T& node(const std::string& name) {
    return named<T>(game(), name);
  }
  static vel::ProgressBar& arrow(int section) { return node<vel::ProgressBar>("arrow" + std::to_string(section)); }
  static vel::Sprite& guide(int section) { return node("guide" + std::to_string(section)); }
  static vel::Sprite& comb() { return node("comb"); }
  static float progress() {
    setting_penal* panel = level().panelIfAny();
    if (!panel) throw scenetest::MissingNode("settings panel");
    return panel->getProgressValue();
  }

  // Where the finger goes so that the comb tip stands over level 1's check point k (0-based).
  static Vec2 fingerFor(int section, int k, Vec2 nudge = {}) {
    const Vec2 p = kLevel1Points[static_cast<size_t>(section - 1)][static_cast<size_t>(k)];
    return guide(section).convertToWorldSpace(p) - kTipAbove + nudge;
  }
  // A guide's check points as the child sees them: level 1's from its table, the others' the
  // dots painted on the guide picture.
  static std::vector<Vec2> checkPoints(int level, int section) {
    if (level == 1) return kLevel1Points[static_cast<size_t>(section - 1)];
    const vel::PictureEntry e = vel::PlaceholderImages::instance().entryFor(guide(section).fileName());
    std::vector<Vec2> out;
    for (size_t k = 1; k < e.regions.size(); ++k) {
      const vel::PictureRegion& d = e.regions[k];
      out.push_back({static_cast<float>(d.x) + static_cast<float>(d.w) / 2,
                     static_cast<float>(e.height) - static_cast<float>(d.y) - static_cast<float>(d.h) / 2});
    }
    return out;
  }
  void pickUpComb() {
    down(kCombHome);
    frames(1);
  }
  // Passes every check point of a section in order, the comb held all along; the time the
  // last one was passed. With `pauseBeforeLast` the comb rests before the last point until the
  // earlier points have been judged, so that the last one alone completes the section.
  double combSection(int level, int section, bool pauseBeforeLast = false) {
    const std::vector<Vec2> points = checkPoints(level, section);
    double passed = now();
    for (size_t k = 0; k < points.size(); ++k) {
      if (pauseBeforeLast && k + 1 == points.size()) wait(kJudged + 0.1);
      move(guide(section).convertToWorldSpace(points[k]) - kTipAbove);
      frames(1);
      passed = now();
      frames(1);
    }
    return passed;
  }
  void waitUntil(double t) {
    while (now() + kFrame / 2 < t) frames(1);
  }
  // The result pictures on the hairdo now.
  std::set<std::string> resultsShown() const {
    std::set<std::string> out;
    std::vector<const vel::Node*> order;
    scenetest::drawOrder(*game(), order);
    for (const vel::Node* n : order)
      if (auto* s = dynamic_cast<const vel::Sprite*>(n);
          s && isShown(*s) && (s->fileName().find("StraightHair") != std::string::npos ||
                               s->fileName().find("HairStep") != std::string::npos))
        out.insert(s->fileName());
    return out;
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
  EXPECT_NEAR(progress(), 5.55f, 0.01f);
  EXPECT_FALSE(guide(2).isVisible());
  EXPECT_FALSE(arrow(2).isVisible());
  EXPECT_FLOAT_EQ(arrow(1).percentage(), 100);

  pickUpComb();
  EXPECT_EQ(comb().fileName(), "HDD_HS_1_Comb_use1.png");
  for (int t = 1; t <= 17; ++t) {
    combSection(1, kLevel1[t - 1].section);
    if (t == 17) {
      EXPECT_NEAR(progress(), 94.35f, 0.01f);
    }
    wait(1.7);
  }
  EXPECT_FLOAT_EQ(progress(), 100);
  EXPECT_EQ(count("brush_comb_hair.mp3"), 17u) << "once a task: it does not start again while it plays";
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
  EXPECT_EQ(level().hints().hand().position(), kNextAt);
  EXPECT_EQ(comb().position(), kCombHome);
  // Finished: the comb cannot be taken again.
  pickUpComb();
  EXPECT_EQ(comb().fileName(), "HDD_Comb.png");
}

TEST_F(HairDoDesignTest, CheckPointsCountOnlyInOrderAndOnlyForTheOfferedSection) {
  start<HairDoDesignLevel1>();
  pickUpComb();
  // The third point of section 1, well clear of the first two.
  move(fingerFor(1, 2, {60, 0}));
  frames(2);
  // A point of section 4, which is not offered.
  move(fingerFor(4, 0));
  frames(2);
  wait(0.7);
  EXPECT_EQ(checkPointLines(), 0u);
  EXPECT_FLOAT_EQ(arrow(1).percentage(), 100);
  EXPECT_EQ(count("brush_comb_hair.mp3"), 0u);

  move(fingerFor(1, 0));
  frames(2);
  EXPECT_EQ(logCount("HairDo section 1 check point 1 of 3"), 1u);
  EXPECT_EQ(count("brush_comb_hair.mp3"), 1u);
  wait(0.5);
  EXPECT_NEAR(arrow(1).percentage(), 33.33f, 0.01f);
}

TEST_F(HairDoDesignTest, NothingCountsAfterTheLastPointOrWhileTheNextTaskWaits) {
  start<HairDoDesignLevel1>();
  pickUpComb();
  combSection(1, 1);
  EXPECT_EQ(checkPointLines(), 3u);
  // Before the progress check: every point of the section again, and again.
  for (int k = 0; k < 3; ++k) {
    move(fingerFor(1, k));
    frames(2);
  }
  EXPECT_EQ(checkPointLines(), 3u);
  wait(0.6);  // task 1 is complete; task 2 is offered 0.5 s later, 50 higher
  EXPECT_TRUE(node("result1").isVisible());
  EXPECT_FALSE(guide(1).isVisible());
  EXPECT_NEAR(progress(), 11.1f, 0.01f);
  // Busy: the points where the second pass will stand count nothing yet.
  for (int k = 0; k < 3; ++k) {
    move(fingerFor(1, k, {0, 50}));
    frames(2);
  }
  EXPECT_EQ(checkPointLines(), 3u);
  wait(0.5);
  EXPECT_TRUE(guide(1).isVisible());
  EXPECT_EQ(guide(1).position(), Vec2(294, 1036));
  combSection(1, 1);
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
  EXPECT_NE(onTheWay, kCombHome);
  EXPECT_EQ(comb().fileName(), "HDD_Comb.png");
  down(onTheWay);
  frames(1);
  move({200, 800});
  frames(1);
  EXPECT_EQ(comb().fileName(), "HDD_Comb.png");
  up({200, 800});
  wait(0.6);
  EXPECT_EQ(comb().position(), kCombHome);
  pickUpComb();
  EXPECT_EQ(comb().fileName(), "HDD_HS_1_Comb_use1.png");
}

// Picking the comb up hides the hand; letting go shows it on the comb again a second later.
TEST_F(HairDoDesignTest, TheHandComesBackOnTheCombASecondAfterItIsPutDown) {
  start<HairDoDesignLevel1>();
  wait(0.3);
  ASSERT_EQ(level().hints().hand().position(), kCombHome);
  pickUpComb();
  EXPECT_EQ(level().hints().hand().position(), Hint::kParkedAt);
  move({384, 700});
  frames(1);
  up({384, 700});
  frames(1);
  const double lifted = now() - kFrame;
  waitUntil(lifted + 1 - 2 * kFrame);
  EXPECT_EQ(level().hints().hand().position(), Hint::kParkedAt) << "too early";
  waitUntil(lifted + 1 + 2 * kFrame);
  EXPECT_EQ(level().hints().hand().position(), kCombHome);
}

TEST_F(HairDoDesignTest, TheExitPopUpLeavesNoCombHeld) {
  start<HairDoDesignLevel1>();
  pickUpComb();
  move({384, 700});
  frames(1);
  pressBack();
  ASSERT_TRUE(isExitShow);
  up({384, 700});  // the pop-up has it
  wait(1);
  ASSERT_TRUE(answerExit(false));
  wait(1);
  ASSERT_FALSE(isExitShow);
  EXPECT_EQ(comb().position(), kCombHome);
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
    tap(kNextAt);
    wait(0.6);
    EXPECT_EQ(sceneName(), expected);
  }
  EXPECT_EQ(count("button_tap (3).mp3"), 5u);
  tap(kNextAt);
  wait(0.6);
  tap(kPreviousAt);
  wait(0.6);
  EXPECT_EQ(sceneName(), "HairDoDesignLevel1");
  tap(kPreviousAt);
  wait(0.6);
  EXPECT_EQ(sceneName(), "HairDoDesignLevel5");
}

TEST_F(HairDoDesignTest, ASecondTapDuringTheFadeStartsNothing) {
  start<HairDoDesignLevel1>();
  pickUpComb();  // also while the comb is held
  // Two fingers in one frame: next, then previous before the fade has begun.
  const vel::TouchPoint next{1, kNextAt};
  const vel::TouchPoint previous{2, kPreviousAt};
  director().touchesBegan({&next, 1});
  director().touchesBegan({&previous, 1});
  frames(1);
  director().touchesEnded({&next, 1});
  director().touchesEnded({&previous, 1});
  frames(6);
  for (Vec2 p : {kNextAt, kPreviousAt, kNextAt}) {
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
  const double built = now();
  start<HairDoDesignLevel3>();
  EXPECT_FALSE(isHairDoFirstTime);
  ASSERT_EQ(utterances().size(), 1u);
  EXPECT_EQ(utterances()[0].text, "Design Hair as per instructions");
  EXPECT_NEAR(utterances()[0].time, built + 0.5, 2 * kFrame);
  tap(kNextAt);
  wait(1.5);
  tap(kPreviousAt);
  wait(1.5);
  EXPECT_EQ(sceneName(), "HairDoDesignLevel3");
  EXPECT_EQ(hostCalls("PlayTextToSpeech").size(), 1u);
}

class HairDoLevelsTest : public HairDoDesignTest, public ::testing::WithParamInterface<int> {
 protected:
  void startLevel(int level) {
    switch (level) {
      case 1: return start<HairDoDesignLevel1>();
      case 2: return start<HairDoDesignLevel2>();
      case 3: return start<HairDoDesignLevel3>();
      case 4: return start<HairDoDesignLevel4>();
      case 5: return start<HairDoDesignLevel5>();
    }
  }
};

TEST_P(HairDoLevelsTest, EachTaskLeavesItsPicturesOnTheHairdoCelebratesWhereItShouldAndOffersTheNextOnTime) {
  const LevelSeen& seen = kLevels[GetParam() - 1];
  startLevel(seen.level);
  EXPECT_EQ(vel::KeyValueStore::instance().getString("CLASSNAME", ""), "HairDesign" + std::to_string(seen.level));
  EXPECT_TRUE(resultsShown().empty());
  pickUpComb();
  std::set<std::string> before;
  double done = 0;
  for (size_t t = 0; t < seen.tasks.size(); ++t) {
    SCOPED_TRACE("task " + std::to_string(t + 1));
    const TaskSeen& task = seen.tasks[t];
    ASSERT_TRUE(isShown(guide(task.section))) << "section " << task.section << " not offered";
    EXPECT_EQ(worldPosition(guide(task.section)), task.guideAt);
    EXPECT_EQ(worldPosition(arrow(task.section)), task.guideAt);
    EXPECT_NEAR(progress(), static_cast<float>(t + 1) * seen.perTask, 0.01f);
    const size_t stars = burstsOf("new_star.plist").size();
    // Until the last point nothing is won: no picture, no stars.
    const double passed = combSection(seen.level, task.section, true);
    waitUntil(passed + kJudged - 3 * kFrame);
    EXPECT_EQ(resultsShown(), before) << "a picture changed before the last point was judged";
    EXPECT_EQ(burstsOf("new_star.plist").size(), stars);
    waitUntil(passed + kJudged + 3 * kFrame);
    done = passed + kJudged;
    before = pictures(seen.level, task.shown);
    EXPECT_EQ(resultsShown(), before);
    const auto burst = burstsOf("new_star.plist");
    ASSERT_EQ(burst.size(), stars + (task.celebrates ? 1 : 0));
    if (task.celebrates) {
      EXPECT_EQ(burst.back().at, task.guideAt);
    }
    EXPECT_FALSE(isShown(guide(task.section)));

    if (t + 1 < seen.tasks.size()) {
      const double offered = done + (task.pass ? 0.5 : 1.0);
      waitUntil(offered - 3 * kFrame);
      EXPECT_FALSE(isShown(guide(seen.tasks[t + 1].section))) << "the next task came early";
      waitUntil(offered + 3 * kFrame);
    }
  }
  // Finished: the level-complete burst in the middle after its delay, the bar full, the hand on next.
  EXPECT_FLOAT_EQ(progress(), 100);
  waitUntil(done + seen.finishDelay - 3 * kFrame);
  EXPECT_TRUE(burstsOf("LevelCompleteParticle.plist").empty());
  waitUntil(done + seen.finishDelay + 3 * kFrame);
  const auto finale = burstsOf("LevelCompleteParticle.plist");
  ASSERT_EQ(finale.size(), 1u);
  EXPECT_EQ(finale[0].at, kFinishAt);
  wait(1.2);
  EXPECT_EQ(level().hints().hand().position(), kNextAt);
  EXPECT_EQ(resultsShown(), before);
  up(comb().position());
  frames(1);
  // Every section that was offered is hidden again, its arrow empty.
  for (const TaskSeen& task : seen.tasks) {
    EXPECT_FALSE(isShown(guide(task.section)));
    EXPECT_FLOAT_EQ(arrow(task.section).percentage(), 0);
  }
  // Finished, next still leads on; coming back starts the scene afresh at task 1.
  const std::string here = sceneName();
  tap(kNextAt);
  wait(0.6);
  EXPECT_EQ(sceneName(), "HairDoDesignLevel" + std::to_string(seen.level % 5 + 1));
  tap(kPreviousAt);
  wait(1.2);
  EXPECT_EQ(sceneName(), here);
  EXPECT_TRUE(resultsShown().empty());
  EXPECT_TRUE(isShown(guide(seen.tasks[0].section)));
  EXPECT_NEAR(progress(), seen.perTask, 0.01f);
}

// The pressing hand first shows on the comb 0.75 s in (levels 1 and 2) or 1 s in (3 to 5).
TEST_P(HairDoLevelsTest, TheHandFirstPressesTheCombAfterItsLevelsDelay) {
  const double delay = GetParam() <= 2 ? 0.75 : 1.0;
  const double built = now();
  switch (GetParam()) {
    case 1: director().runWithScene(HairDoDesignLevel1::createScene()); break;
    case 2: director().runWithScene(HairDoDesignLevel2::createScene()); break;
    case 3: director().runWithScene(HairDoDesignLevel3::createScene()); break;
    case 4: director().runWithScene(HairDoDesignLevel4::createScene()); break;
    case 5: director().runWithScene(HairDoDesignLevel5::createScene()); break;
  }
  waitUntil(built + delay - 2 * kFrame);
  EXPECT_EQ(level().hints().hand().position(), Hint::kParkedAt) << "too early";
  waitUntil(built + delay + 2 * kFrame);
  EXPECT_EQ(level().hints().hand().position(), kCombHome);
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
