#include "platform/desktop/automation/script.h"

#include <gtest/gtest.h>

namespace vel::script {
namespace {

using Mode = HostMethods::Mode;

TEST(ScriptTest, GoodLines) {
  const std::pair<const char*, Command> cases[] = {
      {"wait 0.5", Wait{0.5}},
      {"wait 0", Wait{0}},
      {"wait 3", Wait{3}},
      {"  wait\t2.25   # two and a quarter", Wait{2.25}},
      {"tap 384 683", Tap{384, 683}},
      {"tap -10.5 1e3", Tap{-10.5, 1000}},
      {"down 0 100 200", Down{0, 100, 200}},
      {"move 9 1.5 2.5", Move{9, 1.5, 2.5}},
      {"up 3 0 0", Up{3, 0, 0}},
      {"drag 100 200 300 400 0.75", Drag{100, 200, 300, 400, 0.75}},
      {"drag 1 2 3 4 0", Drag{1, 2, 3, 4, 0}},
      {"key back", KeyBack{}},
      {"text \"Anna\"", Text{"Anna"}},
      {"text \"\"", Text{""}},
      {R"(text "say \"hi\" \\ # not a comment")", Text{R"(say "hi" \ # not a comment)"}},
      {"text \"\xF0\x9F\x98\x80 caf\xC3\xA9\"  # emoji", Text{"\xF0\x9F\x98\x80 caf\xC3\xA9"}},
      {"permission grant", Permission{true}},
      {"permission deny", Permission{false}},
      {"host-methods all", HostMethods{Mode::All, {}}},
      {"host-methods none", HostMethods{Mode::None, {}}},
      {"host-methods storeScreenName", HostMethods{Mode::Listed, {"storeScreenName"}}},
      {"host-methods storeScreenName,isPermissionGiven", HostMethods{Mode::Listed, {"storeScreenName", "isPermissionGiven"}}},
      {"host-methods PlayTextToSpeech, StopTextToSpeech", HostMethods{Mode::Listed, {"PlayTextToSpeech", "StopTextToSpeech"}}},
      {"screenshot shots/main.png", Screenshot{"shots/main.png"}},
      {"screenshot \"my shots/main screen.png\"", Screenshot{"my shots/main screen.png"}},
      {"dump -", Dump{"-"}},
      {"dump scene.json", Dump{"scene.json"}},
      {"quit", Quit{}},
      {"quit\r", Quit{}},
  };
  for (const auto& [line, expected] : cases) {
    SCOPED_TRACE(line);
    LineResult r = parseLine(line);
    ASSERT_FALSE(r.error.has_value()) << *r.error;
    ASSERT_TRUE(r.command.has_value());
    EXPECT_TRUE(*r.command == expected);
  }
}

TEST(ScriptTest, BlankAndCommentLinesHaveNoCommand) {
  for (const char* line : {"", "   ", "\t", "# a comment", "   # indented comment", "\r"}) {
    LineResult r = parseLine(line);
    EXPECT_FALSE(r.error.has_value()) << line;
    EXPECT_FALSE(r.command.has_value()) << line;
  }
}

TEST(ScriptTest, BadLinesSayWhy) {
  const std::pair<const char*, const char*> cases[] = {
      {"jump 1", "unknown command 'jump'"},
      {"Wait 1", "unknown command 'Wait'"},
      {"wait", "missing arguments"},
      {"wait 1 2", "too many arguments"},
      {"wait -1", "must not be negative"},
      {"wait 1e9", "must not be longer than a day"},
      {"wait 86400.5", "must not be longer than a day"},
      {"drag 1 2 3 4 1e9", "must not be longer than a day"},
      {"wait abc", "'abc' is not a finite number"},
      {"wait 1s", "'1s' is not a finite number"},
      {"wait inf", "'inf' is not a finite number"},
      {"wait nan", "'nan' is not a finite number"},
      {"wait 1e999", "'1e999' is not a finite number"},
      {"wait \"1\"", "'1' is not a finite number"},
      {"tap 1", "missing arguments"},
      {"tap 1 2 3", "too many arguments"},
      {"tap x 2", "'x' is not a finite number"},
      {"down 10 1 2", "finger id '10' is not 0 to 9"},
      {"down -1 1 2", "finger id '-1' is not 0 to 9"},
      {"move a 1 2", "finger id 'a' is not 0 to 9"},
      {"up 1.0 1 2", "finger id '1.0' is not 0 to 9"},
      {"up 1 2", "missing arguments"},
      {"drag 1 2 3 4", "missing arguments"},
      {"drag 1 2 3 4 -0.5", "must not be negative"},
      {"drag 1 2 3 nan 1", "'nan' is not a finite number"},
      {"key home", "unknown key 'home'"},
      {"key", "missing arguments"},
      {"text hello", "must be in double quotes"},
      {"text \"unterminated", "unterminated quoted string"},
      {"text \"ends in backslash\\", "unterminated quoted string"},
      {"text \"bad \\n escape\"", "unknown escape \\n"},
      {"text \"a\" \"b\"", "too many arguments"},
      {"text \"a\"b", "text right after a closing quote"},
      {"text \"caf\xE9\"", "not valid UTF-8"},
      {"text \"\xED\xA0\x80\"", "not valid UTF-8"},
      {"text", "missing arguments"},
      {"permission maybe", "neither grant nor deny"},
      {"host-methods", "missing arguments"},
      {"host-methods all none", "too many arguments"},
      {"host-methods storeScreenName,,requestReview", "empty method name"},
      {"host-methods storeScreenName,", "empty method name"},
      {"host-methods storescreenname", "unknown host method 'storescreenname'"},
      {"screenshot shot.jpg", "does not end in .png"},
      {"screenshot .png", "does not end in .png"},
      {"screenshot", "missing arguments"},
      {"dump a b", "too many arguments"},
      {"dump \"\"", "empty file name"},
      {"quit now", "too many arguments"},
      {"tap 1 2\"", "quote inside a word"},
      {"\"tap\" 1 2", "starts with a command"},
  };
  for (const auto& [line, reason] : cases) {
    SCOPED_TRACE(line);
    LineResult r = parseLine(line);
    EXPECT_FALSE(r.command.has_value());
    ASSERT_TRUE(r.error.has_value());
    EXPECT_NE(r.error->find(reason), std::string::npos) << *r.error;
  }
}

// A script word echoed in an error is cut to its start: a 4 MB word gives a short line.
TEST(ScriptTest, LongWordsAreQuotedByTheirStartOnly) {
  const std::string word(4 << 20, 'x');
  for (const std::string& line : {word, "key " + word, "wait " + word, "host-methods " + word, "down " + word + " 1 2"}) {
    SCOPED_TRACE(line.substr(0, 16));
    LineResult r = parseLine(line);
    ASSERT_TRUE(r.error.has_value());
    EXPECT_LT(r.error->size(), 120u);
    EXPECT_NE(r.error->find("'" + std::string(40, 'x') + "...'"), std::string::npos) << *r.error;
  }
  // Cut on a character, never inside one.
  LineResult r = parseLine(std::string(39, 'a') + "\xC3\xA9\xC3\xA9tail");
  ASSERT_TRUE(r.error.has_value());
  EXPECT_NE(r.error->find("'" + std::string(39, 'a') + "\xC3\xA9...'"), std::string::npos) << *r.error;
}

TEST(ScriptTest, ANulByteIsReportedAsSuchWithItsColumn) {
  for (std::string_view line : {std::string_view("wait\0 1", 7), std::string_view("text \"a\0b\"", 10)}) {
    SCOPED_TRACE(testing::PrintToString(std::string(line)));
    LineResult r = parseLine(line);
    ASSERT_TRUE(r.error.has_value());
    EXPECT_EQ(*r.error, line[4] == '\0' ? "a NUL byte at column 5" : "a NUL byte at column 8");
  }
  ParseResult r = parse(std::string_view("wait 1\nquit\0\n", 12));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error->message(), "line 2: a NUL byte at column 5");
}

TEST(ScriptTest, WholeScriptKeepsLineNumbers) {
  const std::string text =
      "\xEF\xBB\xBF# tap through the menus\r\n"
      "wait 5\r\n"
      "\r\n"
      "tap 384 683   # play\n"
      "host-methods none\n"
      "quit";  // no final newline
  ParseResult r = parse(text);
  ASSERT_TRUE(r.ok()) << r.error->message();
  const std::vector<Step> expected = {
      {2, Wait{5}}, {4, Tap{384, 683}}, {5, HostMethods{Mode::None, {}}}, {6, Quit{}}};
  EXPECT_EQ(r.steps, expected);

  EXPECT_TRUE(parse("").ok());
  EXPECT_TRUE(parse("").steps.empty());
}

TEST(ScriptTest, FirstBadLineStopsTheParse) {
  ParseResult r = parse("wait 1\n\n# fine so far\ntap 1\nwait -1\n");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error->line, 4);
  EXPECT_TRUE(r.steps.empty());
  EXPECT_EQ(r.error->message().rfind("line 4: tap: missing arguments", 0), 0u) << r.error->message();
}

}  // namespace
}  // namespace vel::script
