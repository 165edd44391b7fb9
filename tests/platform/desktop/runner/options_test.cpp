#include <gtest/gtest.h>

#include "platform/desktop/runner/options.h"

namespace vel::runner {
namespace {

OptionsResult parse(std::vector<std::string> args) { return parseOptions(args, "/res"); }

TEST(RunnerOptions, DefaultsAreAPortraitWindowOnTheBuiltInResources) {
  OptionsResult r = parse({});
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.options.width, 540);
  EXPECT_EQ(r.options.height, 960);
  EXPECT_FALSE(r.options.headless);
  EXPECT_EQ(r.options.resourcesDir, "/res");
  EXPECT_FALSE(r.options.seed);
  EXPECT_FALSE(r.options.level);
}

TEST(RunnerOptions, EveryFlagIsRead) {
  OptionsResult r = parse({"--window", "768x1024", "--headless", "--data-dir", "/d", "--resources", "/r", "--seed",
                           "4294967295", "--mute", "--level", "28", "--log", "-", "--demo"});
  ASSERT_TRUE(r.ok()) << *r.error;
  const Options& o = r.options;
  EXPECT_EQ(o.width, 768);
  EXPECT_EQ(o.height, 1024);
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.dataDir, "/d");
  EXPECT_EQ(o.resourcesDir, "/r");
  EXPECT_EQ(o.seed, 4294967295u);
  EXPECT_TRUE(o.mute);
  EXPECT_EQ(o.level, 28);
  EXPECT_EQ(o.logFile, "-");
  EXPECT_TRUE(o.demo);
}

TEST(RunnerOptions, ScriptsAndToursRunHeadless) {
  EXPECT_TRUE(parse({"--script", "a.vsc"}).options.headless);
  EXPECT_TRUE(parse({"--tour", "out"}).options.headless);
  EXPECT_TRUE(parse({"--art-report", "art"}).options.headless);
  EXPECT_EQ(parse({"--art-report", "art"}).options.artReportDir, "art");
  EXPECT_TRUE(parse({"--verbose"}).options.verbose);
  EXPECT_FALSE(parse({}).options.verbose);
  EXPECT_TRUE(parse({"--help"}).options.help);
}

TEST(RunnerOptions, BadFlagsGiveOneLineReasons) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--bogus"}, "unknown option: --bogus"},
      {{"--window"}, "--window needs a value"},
      {{"--window", "540"}, "--window wants WxH"},
      {{"--window", "540x"}, "--window wants WxH"},
      {{"--window", "8x8"}, "--window wants WxH"},
      {{"--window", "-540x960"}, "--window wants WxH"},
      {{"--seed", "-1"}, "--seed wants"},
      {{"--seed", "12abc"}, "--seed wants"},
      {{"--level", "0"}, "--level wants 1 to 28"},
      {{"--level", "29"}, "--level wants 1 to 28"},
      {{"--data-dir", ""}, "--data-dir needs a non-empty value"},
      {{"--script", "a", "--tour", "b"}, "do not go together"},
      {{"--art-report", "a", "--tour", "b"}, "--art-report goes with neither"},
      {{"--art-report"}, "--art-report needs a value"},
      {{"headless"}, "unknown option: headless"},
      // What was passed is quoted by its start, on one line, however long or odd.
      {{std::string(4 << 20, 'x')}, "unknown option: " + std::string(40, 'x') + "..."},
      {{"--level", "1\n2"}, "--level wants 1 to 28: 1?2"},
      {{"--bo\ngus"}, "unknown option: --bo?gus"},
  };
  for (const auto& [args, reason] : cases) {
    OptionsResult r = parse(args);
    ASSERT_FALSE(r.ok()) << args.front();
    EXPECT_NE(r.error->find(reason), std::string::npos) << *r.error;
    EXPECT_EQ(r.error->find('\n'), std::string::npos) << *r.error;
    EXPECT_LT(r.error->size(), 120u);
  }
}

}  // namespace
}  // namespace vel::runner
