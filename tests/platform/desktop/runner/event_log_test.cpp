#include <gtest/gtest.h>

#include <thread>

#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "engine/base/store.h"
#include "engine/core/director.h"
#include "engine/host/host_bridge.h"
#include "engine/host/recording_host.h"
#include "engine/render/main_thread_queue.h"
#include "platform/desktop/automation/event_log.h"
#include "tests/engine/base/test_support.h"

namespace vel::automation {
namespace {

class EventLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Director::resetInstance();
    AudioEngine::resetInstance();
    AudioEngine::instance().init(true);
    KeyValueStore::instance().reopen(dir.file("store.json"));
    HostBridge::setHost(std::make_unique<RecordingHost>());
    log = std::make_unique<EventLog>([this](const std::string& line) { lines.push_back(line); });
    log->setEchoWarnings(false);
    log->attach();
  }
  void TearDown() override {
    log.reset();
    HostBridge::setHost(nullptr);
    AudioEngine::resetInstance();
    Director::resetInstance();
  }
  // Lines of one type, so other modules' own log lines do not matter here.
  std::vector<std::string> linesOf(const std::string& type) const {
    std::vector<std::string> out;
    for (const auto& l : lines)
      if (l.find("\"type\":\"" + type + "\"") != std::string::npos) out.push_back(l);
    return out;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      Director::instance().mainLoopStep(1.f / 60);
      log->afterFrame();
    }
  }

  test::TempDir dir;
  std::unique_ptr<EventLog> log;
  std::vector<std::string> lines;
};

TEST_F(EventLogTest, RecordsHaveTheirShapesAndGameTime) {
  auto scene = Scene::create();
  scene->setName("MemoryGame");
  Director::instance().runWithScene(std::move(scene));
  frames(3);
  HostBridge::callVoid("com.velmira.kids/AppActivity", "storeScreenName", "(Ljava/lang/String;)V", {"MemoryGame"});
  HostBridge::callVoid("/AppActivity", "showInterstitial", "()V");
  int id = AudioEngine::instance().playEffect("button_tap_1.mp3");
  AudioEngine::instance().stopEffect(id);
  AudioEngine::instance().stopAllEffects();
  AudioEngine::instance().playBackgroundMusic("VelmiraBG.mp3", true);
  AudioEngine::instance().pauseBackgroundMusic();  // not a record
  KeyValueStore& store = KeyValueStore::instance();
  store.setBool("rectads", false);
  store.setInt("1Rew", 1);
  store.setFloat("f", 2.f);
  store.setString("CLASSNAME", "Lvl_\"Quote\"");
  log::debug("Win Horizontal");

  EXPECT_EQ(linesOf("scene"), std::vector<std::string>{R"({"t":0.000,"type":"scene","name":"MemoryGame"})"});
  EXPECT_EQ(linesOf("host"), (std::vector<std::string>{
                                 R"({"t":0.050,"type":"host","method":"storeScreenName","args":["MemoryGame"],"found":true})",
                                 R"({"t":0.050,"type":"host","method":"showInterstitial","args":[],"found":false})"}));
  EXPECT_EQ(linesOf("sound"),
            std::vector<std::string>{R"({"t":0.050,"type":"sound","file":"button_tap_1.mp3","loop":false,"id":1})"});
  EXPECT_EQ(linesOf("stop"), (std::vector<std::string>{R"({"t":0.050,"type":"stop","id":1})",
                                                        R"({"t":0.050,"type":"stop","id":"all"})"}));
  EXPECT_EQ(linesOf("music"),
            std::vector<std::string>{R"({"t":0.050,"type":"music","file":"VelmiraBG.mp3","loop":true})"});
  EXPECT_EQ(linesOf("store"), (std::vector<std::string>{
                                  R"({"t":0.050,"type":"store","key":"rectads","value":false})",
                                  R"({"t":0.050,"type":"store","key":"1Rew","value":1})",
                                  R"({"t":0.050,"type":"store","key":"f","value":2.0})",
                                  R"({"t":0.050,"type":"store","key":"CLASSNAME","value":"Lvl_\"Quote\""})"}));
  ASSERT_FALSE(linesOf("log").empty());
  EXPECT_EQ(linesOf("log").back(), R"({"t":0.050,"type":"log","text":"Win Horizontal"})");
  EXPECT_TRUE(linesOf("quit").empty());
}

TEST_F(EventLogTest, SceneNameFallsBackToTheLayerThenTheType) {
  auto named = Scene::create();
  auto& layer = named->addChild(Layer::create());
  layer.setName("LevelScreen");
  EXPECT_EQ(EventLog::sceneName(*named), "LevelScreen");
  EXPECT_EQ(EventLog::sceneName(*Scene::create()), "Scene");
}

TEST_F(EventLogTest, WorkerThreadLinesJoinAtTheNextFrameStart) {
  Director::instance().runWithScene(Scene::create());
  Director::instance().setFrameStartHook([] { MainThreadQueue::instance().runPending(); });
  frames(1);
  std::thread([] { log::warn("png written"); }).join();
  EXPECT_TRUE(linesOf("log").empty());
  frames(1);
  EXPECT_EQ(linesOf("log"), std::vector<std::string>{R"({"t":0.017,"type":"log","text":"png written"})"});
}

TEST_F(EventLogTest, QuitIsWrittenOnceWhenTheGameEndsItself) {
  Director::instance().runWithScene(Scene::create());
  frames(2);
  Director::instance().end();
  log->afterFrame();
  log->afterFrame();
  EXPECT_EQ(linesOf("quit"), std::vector<std::string>{R"({"t":0.033,"type":"quit"})"});
}

TEST_F(EventLogTest, DetachedLogHearsNothing) {
  log->detach();
  KeyValueStore::instance().setBool("rectads", true);
  AudioEngine::instance().playEffect("a.mp3");
  log::info("after");
  EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace vel::automation
