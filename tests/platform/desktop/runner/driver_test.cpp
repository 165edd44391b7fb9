#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "app/globals.h"
#include "app/host_calls.h"
#include "engine/base/files.h"
#include "engine/base/store.h"
#include "engine/core/director.h"
#include "engine/core/event_listener.h"
#include "engine/core/scene.h"
#include "platform/desktop/automation/driver.h"
#include "platform/desktop/automation/event_log.h"
#include "platform/desktop/host/gallery.h"
#include "platform/desktop/runner/game_hooks.h"
#include "platform/desktop/runner/game_setup.h"
#include "platform/desktop/runner/runner.h"
#include "tests/engine/base/test_support.h"

namespace vel::automation {
namespace {

// The real start-up on a headless runner, with a first scene that writes down what it hears,
// in the design units of its fitted layer.
class DriverTest : public ::testing::Test {
 protected:
  void start(int width = 540, int height = 960) {
    runner::Options o;
    o.headless = true;
    o.width = width;
    o.height = height;
    o.dataDir = dir.path();
    o.resourcesDir = std::string(VELMIRA_SOURCE_DIR) + "/resources";
    run = std::make_unique<runner::Runner>(o);
    ASSERT_TRUE(run->init());
    log = std::make_unique<EventLog>([this](const std::string& line) { lines.push_back(line); });
    log->setEchoWarnings(false);
    log->attach();
    run->setAfterFrame([this] { log->afterFrame(); });
    runner::clearGameHooks();
    setFirstSceneFactory([this] { return probeScene(); });
    ASSERT_TRUE(run->start(runner::makeApplication()));
  }
  void TearDown() override {
    setFirstSceneFactory({});
    log.reset();
    run.reset();
  }

  std::unique_ptr<Scene> probeScene() {
    auto scene = Scene::create();
    scene->setName("Probe");
    auto& layer = scene->addChild(Layer::create());
    layer.setAnchorPoint({0, 0});
    layer.setPosition(XSpaceToPaddingForPhysical, YSpaceToPaddingForPhysical);
    layer.setScale(finalSize);
    auto touches = TouchAllAtOnceListener::create();
    auto note = [this, &layer](const char* what) {
      return [this, what, &layer](std::span<const Touch> ts, Event&) {
        for (const Touch& t : ts) {
          Vec2 p = layer.convertToNodeSpace(t.location);
          heard.push_back(std::string(what) + " " + std::to_string(t.id) + " " +
                          std::to_string(static_cast<int>(std::lround(p.x))) + "," +
                          std::to_string(static_cast<int>(std::lround(p.y))) + " @" +
                          std::to_string(Director::instance().frameCount()));
        }
        if (std::string(what) == "began") heard.push_back(isPermissionAccepted() ? "permission yes" : "permission no");
      };
    };
    touches->onTouchesBegan = note("began");
    touches->onTouchesMoved = note("moved");
    touches->onTouchesEnded = note("ended");
    layer.addEventListener(std::move(touches));
    auto keys = KeyboardListener::create();
    keys->onKeyReleased = [this](KeyCode k, Event&) {
      heard.push_back(k == KeyCode::Back ? "back" : "key");
      if (k == KeyCode::Back) Director::instance().end();
    };
    keys->onTextInput = [this](const std::string& s, Event&) { heard.push_back("text " + s); };
    layer.addEventListener(std::move(keys));
    return scene;
  }

  int play(const std::string& text) {
    script::ParseResult parsed = script::parse(text);
    EXPECT_TRUE(parsed.ok()) << parsed.error->message();
    Driver driver(*run);
    int status = driver.run(parsed.steps);
    error = driver.error();
    return status;
  }
  std::vector<std::string> linesOf(const std::string& type) const {
    std::vector<std::string> out;
    for (const auto& l : lines)
      if (l.find("\"type\":\"" + type + "\"") != std::string::npos) out.push_back(l);
    return out;
  }

