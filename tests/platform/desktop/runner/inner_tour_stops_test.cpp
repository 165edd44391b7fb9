#include "platform/desktop/runner/inner_tour_stops.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/core/scene_name.h"
#include "platform/desktop/runner/game_setup.h"
#include "platform/desktop/runner/runner.h"
#include "tests/engine/base/test_support.h"
#include "tests/games/named_nodes.h"

namespace vel::runner {
namespace {

// Each screen a child reaches only from inside a level comes up as the tour starts it: the
// scene, and for the shop the page the stop asks for.
TEST(InnerTourStops, EachShowsItsScreen) {
  test::TempDir dir;
  Options options;
  options.headless = true;
  options.dataDir = dir.path();
  options.resourcesDir = std::string(VELMIRA_SOURCE_DIR) + "/resources";
  Runner run(options);
  ASSERT_TRUE(run.init());
  installGame(false);
  ASSERT_TRUE(run.start(makeApplication()));

  struct Expected {
    int level;
    std::vector<std::pair<std::string, std::string>> screens;  // scene, a node it must hold ("" none)
  };
  const Expected cases[] = {
      {2, {{"HairDoDesignLevel2", ""}, {"HairDoDesignLevel3", ""}, {"HairDoDesignLevel4", ""}, {"HairDoDesignLevel5", ""}}},
      {5, {{"Lvl_ShopView", "payChoice"}, {"Lvl_ShopView", "cardView"}, {"Lvl_ShopView", "cashView"}}},
      {6, {{"PetCare", ""}}},
      {1, {}},
  };
  for (const Expected& expected : cases) {
    std::vector<TourStop> stops = innerTourStops(expected.level);
    ASSERT_EQ(stops.size(), expected.screens.size()) << "level " << expected.level;
    for (size_t i = 0; i < stops.size(); ++i) {
      ASSERT_TRUE(stops[i].start());
      for (int f = 0; f < 60; ++f) run.step();
      if (stops[i].then) stops[i].then();
      for (int f = 0; f < 30; ++f) run.step();
      const Scene* scene = Director::instance().activeScene();
      ASSERT_NE(scene, nullptr);
      EXPECT_EQ(sceneName(*scene), expected.screens[i].first) << stops[i].title;
      if (!expected.screens[i].second.empty()) {
        EXPECT_NE(scenetest::findNamed(*scene, expected.screens[i].second), nullptr) << stops[i].title;
      }
    }
  }
  clearGameHooks();
}

}  // namespace
}  // namespace vel::runner
