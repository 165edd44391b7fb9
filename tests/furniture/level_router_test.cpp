// The level router: interstitial rule, the table, level 19's flag and the fade.
#include "furniture/settings_panel.h"
#include "tests/furniture/furniture_fixture.h"

namespace furniture_test {
namespace {

class LevelRouterTest : public FurnitureTest {
 protected:
  void SetUp() override {
    FurnitureTest::SetUp();
    LevelRouter::install({}, 28);  // a 28-level game whose levels have no scene here
    LevelRouter::clear();
    startLevel();
    host->clearCalls();
  }
  void routeTo(int level) {
    whichVelmiraLevelSelected = level;
    setting_penal::ReDirectToLevel();
    step();
  }
};

TEST_F(LevelRouterTest, LevelsWithoutAGameChangeNoSceneButUpTo28AskForTheInterstitial) {
  struct Case {
    int level;
    bool interstitial;
  };
  const Case cases[] = {{1, true}, {17, true}, {19, true}, {28, true}, {0, true}, {-1, true}, {29, false}, {100, false}};
  for (const Case& c : cases) {
    host->clearCalls();
    isShapeMatchingFirsttime = false;
    routeTo(c.level);
    EXPECT_EQ(hostMethods(), c.interstitial ? std::vector<std::string>{"showInterstitial"} : std::vector<std::string>{})
        << c.level;
    EXPECT_FALSE(director().hasPendingScene()) << c.level;
    EXPECT_EQ(director().transition(), nullptr) << c.level;
    EXPECT_EQ(sceneName(), "TestLevel") << c.level;
    EXPECT_FALSE(isShapeMatchingFirsttime) << c.level;
  }
}

TEST_F(LevelRouterTest, RoutedLevelFadesInAFreshSceneAfterTheInterstitial) {
  int built = 0;
  std::vector<std::string> callsWhenBuilt;
  LevelRouter::set({17, "MemoryGame", [&] {
                      ++built;
                      callsWhenBuilt = hostMethods();
                      return namedScene("MemoryGame");
                    }});
  routeTo(17);
  EXPECT_EQ(built, 1);
  EXPECT_EQ(callsWhenBuilt, std::vector<std::string>{"showInterstitial"});
  ASSERT_NE(director().transition(), nullptr);
  EXPECT_EQ(director().transition()->incoming()->name(), "MemoryGame");
  run(0.3);
  EXPECT_EQ(director().transition(), nullptr) << "a 0.3 s fade";
  EXPECT_EQ(sceneName(), "MemoryGame");

  routeTo(17);
  EXPECT_EQ(built, 2) << "a fresh scene every time";
}

TEST_F(LevelRouterTest, Level19SetsTheShapeMatchingFlagBeforeItsSceneIsBuilt) {
  bool flagWhenBuilt = false;
  LevelRouter::set({19, "Lvl_AnimalShapeMatching", [&] {
                      flagWhenBuilt = isShapeMatchingFirsttime;
                      return namedScene("Lvl_AnimalShapeMatching");
                    }});
  isShapeMatchingFirsttime = false;
  routeTo(19);
  EXPECT_TRUE(flagWhenBuilt);
  run(0.4);
  EXPECT_EQ(sceneName(), "Lvl_AnimalShapeMatching");
}

TEST_F(LevelRouterTest, FailedSceneChangesNothing) {
  LevelRouter::set({5, "Lvl_ShopView", [] { return std::unique_ptr<vel::Scene>(); }});
  routeTo(5);
  EXPECT_EQ(hostMethods(), std::vector<std::string>{"showInterstitial"});
  EXPECT_EQ(director().transition(), nullptr);
  EXPECT_EQ(sceneName(), "TestLevel");
}

TEST_F(LevelRouterTest, RowsAreKeptInLevelOrderOnePerLevel) {
  LevelRouter::set({9, "B", [] { return namedScene("B"); }});
  LevelRouter::set({3, "A", [] { return namedScene("A"); }});
  LevelRouter::set({9, "C", [] { return namedScene("C"); }});
  auto rows = LevelRouter::rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->name, "A");
  EXPECT_EQ(rows[1]->name, "C");
  LevelRouter::clear();
  EXPECT_EQ(LevelRouter::find(9), nullptr);
  EXPECT_TRUE(LevelRouter::rows().empty());
}

}  // namespace
}  // namespace furniture_test