  test::TempDir dir;
  std::unique_ptr<runner::Runner> run;
  std::unique_ptr<EventLog> log;
  std::vector<std::string> lines;
  std::vector<std::string> heard;
  std::string error;
};

TEST_F(DriverTest, TouchesLandAtTheirDesignPointsOnEveryWindowShape) {
  // 16:9, a wider 3:4 (side margins) and a taller 9:20 (top and bottom margins).
  for (auto [w, h] : {std::pair{540, 960}, std::pair{768, 1024}, std::pair{540, 1200}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    start(w, h);
    heard.clear();
    ASSERT_EQ(play("tap 100 200\ndown 3 700 1300\nmove 3 10 20\nup 3 10 20\n"), 0);
    // @ is the number of frames finished before the one that delivers the touch.
    EXPECT_EQ(heard, (std::vector<std::string>{"began 0 100,200 @0", "permission yes", "ended 0 100,200 @1",
                                               "began 3 700,1300 @2", "permission yes", "moved 3 10,20 @3",
                                               "ended 3 10,20 @4"}));
    TearDown();
    lines.clear();
  }
}

TEST_F(DriverTest, WaitRunsWholeFramesAndDragMovesEveryFrame) {
  start();
  ASSERT_EQ(play("wait 0.5\ndrag 0 0 60 30 0.05\n"), 0);
  EXPECT_EQ(Director::instance().frameCount(), 30u + 1 + 3 + 1);
  EXPECT_EQ(heard, (std::vector<std::string>{"began 0 0,0 @30", "permission yes", "moved 0 20,10 @31",
                                             "moved 0 40,20 @32", "moved 0 60,30 @33", "ended 0 60,30 @34"}));
}

TEST_F(DriverTest, HostAnswersFollowTheScript) {
  start();
  ASSERT_EQ(play("permission deny\ntap 1 1\nhost-methods none\ntap 1 1\nhost-methods isPermissionGiven,requestReview\n"
                 "permission grant\ntap 1 1\n"),
            0);
  std::vector<std::string> answers;
  for (const auto& h : heard)
    if (h.rfind("permission", 0) == 0) answers.push_back(h);
  EXPECT_EQ(answers, (std::vector<std::string>{"permission no", "permission no", "permission yes"}));
  auto host = linesOf("host");
  ASSERT_EQ(host.size(), 3u);
  EXPECT_NE(host[1].find("\"method\":\"isPermissionGiven\",\"args\":[],\"found\":false"), std::string::npos);
  EXPECT_NE(host[2].find("\"found\":true"), std::string::npos);
}

TEST_F(DriverTest, TextAndTheBackKeyReachTheScene_AndAQuittingGameEndsTheScript) {
  start();
  const std::string shot = dir.file("never.png");
  ASSERT_EQ(play("text \"h\xc3\xa9 \\\"x\\\"\"\nkey back\nscreenshot " + shot + "\n"), 0);
  EXPECT_EQ(heard, (std::vector<std::string>{"text h\xc3\xa9 \"x\"", "back"}));
  EXPECT_EQ(linesOf("quit"), std::vector<std::string>{R"({"t":0.033,"type":"quit"})"});
  EXPECT_FALSE(std::filesystem::exists(shot));
}

TEST_F(DriverTest, CommandsThatCannotBeCarriedOutStopWithTheirLine) {
  start();
  EXPECT_EQ(play("wait 0.1\ndump /nonexistent-folder/x.json\nwait 1\n"), 1);
  EXPECT_EQ(error, "line 2: cannot write the dump /nonexistent-folder/x.json");
  EXPECT_EQ(Director::instance().frameCount(), 6u);
}

TEST_F(DriverTest, AScreenshotThatDoesNotFitOnTheDiskFailsAndLeavesNoFile) {
  start();
  const std::string shot = dir.file("shot.png");
  {
    test::FileSizeLimit full(512);
    EXPECT_EQ(play("screenshot " + shot + "\nwait 1\n"), 1);
  }
  EXPECT_EQ(error.rfind("line 1: cannot write the screenshot " + shot, 0), 0u) << error;
  EXPECT_FALSE(std::filesystem::exists(shot));
  EXPECT_EQ(play("screenshot " + shot + "\n"), 0);  // room again
  EXPECT_TRUE(std::filesystem::exists(shot));
}

// "--data-dir data1": the store, the saved picture and the path the gallery gets all name the
// same folder under the current one.
TEST_F(DriverTest, ARelativeDataFolderIsTheSameFolderEverywhere) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  runner::Options o;
  o.headless = true;
  o.dataDir = "data1";
  o.resourcesDir = std::string(VELMIRA_SOURCE_DIR) + "/resources";
  run = std::make_unique<runner::Runner>(o);
  const bool started = run->init();
  std::filesystem::current_path(before);
  ASSERT_TRUE(started);
  const std::string folder = dir.path() + "/data1/";
  EXPECT_EQ(Files::instance().writablePath(), folder);
  EXPECT_EQ(KeyValueStore::instance().path(), folder + KeyValueStore::kFileName);
  // What a picture game hands the host: "/" and the full path of its picture.
  EXPECT_EQ(desktop::pathFromHostArgument("/" + Files::instance().writablePath() + "Velmira.png"), folder + "Velmira.png");
  KeyValueStore::instance().setInt("1Rew", 1);
  ASSERT_TRUE(KeyValueStore::instance().flush());
  EXPECT_TRUE(std::filesystem::exists(folder + KeyValueStore::kFileName));
}

TEST_F(DriverTest, SanitizedRunsPinTheSoftwareRenderersThreadCount) {
#if !defined(VELMIRA_SANITIZED)
  GTEST_SKIP() << "only sanitized builds pin it";
#endif
  unsetenv("LP_NUM_THREADS");  // as the program and the soak start, without the test main's
  start();
  ASSERT_NE(std::getenv("LP_NUM_THREADS"), nullptr);
  EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "2");
}

TEST_F(DriverTest, LevelFlagStoresTheLevelAndRunsTheRouter) {
  runner::Options o;
  o.headless = true;
  o.dataDir = dir.path();
  o.resourcesDir = std::string(VELMIRA_SOURCE_DIR) + "/resources";
  o.level = 17;
  run = std::make_unique<runner::Runner>(o);
  ASSERT_TRUE(run->init());
  int routed = -1;
  runner::clearGameHooks();
  runner::setLevelRouterHook([&routed] { routed = whichVelmiraLevelSelected; });
  setFirstSceneFactory([this] { return probeScene(); });
  ASSERT_TRUE(run->start(runner::makeApplication()));
  EXPECT_EQ(routed, 17);
  runner::clearGameHooks();
}

// The bright text of the notice in the band where it is drawn (the probe scene is black).
int brightPixelsInNoticeBand(const Image& frame) {
  int bright = 0;
  for (int y = frame.height * 8 / 100; y < frame.height * 16 / 100; ++y)
    for (int x = 0; x < frame.width; ++x)
      if (frame.at(x, y)[0] > 200) ++bright;
  return bright;
}

TEST_F(DriverTest, TheSaveNoticeStaysAboveTheGameForTwoSeconds) {
  start();
  ASSERT_EQ(brightPixelsInNoticeBand(run->captureFrame()), 0);
  run->saveNotice().show("Saved to Pictures/Velmira");
  EXPECT_GT(brightPixelsInNoticeBand(run->captureFrame()), 100);
  for (int frame = 1; frame < 120; ++frame) run->step();
  EXPECT_GT(brightPixelsInNoticeBand(run->captureFrame()), 100) << "gone before two seconds";
  run->step();
  EXPECT_EQ(brightPixelsInNoticeBand(run->captureFrame()), 0) << "still there after two seconds";
}

}  // namespace
}  // namespace vel::automation
