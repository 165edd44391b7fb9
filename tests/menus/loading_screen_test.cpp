// The loading screen: the first scene of a launch, five seconds long whatever the frame rate,
// deaf to touches and keys.
#include "menus/loading_screen.h"

#include "engine/nodes/progress_bar.h"
#include "furniture/exit_pop_up.h"
#include "tests/menus/menus_fixture.h"

namespace menus_test {
namespace {

class LoadingScreenTest : public MenusTest, public ::testing::WithParamInterface<int> {};

TEST_P(LoadingScreenTest, MainScreenReplacesItAtFiveSeconds) {
  const float dt = 1.f / static_cast<float>(GetParam());
  launch();
  ASSERT_EQ(sceneName(), "LoadingScreen");
  EXPECT_EQ(hostCalls("storeScreenName"), 0);  // it reports no screen name
  EXPECT_FALSE(store().getBool("rectads", true));

  runTo(4.95, dt);
  EXPECT_EQ(sceneName(), "LoadingScreen");
  const vel::ProgressBar& bar = layer<LoadingScreen>().bar();
  EXPECT_NEAR(bar.percentage(), 4.95 / 5.1 * 100, 1.5);

  runTo(5.0, dt);
  step(1, dt);  // the replacement takes effect at the end of the frame that reaches 5 s
  EXPECT_EQ(sceneName(), "MainScreen");
  EXPECT_EQ(director().transition(), nullptr);  // no fade
  EXPECT_EQ(hostCalls("storeScreenName", "MainScreen"), 1);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, LoadingScreenTest, ::testing::Values(30, 60),
                         [](const ::testing::TestParamInfo<int>& p) { return std::to_string(p.param) + "fps"; });

TEST_F(MenusTest, TouchesAndTheBackKeyDoNothingOnTheLoadingScreen) {
  launch();
  vel::Scene* loading = director().runningScene();
  for (vel::Vec2 p : {vel::Vec2{384, 683}, kPlay, kYes, vel::Vec2{55, 1311}}) {
    tap(p);
    backKey();
  }
  run(1);
  EXPECT_EQ(director().runningScene(), loading);
  EXPECT_FALSE(isExitShow);
  for (const auto& child : layer<LoadingScreen>().children())
    EXPECT_EQ(dynamic_cast<ExitPopUp*>(child.get()), nullptr);
  EXPECT_TRUE(sounds.empty());
  EXPECT_TRUE(host->calls().empty());
  EXPECT_TRUE(director().isInputEnabled());

  runTo(5.0);
  step();
  EXPECT_EQ(sceneName(), "MainScreen");  // still on time
}

}  // namespace
}  // namespace menus_test
