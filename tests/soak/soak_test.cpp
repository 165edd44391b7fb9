// Every scene under the monkey; one test per scene so ctest runs them side by side.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "engine/base/log.h"
#include "engine/core/actions.h"
#include "furniture/level_router.h"
#include "tests/soak/soak_run.h"

namespace vel::soak {
namespace {

class SceneSoak : public testing::TestWithParam<SoakScene> {};

TEST_P(SceneSoak, SurvivesTheMonkey) {
  const SoakScene& scene = GetParam();
  const SoakSettings settings = settingsFromEnvironment(scene.id);
  const auto wall = std::chrono::steady_clock::now();
  SoakResult result = soakScene(scene, settings);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
  std::printf("soak: %s: %.1f game seconds in %d runs, %.1f s wall, slowest frame %.0f ms (%s)\n",
              scene.id.c_str(), result.seconds, result.runs, seconds, result.slowestFrame * 1000, result.slowestAt.c_str());
  for (const std::string& f : result.failures) ADD_FAILURE() << f;
  EXPECT_GE(result.seconds, settings.gameSeconds - 1.0) << "the monkey did not get its game time";
}

// The harness itself: a level that logs an error a second in must fail, naming what replays it.
TEST(SoakHarness, AnErrorLineFailsWithTheSceneAndSeed) {
  LevelRouter::set({27, "SoakProbe", [] {
                      auto scene = std::make_unique<Scene>();
                      scene->setName("SoakProbe");
                      scene->runAction(Sequence::create(DelayTime::create(1), CallFunc::create([] { log::error("probe"); })));
                      return scene;
                    }});
  SoakSettings settings;
  settings.gameSeconds = 3;
  settings.seed = 4242;
  SoakResult result = soakScene({"SoakProbe", SoakScene::Kind::Level, 27}, settings);
  LevelRouter::reset();
  ASSERT_EQ(result.failures.size(), 1u);
  EXPECT_THAT(result.failures[0], testing::AllOf(testing::HasSubstr("error logged: probe"),
                                                 testing::HasSubstr("scene SoakProbe, seed 4242"),
                                                 testing::HasSubstr("VELMIRA_SOAK_SEED=4242")));
}

INSTANTIATE_TEST_SUITE_P(Soak, SceneSoak, testing::ValuesIn(allScenes()),
                         [](const testing::TestParamInfo<SoakScene>& p) { return p.param.id; });

}  // namespace
}  // namespace vel::soak
