// Every scene under the monkey; one test per scene so ctest runs them side by side.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <set>

#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/event_listener.h"
#include "engine/nodes/sprite.h"
#include "engine/widgets/text_field.h"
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
  const MonkeyCounts& c = result.counts;
  const std::string report =
      log::format("soak: %s: %.1f game seconds in %d runs, %.1f s wall, slowest frame %.0f ms (%s), %ld frames drawn\n",
                  scene.id.c_str(), result.seconds, result.runs, seconds, result.slowestFrame * 1000,
                  result.slowestAt.c_str(), result.framesDrawn) +
      "soak: " + scene.id + ": reached " + result.reach.summary() + "\n" +
      log::format("soak: %s: %d gestures, %d of %d taps and drags aimed, %d texts, exit pop-up no %d / yes %d / "
                  "open %d / answer not taken %d, %d backgrounds, up to %d fingers%s\n",
                  scene.id.c_str(), c.gestures, c.aimed, c.aimed + c.unaimed, c.texts, c.popUpNo, c.popUpYes,
                  c.popUpLeftOpen, c.popUpMissed, c.backgrounds, c.maxFingers,
                  result.failures.empty() ? "" : " -- FAILED");
  std::fputs(report.c_str(), stdout);
  // `make soak` gathers every scene's lines here (one append each, so parallel scenes never mix).
  if (const char* path = std::getenv("VELMIRA_SOAK_REPORT"); path && *path) {
    if (std::FILE* f = std::fopen(path, "a")) {
      std::fputs(report.c_str(), f);
      std::fclose(f);
    }
  }
  for (const std::string& f : result.failures) ADD_FAILURE() << f;
  EXPECT_GE(result.seconds, settings.gameSeconds - 1.0) << "the monkey did not get its game time";
  EXPECT_TRUE(result.manifestFound) << "the stand-ins are sized by the game's placeholder manifest";
  // Each run's count starts again, so a few frames short of a tenth per run.
  EXPECT_GE(result.framesDrawn, static_cast<long>(result.seconds * 60 / settings.drawEvery) - result.runs);

}

// A probe level: a small picture in a corner that plays a sound when touched (the way games
// hit-test their sprites from a layer's listener), and a keyboard listener that notes typing
// while no text field is focused.
struct Probe {
  int typedUnfocused = 0;
};
Probe gProbe;

std::unique_ptr<Scene> probeScene(const char* name, bool answers) {
  auto scene = std::make_unique<Scene>();
  scene->setName(name);
  auto& layer = scene->addChild(Layer::create());
  const Director& d = Director::instance();
  auto& target = layer.addChild(Sprite::create("SoakProbeTarget.png"));
  target.setPosition(d.visibleOrigin() + Vec2{d.visibleSize().width * 0.85f, d.visibleSize().height * 0.1f});
  target.setScale(0.6f);
  if (answers) {
    auto touches = TouchOneByOneListener::create();
    touches->onTouchBegan = [&target](const Touch& t, Event&) {
      const Size s = target.contentSize();
      if (!Rect(0, 0, s.width, s.height).containsPoint(target.convertToNodeSpace(t.location))) return false;
      AudioEngine::instance().playEffect("Button_Click.mp3");
      return true;
    };
    layer.addEventListener(std::move(touches));
  }
  auto keys = KeyboardListener::create();
  keys->onTextInput = [](const std::string&, Event&) {
    if (!TextField::focused()) ++gProbe.typedUnfocused;
  };
  layer.addEventListener(std::move(keys));
  return scene;
}

SoakResult soakProbe(int level, const char* name, bool answers, double seconds) {
  LevelRouter::set({level, name, [name, answers] { return probeScene(name, answers); }});
  SoakSettings settings;
  settings.gameSeconds = seconds;
  settings.seed = 4242;
  gProbe = {};
  SoakResult result = soakScene({name, SoakScene::Kind::Level, level}, settings);
  LevelRouter::reset();
  return result;
}

// The monkey aims: a small target in a corner is hit often, and what it reached is counted.
// Along the way it draws, sizes stand-ins from the real manifest, uses five fingers, sends the
// app away and back, and types only into a focused field.
TEST(SoakHarness, TheMonkeyAimsAtWhatCanBeTouchedAndRecordsWhatItReached) {
  SoakResult result = soakProbe(27, "SoakProbe", true, 40);
  std::printf("probe: %s; aimed %d of %d\n", result.reach.summary().c_str(), result.counts.aimed, result.counts.aimed + result.counts.unaimed);
  EXPECT_TRUE(result.failures.empty()) << (result.failures.empty() ? "" : result.failures[0]);
  EXPECT_TRUE(result.manifestFound);
  EXPECT_GE(result.framesDrawn, 40 * 60 / 10 - 1);
  EXPECT_GE(result.reach.sounds, 20) << result.reach.summary();
  EXPECT_EQ(result.reach.soundFiles, std::set<std::string>{"Button_Click.mp3"});
  EXPECT_GT(result.counts.aimed, result.counts.unaimed / 2);
  EXPECT_EQ(result.counts.maxFingers, 5);
  EXPECT_GE(result.counts.backgrounds, 1);
  EXPECT_EQ(gProbe.typedUnfocused, 0);
}

TEST(SoakHarness, EachLevelGetsItsOwnStreamFromTheSameSeed) {
  SoakResult a = soakProbe(27, "SoakProbe", true, 3);
  SoakResult b = soakProbe(26, "SoakProbeToo", true, 3);
  ASSERT_FALSE(a.opening.empty());
  EXPECT_NE(a.opening, b.opening);
}

// The real pop-up grows its buttons in over a second; answers wait for them and land.
TEST(SoakHarness, ExitPopUpAnswersWaitForTheButtonsAndMostlySayNo) {
  SoakScene scene;
  for (const SoakScene& s : allScenes())
    if (s.id == "Lvl_LoveCalculator") scene = s;
  ASSERT_EQ(scene.id, "Lvl_LoveCalculator");
  SoakSettings settings;
  settings.gameSeconds = 60;
  settings.seed = 4242;
  SoakResult result = soakScene(scene, settings);
  EXPECT_TRUE(result.failures.empty()) << (result.failures.empty() ? "" : result.failures[0]);
  const MonkeyCounts& c = result.counts;
  EXPECT_GE(c.popUpNo + c.popUpYes, 3);
  EXPECT_GT(c.popUpNo, c.popUpYes);
  EXPECT_EQ(c.popUpMissed, 0);
  EXPECT_GT(c.texts, 0) << "typed into the focused name fields";
}

TEST(SoakHarness, AMonkeyThatReachesNothingForAMinuteFailsTheScene) {
  SoakResult result = soakProbe(27, "SoakProbe", false, 65);
  ASSERT_EQ(result.failures.size(), 1u);
  EXPECT_THAT(result.failures[0], testing::HasSubstr("the monkey reached nothing for"));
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
