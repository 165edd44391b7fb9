#include "app/app_delegate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/search_paths.h"
#include "engine/core/scene.h"
#include "tests/app/app_fixture.h"

namespace apptest {
namespace {

class StartupTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    vel::Files::instance().setSearchPaths({"Overrides"});
    vel::AudioEngine::instance().setObserver([this](const vel::AudioEvent& e) { audio.push_back(e); });
    store().setString("PackageNameEngora", kPackage);
    vel::Director::instance().setWindowSize({1080, 2340});
  }
  void TearDown() override {
    setFirstSceneFactory({});
    vel::Files::instance().setSearchPaths({});
    AppFixture::TearDown();
  }

  // A later launch of the same installation: a new process over the same data folder.
  void relaunch() {
    resetGlobals();
    vel::Director::resetInstance();
    store().reopen(storePath());
    vel::Director::instance().setWindowSize({1080, 2340});
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
  }

  std::vector<vel::AudioEvent> audio;
};

TEST_F(StartupTest, LaunchRunsTheStartUpSequence) {
  std::vector<std::string> viewCalls;
  AppDelegate app({[&] {
                     viewCalls.push_back("hasView");
                     return false;
                   },
                   [&](const std::string& name) { viewCalls.push_back("create " + name); },
                   [&](bool shown) { viewCalls.push_back(shown ? "stats on" : "stats off"); }});
  vel::Scene* first = nullptr;
  setFirstSceneFactory([&] {
    auto scene = vel::Scene::create();
    first = scene.get();
    return scene;
  });

  ASSERT_TRUE(app.applicationDidFinishLaunching());
  vel::Director& director = vel::Director::instance();

  EXPECT_EQ(viewCalls, (std::vector<std::string>{"hasView", "create Velmira", "stats off"}));
  EXPECT_EQ(PhysicalDeviceSize, vel::Size(1080, 2340));
  EXPECT_FLOAT_EQ(finalSize, 1.40625f);
  EXPECT_FLOAT_EQ(YSpaceToPadding, 149);
  EXPECT_FLOAT_EQ(director.frameInterval(), 1.0f / 60);
  EXPECT_EQ(director.designSize(), vel::Size(1080, 2340));  // one engine unit per pixel

  const auto& paths = vel::Files::instance().searchPaths();
  ASSERT_EQ(paths.size(), 45u);
  EXPECT_EQ(paths[0], "Overrides");
  EXPECT_EQ(paths[1], "Sounds");
  EXPECT_EQ(paths[21], "Quosel/MusicalTitles");
  EXPECT_EQ(paths[44], "Orvane/FillTheBalloon");
  for (size_t i = 0; i < kResourceFolders.size(); ++i) EXPECT_EQ(paths[i + 1], kResourceFolders[i]);

  EXPECT_EQ(AndroidJniPackage, kClassPath);
  const vel::AudioEvent music{vel::AudioEvent::Kind::MusicStarted, "VelmiraBG.mp3", true, 0};
  EXPECT_EQ(audio, std::vector<vel::AudioEvent>{music});
  EXPECT_FLOAT_EQ(vel::AudioEngine::instance().backgroundMusicVolume(), 0.03f);

  ASSERT_NE(first, nullptr);
  EXPECT_EQ(director.runningScene(), first);
}

TEST_F(StartupTest, ExistingViewIsKeptAndWithoutAFactoryAnEmptySceneRuns) {
  int created = 0;
  AppDelegate app({[] { return true; }, [&](const std::string&) { ++created; }, {}});
  ASSERT_TRUE(app.applicationDidFinishLaunching());
  EXPECT_EQ(created, 0);
  vel::Scene* scene = vel::Director::instance().runningScene();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->childCount(), 0u);
}

TEST_F(StartupTest, FirstRunKeysAreWrittenOnceAcrossLaunches) {
  setDate(124, 364);
  AppDelegate app;
  ASSERT_TRUE(app.applicationDidFinishLaunching());
  {
    const vel::KeyValueStore s = onDisk();  // flushed: the file has them
    EXPECT_TRUE(s.getBool("IsOneTime"));
    EXPECT_EQ(s.getInt("FirstHour", -1), 124);
    EXPECT_EQ(s.getInt("FirstDate", -1), 364);
    for (const char* key : {"1Rew", "2Rew", "3Rew"}) EXPECT_EQ(s.get(key), vel::KeyValueStore::Value(0)) << key;
  }

  store().setInt("1Rew", 1);  // a review made in between must survive the next launch
  store().flush();
  setDate(125, 3);
  std::vector<std::string> writes;
  store().setWriteObserver([&](std::string_view key, const vel::KeyValueStore::Value&) { writes.emplace_back(key); });
  relaunch();

  EXPECT_TRUE(writes.empty());
  const vel::KeyValueStore s = onDisk();
  EXPECT_EQ(s.getInt("FirstHour"), 124);
  EXPECT_EQ(s.getInt("FirstDate"), 364);
  EXPECT_EQ(s.getInt("1Rew"), 1);
  EXPECT_EQ(s.getInt("2Rew", -1), 0);
}

TEST_F(StartupTest, BackgroundStopsTheLoopAndPausesSoundUntilForeground) {
  AppDelegate app;
  ASSERT_TRUE(app.applicationDidFinishLaunching());
  vel::Director& director = vel::Director::instance();
  vel::AudioEngine& sound = vel::AudioEngine::instance();
  int fired = 0;
  director.runningScene()->scheduleOnce([&](float) { ++fired; }, 0.5f, "tick");
  audio.clear();

  app.applicationDidEnterBackground();
  EXPECT_TRUE(director.isPaused());
  EXPECT_FALSE(sound.isBackgroundMusicPlaying());
  for (int i = 0; i < 60; ++i) director.mainLoopStep(1.0f / 60);
  EXPECT_EQ(fired, 0);

  app.applicationWillEnterForeground();
  EXPECT_FALSE(director.isPaused());
  EXPECT_TRUE(sound.isBackgroundMusicPlaying());
  for (int i = 0; i < 31; ++i) director.mainLoopStep(1.0f / 60);
  EXPECT_EQ(fired, 1);

  using K = vel::AudioEvent::Kind;
  std::vector<K> kinds;
  for (const auto& e : audio) kinds.push_back(e.kind);
  // Resumed, not started again.
  EXPECT_EQ(kinds, (std::vector<K>{K::MusicPaused, K::EffectsPaused, K::MusicResumed, K::EffectsResumed}));
}

TEST(ContextAttributes, AreEightBitColourWithDepthAndStencil) {
  const GLContextAttrs a = AppDelegate::contextAttributes();
  EXPECT_EQ((std::vector<int>{a.redBits, a.greenBits, a.blueBits, a.alphaBits, a.depthBits, a.stencilBits,
                              a.multisamplingCount}),
            (std::vector<int>{8, 8, 8, 8, 24, 8, 0}));
}

}  // namespace
}  // namespace apptest
