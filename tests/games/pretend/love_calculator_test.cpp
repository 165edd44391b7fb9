#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/base/files.h"
#include "engine/nodes/drawable_defaults.h"
#include "engine/nodes/label.h"
#include "engine/nodes/particle_system.h"
#include "engine/nodes/sprite.h"
#include "engine/render/image_io.h"
#include "engine/render/main_thread_queue.h"
#include "engine/widgets/button.h"
#include "engine/widgets/text_field.h"
#include "furniture/hint.h"
#include "furniture/particle.h"
#include "furniture/settings_panel.h"
#include "games/pretend/love_calculator.h"
#include "tests/games/game_scene_fixture.h"
#include "tests/games/named_nodes.h"

// What the tree does not show: the drawn result before it is counted up, where the hint arrows
// will point, and the saved picture's path.
struct LoveCalculatorProbe {
  static bool calculated(const Lvl_LoveCalculator& g) { return g.calculated_; }
  static int result(const Lvl_LoveCalculator& g) { return g.result_; }
  static vel::Vec2 arrowPoint(const Lvl_LoveCalculator& g, int row) { return g.arrowPoints_[static_cast<size_t>(row)]; }
  static const std::string& savedPicturePath(const Lvl_LoveCalculator& g) { return g.saver_.savedPath(); }
};

namespace {

using vel::Vec2;
using LC = Lvl_LoveCalculator;

enum class Gender { None, Male, Female };

// What the child sees: the input page's places, the result page's, and the inactive button.
constexpr Vec2 kFirstField{290, 950};
constexpr Vec2 kSecondField{290, 680};
constexpr Vec2 kMale[] = {{590, 950}, {590, 680}};
constexpr Vec2 kFemale[] = {{695, 950}, {695, 680}};
constexpr Vec2 kCalculate{380, 373};
constexpr Vec2 kHeart{385, 940};
constexpr Vec2 kReplay{380, 280};
constexpr uint8_t kInactive = 155;
constexpr const char* kSpoken = "let's Calculate your love percentage with your love Ones";

class LoveCalculatorTest : public scenetest::SceneFixture {
 protected:
  void start() {
    whichVelmiraLevelSelected = 22;
    director().runWithScene(LC::createScene());
    frames(1);
  }
  static LC& game() { return running<LC>(); }
  template <class T = vel::Sprite>
  static T& node(const std::string& name) { return scenetest::named<T>(game(), name); }
  static vel::TextField& firstField() { return node<vel::TextField>("first_field"); }
  static vel::TextField& secondField() { return node<vel::TextField>("second_field"); }
  static vel::Sprite& maleButton(int row) { return node("male_" + std::to_string(row)); }
  static vel::Sprite& femaleButton(int row) { return node("female_" + std::to_string(row)); }
  static vel::Sprite& calculateButton() { return node("calculate"); }
  static vel::Sprite& replayButton() { return node("replay"); }
  static vel::Sprite& saveButton() { return node("save"); }
  static vel::Sprite& heart() { return node("heart"); }
  static vel::Label& upperName() { return node<vel::Label>("upper_name"); }
  static vel::Label& lowerName() { return node<vel::Label>("lower_name"); }
  // The count-up label now showing; null before the first count.
  static vel::Label* countLabel() { return dynamic_cast<vel::Label*>(scenetest::findNamed(game(), "count")); }
  // Null once Replay has removed it.
  static vel::Label* finalLabel() { return dynamic_cast<vel::Label*>(scenetest::findNamed(game(), "final_percent")); }
  static bool isCalculated() { return LoveCalculatorProbe::calculated(game()); }
  static int drawnResult() { return LoveCalculatorProbe::result(game()); }
  static vel::Vec2 arrowPoint(int row) { return LoveCalculatorProbe::arrowPoint(game(), row); }
  static const std::string& savedPicturePath() { return LoveCalculatorProbe::savedPicturePath(game()); }

  // Focuses the field with a tap and types into it, as the keyboard would.
  void type(Vec2 field, const std::string& text) {
    tap(field);
    director().textInput(text);
    frames(1);
  }
  void choose(int row, Gender g) {
    if (g == Gender::Male) tap(kMale[row]);
    if (g == Gender::Female) tap(kFemale[row]);
  }
  void fillIn(const std::string& first, const std::string& second, Gender a, Gender b) {
    if (!first.empty()) type(kFirstField, first);
    if (!second.empty()) type(kSecondField, second);
    choose(0, a);
    choose(1, b);
    frames(1);
  }
  // An arrow bobs up to 20 units above the point it marks.
  static ::testing::AssertionResult marks(int arrow, Vec2 point) {
    const Vec2 at = game().hints().arrow(arrow)->position();
    if (at.x == point.x && at.y >= point.y && at.y <= point.y + 20) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "arrow " << arrow << " at (" << at.x << ", " << at.y << ")";
  }
  static bool calculateActive() { return calculateButton().opacity() == 255; }

