// The runner's language: --lang, else the locale of the environment; what the host hears.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/desktop/runner/options.h"
#include "tests/engine/base/test_support.h"

namespace vel::runner {
namespace {

TEST(LangOption, IsReadAndNeedsAValue) {
  EXPECT_EQ(parseOptions({"--lang", "es"}, "/res").options.language, "es");
  EXPECT_EQ(parseOptions({}, "/res").options.language, "");
  EXPECT_FALSE(parseOptions({"--lang"}, "/res").ok());
}

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Half a second into the shop, whose welcome is spoken then, with the environment's locale
// variables exactly as given.
std::string shopLog(const test::TempDir& dir, const std::string& environment, const std::string& flags) {
  std::ofstream(dir.file("wait.vsc")) << "wait 0.7\n";
  const std::string log = dir.file("log.jsonl");
  const std::string command = "env -u LC_ALL -u LC_MESSAGES -u LANG SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                              environment + " " + VELMIRA_BINARY + " --headless --level 5 --seed 3 --script " +
                              dir.file("wait.vsc") + " --log " + log + " " + flags + " >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return readText(log);
}

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(LangOption, TheFlagThenTheLocaleChooseWhatTheHostHears) {
  test::TempDir dir;
  const std::string english = shopLog(dir, "", "");
  EXPECT_EQ(count(english, R"("PlayTextToSpeech","args":["Welcome To My Shop"])"), 1u) << english;
  EXPECT_EQ(count(english, "language:"), 0u);
  // C is English, word for word and line for line.
  EXPECT_EQ(shopLog(dir, "LANG=C.UTF-8", ""), english);

  const std::string spanish = shopLog(dir, "LC_ALL=fr_FR.UTF-8", "--lang es");
  EXPECT_EQ(count(spanish, R"("PlayTextToSpeech","args":["¡Bienvenido a mi tienda!"])"), 1u) << spanish;
  EXPECT_EQ(count(spanish, R"("key":"CLASSNAME","value":"Shop")"), 1u);

  const std::string unknown = shopLog(dir, "LC_MESSAGES=xx_YY.UTF-8 LANG=ru_RU.UTF-8", "");
  EXPECT_EQ(count(unknown, "language:"), 1u) << unknown;
  EXPECT_EQ(count(unknown, R"("PlayTextToSpeech","args":["Welcome To My Shop"])"), 1u);
}

}  // namespace
}  // namespace vel::runner
