#include "platform/desktop/runner/console_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"

namespace vel::runner {
namespace {

using placeholders::Kind;

TEST(ConsoleLogSummary, OneLineNamesEachKindWithItsCount) {
  struct Case {
    ConsoleLog::Counts counts;
    const char* line;
  };
  const Case cases[] = {
      {{18, 4, 0, 0, 0}, "MainScreen: 18 pictures and 4 sounds are placeholders"},
      {{1, 0, 0, 0, 0}, "MainScreen: 1 picture is a placeholder"},
      {{0, 1, 0, 0, 0}, "MainScreen: 1 sound is a placeholder"},
      {{2, 1, 1, 0, 0}, "MainScreen: 2 pictures, 1 sound and 1 particle file are placeholders"},
      {{0, 0, 0, 2, 1}, "MainScreen: 2 skeleton files and 1 font are placeholders"},
      {{0, 0, 0, 0, 0}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ConsoleLog::summaryLine("MainScreen", c.counts), c.line);
}

class ConsoleLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::resetWarnOnce();
    Director::resetInstance();
  }
  void TearDown() override {
    Director::resetInstance();
    log::resetWarnOnce();
  }
  static void show(const std::string& name) {
    auto scene = Scene::create();
    scene->setName(name);
    Director::instance().replaceScene(std::move(scene));
    Director::instance().mainLoopStep(1.f / 60);
  }
  std::vector<std::string> lines;
};

TEST_F(ConsoleLogTest, NoticesBecomeOneLinePerSceneAndOtherLinesPassThrough) {
  {
    ConsoleLog console(false, [this](const std::string& line) { lines.push_back(line); });
    show("First");
    placeholders::notice(Kind::Picture, "a.png", "texture:a.png", "texture: missing a.png");
    placeholders::notice(Kind::Picture, "a.png", "texture:a.png", "texture: missing a.png");  // once per name
    placeholders::notice(Kind::Sound, "tap.mp3", "audio:tap.mp3", "audio: sound 'tap.mp3' is missing");
    log::warn("store: cannot write");
    console.afterFrame();
    // The next scene's pictures come while it is made, in the frame it starts.
    placeholders::notice(Kind::Picture, "b.png", "texture:b.png", "texture: missing b.png");
    show("Second");
    console.afterFrame();
    EXPECT_EQ(lines, (std::vector<std::string>{"[warning] store: cannot write",
                                               "[placeholders] First: 1 picture and 1 sound are placeholders"}));
  }
  EXPECT_EQ(lines.back(), "[placeholders] Second: 1 picture is a placeholder");
}

TEST_F(ConsoleLogTest, VerboseNamesEveryPlaceholderToo) {
  {
    ConsoleLog console(true, [this](const std::string& line) { lines.push_back(line); });
    placeholders::notice(Kind::Font, "Kids.ttf", "font:Kids.ttf", "font Kids.ttf not found");
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"[warning] font Kids.ttf not found",
                                             "[placeholders] start-up: 1 font is a placeholder"}));
}

}  // namespace
}  // namespace vel::runner