  // Percent labels on the result page that a player can see.
  static std::vector<std::string> visiblePercents() {
    std::vector<std::string> out;
    for (const auto& child : game().children())
      if (auto* l = dynamic_cast<vel::Label*>(child.get());
          l && !l->text().empty() && l->text().back() == '%' && l->opacity() > 0 && l->scale() > 0)
        out.push_back(l->text());
    return out;
  }
  static size_t bursts() {
    size_t n = 0;
    for (const auto& child : game().particles().children())
      n += dynamic_cast<vel::ParticleSystem*>(child.get()) != nullptr;
    return n;
  }
  // The input page is in place and still.
  static bool inputPageBack() {
    return firstField().position() == kFirstField &&
           secondField().position() == kSecondField &&
           maleButton(1).position() == kMale[1] &&
           calculateButton().position() == kCalculate &&
           firstField().numberOfRunningActions() == 0;
  }
};

TEST_F(LoveCalculatorTest, TypingShowsUpperCaseAndStopsAtFifteenCharacters) {
  start();
  type(kFirstField, "abc");
  EXPECT_EQ(firstField().string(), "ABC");

  director().textInput("d-é 9z");
  frames(1);
  EXPECT_EQ(firstField().string(), "ABCD-é 9Z");

  director().textInput("klmnop");
  frames(1);
  EXPECT_EQ(firstField().string(), "ABCD-é 9ZKLMNOP");  // fifteen characters
  director().textInput("q");
  frames(1);
  EXPECT_EQ(firstField().string(), "ABCD-é 9ZKLMNOP");

  // Typing goes to the field last tapped.
  type(kSecondField, "zoe");
  EXPECT_EQ(secondField().string(), "ZOE");
  EXPECT_EQ(firstField().string(), "ABCD-é 9ZKLMNOP");
}

TEST_F(LoveCalculatorTest, CalculateIsActiveOnlyWithBothNamesAndBothGenders) {
  const struct {
    const char* first;
    const char* second;
    Gender a, b;
    bool active;
  } cases[] = {
      {"", "", Gender::Male, Gender::Female, false},
      {"ann", "", Gender::Male, Gender::Female, false},
      {"", "bob", Gender::Male, Gender::Female, false},
      {"ann", "bob", Gender::None, Gender::None, false},
      {"ann", "bob", Gender::Female, Gender::None, false},
      {"ann", "bob", Gender::None, Gender::Male, false},
      {"ann", "bob", Gender::Female, Gender::Male, true},
      {" ", " ", Gender::Male, Gender::Male, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + "/" + c.second);
    start();
    EXPECT_EQ(calculateButton().opacity(), kInactive);
    fillIn(c.first, c.second, c.a, c.b);
    EXPECT_EQ(calculateActive(), c.active);
    // A tap on the inactive button calculates nothing.
    tap(kCalculate);
    wait(0.2);
    EXPECT_EQ(isCalculated(), c.active);
  }
}

TEST_F(LoveCalculatorTest, GenderButtonsLightOneOfTheirRow) {
  start();
  choose(0, Gender::Male);
  EXPECT_EQ(maleButton(0).fileName(), "LCPg2MaleBtnActive.png");
  EXPECT_EQ(femaleButton(0).fileName(), "LCPg2FemaleBtnNonActive.png");
  choose(0, Gender::Female);
  EXPECT_EQ(maleButton(0).fileName(), "LCPg2MaleBtnNonActive.png");
  EXPECT_EQ(femaleButton(0).fileName(), "LCPg2FemaleBtnActive.png");
  EXPECT_EQ(maleButton(1).fileName(), "LCPg2MaleBtnNonActive.png");
  EXPECT_EQ(femaleButton(1).fileName(), "LCPg2FemaleBtnNonActive.png");
  EXPECT_EQ(count("button_tap_1.mp3"), 2u);
}

// A tap on inactive Calculate shows the arrows only once both names are in; a row that has its
// gender has its arrow sent off screen.
TEST_F(LoveCalculatorTest, InactiveCalculateShowsTheArrowsOnceNamesAreIn) {
  start();
  Hint& hints = game().hints();
  type(kFirstField, "ann");
  tap(kCalculate);
  frames(1);
  EXPECT_EQ(hints.arrow(1)->position(), Hint::kParkedAt);

  type(kSecondField, "bob");
  frames(1);
  tap(kCalculate);
  frames(1);
  EXPECT_TRUE(marks(1, {590, 950}));
  EXPECT_TRUE(marks(2, {695, 680}));

  choose(0, Gender::Female);
  frames(1);
  EXPECT_TRUE(marks(1, {1500, 200}));
  EXPECT_TRUE(marks(2, {695, 680}));
}

// Calculate, the count-up to the result, the celebration, Replay and a second round that
// needs everything entered again.
TEST_F(LoveCalculatorTest, ADeletedNameIsNoNameAgain) {
  start();
  fillIn("ann", "bo", Gender::Female, Gender::Male);
  ASSERT_TRUE(calculateActive());
  tap(kSecondField);
  for (int i = 0; i < 2; ++i) {
    director().keyPressed(vel::KeyCode::Backspace);
    frames(1);
  }
  ASSERT_EQ(secondField().string(), "");
  EXPECT_FALSE(calculateActive());
  tap(kCalculate);
  wait(0.2);
  EXPECT_FALSE(isCalculated());
}

// Replay during the count-up, after gender taps made while the input page was leaving.
TEST_F(LoveCalculatorTest, ReplayStartsAFreshPageWhateverWasTappedOrCountingMeanwhile) {
  start();
  fillIn("romeo", "juliet", Gender::Male, Gender::Female);
  tap(kCalculate);
  choose(0, Gender::Female);  // still in place for half a second
  choose(1, Gender::Male);
  auto percentLabels = [] {
    size_t n = 0;
    for (const auto& child : game().children())
      if (auto* l = dynamic_cast<vel::Label*>(child.get()); l && !l->text().empty() && l->text().back() == '%') ++n;
    return n;
  };
  wait(1.7);  // the count-up runs from 1.5 s to 2.5 s
  ASSERT_FALSE(visiblePercents().empty());
  tap(kReplay);
  wait(2.5);
  EXPECT_TRUE(visiblePercents().empty()) << "a percentage floats over the input page";
  EXPECT_EQ(percentLabels(), 0u);
  ASSERT_TRUE(inputPageBack());
  type(kFirstField, "a");
  type(kSecondField, "b");
  frames(1);
  EXPECT_FALSE(calculateActive()) << "the genders must be chosen again";

  // A whole round leaves no label behind.
  fillIn("", "", Gender::Male, Gender::Female);
  ASSERT_TRUE(calculateActive());
  tap(kCalculate);
  wait(3.5);
  EXPECT_EQ(percentLabels(), 1u) << "only the settled result";
}

TEST_F(LoveCalculatorTest, PlaysARoundAndReplaysToAnEmptyPage) {
  start();
  wait(0.6);
  ASSERT_EQ(hostCalls("PlayTextToSpeech").size(), 1u);
  EXPECT_EQ(hostCalls("PlayTextToSpeech").at(0).args.at(0), kSpoken);
  fillIn("romeo", "juliet", Gender::Male, Gender::Female);
  ASSERT_TRUE(calculateActive());
  EXPECT_EQ(upperName().text(), "ROMEO");
  EXPECT_EQ(lowerName().text(), "JULIET");

  const size_t tapsBefore = count("button_tap_1.mp3");
  down(kCalculate);
  frames(1);
  up(kCalculate);
  const int result = drawnResult();
  EXPECT_GE(result, 60);
  EXPECT_LE(result, 100);
  EXPECT_EQ(count("button_tap_1.mp3"), tapsBefore + 1);

  wait(1.0);
  EXPECT_EQ(firstField().position(), Vec2(-500, 950));
  EXPECT_EQ(maleButton(1).position(), Vec2(-500, 680));
  EXPECT_EQ(calculateButton().opacity(), kInactive);
  EXPECT_EQ(maleButton(0).fileName(), "LCPg2MaleBtnNonActive.png");
  EXPECT_EQ(femaleButton(1).fileName(), "LCPg2FemaleBtnNonActive.png");
  EXPECT_EQ(upperName().position(), Vec2(380, 660));
  EXPECT_EQ(replayButton().position(), kReplay);
  EXPECT_EQ(heart().position(), kHeart);

  // The count-up: every value shown climbs, and only one shows at a time.
  wait(0.5);
  int last = 0;
  std::optional<int> firstSeen;
  while (director().totalTime() < 2.45 + 0.6 + 0.1) {
    frames(1);
    const std::vector<std::string> shown = visiblePercents();
    ASSERT_LE(shown.size(), 1u);
    if (shown.empty()) continue;
    const int value = std::stoi(shown[0]);
    if (!firstSeen) firstSeen = value;
    EXPECT_GE(value, last);
    last = value;
  }
  ASSERT_TRUE(firstSeen.has_value());
  EXPECT_LT(*firstSeen, result);
  EXPECT_EQ(last, result);
  ASSERT_NE(countLabel(), nullptr);
  EXPECT_EQ(countLabel()->text(), std::to_string(result) + "%");
  EXPECT_EQ(countLabel()->position(), kHeart) << "the count-up shows inside the heart";
  EXPECT_EQ(countLabel()->fontSize(), 80);
  EXPECT_EQ(countLabel()->color(), vel::Color3B::white());
  EXPECT_FLOAT_EQ(heart().scale(), 1);
  EXPECT_FLOAT_EQ(saveButton().scale(), 1);

  // At 2.5 s the count-up goes; the final label grows for 0.5 s, then the celebration.
  wait(0.3);
  ASSERT_NE(finalLabel(), nullptr);
  EXPECT_EQ(countLabel(), nullptr) << "the count-up's label goes with it";
  EXPECT_TRUE(scenetest::SceneFixture::bursts().empty()) << "no celebration before the result has grown";
  EXPECT_GT(finalLabel()->scale(), 0);
  EXPECT_LT(finalLabel()->scale(), 1);
  EXPECT_EQ(bursts(), 0u);
  wait(0.4);
  EXPECT_EQ(visiblePercents(), std::vector<std::string>{std::to_string(result) + "%"});
  EXPECT_EQ(finalLabel()->fontSize(), 100);
  EXPECT_EQ(finalLabel()->position(), kHeart);
  EXPECT_EQ(bursts(), 1u);
  ASSERT_EQ(scenetest::SceneFixture::burstsOf("LevelCompleteParticle.plist").size(), 1u);
  EXPECT_EQ(scenetest::SceneFixture::burstsOf("LevelCompleteParticle.plist")[0].at, kHeart) << "the celebration plays at the heart";
  EXPECT_EQ(countPrefix("particles_"), 1u);

  tap(kReplay);
  EXPECT_FALSE(isCalculated());
  EXPECT_TRUE(firstField().string().empty());
  EXPECT_TRUE(secondField().string().empty());
  wait(1.2);
  EXPECT_TRUE(inputPageBack());
  EXPECT_EQ(finalLabel(), nullptr);
  EXPECT_FLOAT_EQ(saveButton().scale(), 0);
  EXPECT_FLOAT_EQ(heart().scale(), 0);
  EXPECT_EQ(heart().position().x, 1500);
  EXPECT_EQ(replayButton().position().x, 1500);
  EXPECT_EQ(arrowPoint(0), Vec2(590, 950));
  EXPECT_EQ(arrowPoint(1), Vec2(695, 680));

  // Nothing carries over: the old genders and names do not count.
  tap(kCalculate);
  frames(2);
  EXPECT_FALSE(isCalculated());
  fillIn("romeo", "juliet", Gender::None, Gender::None);
  EXPECT_FALSE(calculateActive());
  fillIn("", "", Gender::Male, Gender::Female);
  ASSERT_TRUE(calculateActive());
  tap(kCalculate);
  EXPECT_TRUE(isCalculated());
}

// Every calculation draws anew; the same names get different results.
TEST_F(LoveCalculatorTest, ResultsStayWithinSixtyToHundredAndVary) {
  start();
  std::set<int> results;
  for (int round = 0; round < 24; ++round) {
    fillIn("ann", "bob", Gender::Female, Gender::Male);
    ASSERT_TRUE(calculateActive()) << round;
    tap(kCalculate);
    const int result = drawnResult();
    EXPECT_GE(result, 60);
    EXPECT_LE(result, 100);
    results.insert(result);
    wait(2.45);
    ASSERT_NE(countLabel(), nullptr);
    EXPECT_EQ(countLabel()->text(), std::to_string(result) + "%");
    wait(0.15);
    tap(kReplay);
    wait(1.1);
  }
  // 24 draws from 41 values: the same one every time would be a fixed answer.
  EXPECT_GE(results.size(), 8u);
}

// The saved picture is the result page on white without the panel, Save and Replay, which
// stay on screen; it goes to the gallery once the host has the permission.
TEST_F(LoveCalculatorTest, SavesTheResultPageWithoutPanelAndButtons) {
  vel::Renderer* renderer = scenetest::SceneGLEnvironment::renderer();
  if (!renderer) GTEST_SKIP() << "another test file owns the GL context";
  vel::setDefaultRenderer(renderer);
  host->setPermissionGiven(false);
  start();
  // Shrunk to nothing on the input page: a tap at its very centre saves nothing.
  tap(saveButton().position());
  wait(0.5);
  EXPECT_TRUE(hostCalls("RequestPermission").empty());
  EXPECT_TRUE(savedPicturePath().empty());
  fillIn("ann", "bob", Gender::Female, Gender::Male);
  tap(kCalculate);
  wait(3.2);

  const Vec2 saveAt = saveButton().position();
  EXPECT_EQ(saveAt, game().panel().backButton().position() - Vec2(0, 140));
  host->clearCalls();
  tap(saveAt);
  EXPECT_EQ(hostCalls("RequestPermission").size(), 1u);
  wait(0.5);
  vel::MainThreadQueue::instance().waitForWorkers();
  frames(2);
  const std::string path = vel::Files::instance().writablePath() + "Velmira.png";
  ASSERT_EQ(savedPicturePath(), path);
  EXPECT_TRUE(game().panel().isVisible());
  EXPECT_TRUE(saveButton().isVisible());
  EXPECT_TRUE(replayButton().isVisible());

  const std::optional<vel::Image> picture = vel::loadImageFile(path);
  ASSERT_TRUE(picture.has_value());
  ASSERT_EQ(picture->width, 768);
  ASSERT_EQ(picture->height, 1366);
  auto rgb = [&](Vec2 p) {
    const uint8_t* px = picture->at(static_cast<int>(p.x), 1365 - static_cast<int>(p.y));
    return std::array<int, 3>{px[0], px[1], px[2]};
  };
  // Where each left-out node sits, the background shows, as it does beside it on the same row.
  const Vec2 back = game().panel().backButton().position();
  for (auto [place, beside] : {std::pair{kReplay, Vec2(620, 280)}, std::pair{saveAt, Vec2(150, saveAt.y)},
                               std::pair{back, Vec2(700, back.y)}})
    EXPECT_EQ(rgb(place), rgb(beside)) << place.x << ", " << place.y;
  EXPECT_NE(rgb({385, 1100}), rgb({700, 1100}));  // the heart is in

  wait(2);
  EXPECT_TRUE(hostCalls("SaveImageToGallery").empty());
  host->setPermissionGiven(true);
  wait(1.0);
  EXPECT_TRUE(hostCalls("SaveImageToGallery").empty());
  wait(0.4);
  ASSERT_EQ(hostCalls("SaveImageToGallery").size(), 1u);
  EXPECT_EQ(hostCalls("SaveImageToGallery")[0].args.at(0), "/" + path);
  vel::setDefaultRenderer(nullptr);
}

// Replay clears the genders the child chose, also one tapped while the page was leaving: all
// four buttons are back to their unlit pictures, both arrows point at the gender buttons
// again, and names alone do not light Calculate.
TEST_F(LoveCalculatorTest, ReplayClearsTheGenders) {
  start();
  fillIn("ann", "bob", Gender::Female, Gender::Male);
  tap(kCalculate);
  wait(0.6);  // the page is on its way out
  const size_t taps = count("button_tap_1.mp3");
  tap(maleButton(0).position());
  tap(femaleButton(1).position());
  EXPECT_EQ(count("button_tap_1.mp3"), taps) << "the leaving page takes no choices";
  EXPECT_EQ(maleButton(0).fileName(), "LCPg2MaleBtnNonActive.png");
  wait(3.0);
  tap(kReplay);
  wait(1.2);
  ASSERT_TRUE(inputPageBack());
  for (int row = 0; row < 2; ++row) {
    EXPECT_EQ(maleButton(row).position(), kMale[row]);
    EXPECT_EQ(femaleButton(row).position(), kFemale[row]);
    EXPECT_EQ(maleButton(row).fileName(), "LCPg2MaleBtnNonActive.png") << row;
    EXPECT_EQ(femaleButton(row).fileName(), "LCPg2FemaleBtnNonActive.png") << row;
  }
  type(kFirstField, "ann");
  type(kSecondField, "bob");
  frames(1);
  EXPECT_FALSE(calculateActive());
  EXPECT_EQ(calculateButton().opacity(), kInactive);
  tap(kCalculate);
  frames(1);
  EXPECT_FALSE(isCalculated());
  EXPECT_TRUE(marks(1, kMale[0])) << "the arrows ask for both genders again";
  EXPECT_TRUE(marks(2, kFemale[1]));
}

}  // namespace
