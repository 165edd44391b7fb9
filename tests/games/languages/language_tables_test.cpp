// Every text the child hears or sees, found where the code marks it (VEL_TEXT), against every
// language table under resources/languages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/translation.h"
#include "tests/engine/base/test_support.h"

namespace {

namespace fs = std::filesystem;

const std::string kSource = VELMIRA_SOURCE_DIR;
// The layers whose texts a child meets.
const char* const kFolders[] = {"app", "toolkit", "furniture", "menus", "games"};

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The text of the string literals (one or more, side by side) starting at `at`; `at` ends past them.
std::optional<std::string> literalsAt(const std::string& code, size_t& at) {
  std::string out;
  bool any = false;
  while (true) {
    while (at < code.size() && std::isspace(static_cast<unsigned char>(code[at]))) ++at;
    if (at >= code.size() || code[at] != '"') break;
    ++at;
    while (at < code.size() && code[at] != '"') {
      if (code[at] == '\\' && at + 1 < code.size()) {
        const char e = code[++at];
        out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
      } else {
        out += code[at];
      }
      ++at;
    }
    ++at;
    any = true;
  }
  if (!any) return std::nullopt;
  return out;
}

struct MarkedTexts {
  std::vector<std::string> texts;  // in order of first appearance, each once
  std::vector<std::string> problems;
};

MarkedTexts scanSources() {
  MarkedTexts found;
  std::set<std::string> seen;
  std::vector<fs::path> files;
  for (const char* folder : kFolders)
    for (const auto& entry : fs::recursive_directory_iterator(kSource + "/" + folder))
      if (entry.path().extension() == ".cpp" || entry.path().extension() == ".h") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const std::string code = readAll(file);
    const std::string where = fs::relative(file, kSource).string();
    for (size_t at = code.find("VEL_TEXT("); at != std::string::npos; at = code.find("VEL_TEXT(", at)) {
      at += 9;
      size_t end = at;
      std::optional<std::string> text = literalsAt(code, end);
      while (end < code.size() && std::isspace(static_cast<unsigned char>(code[end]))) ++end;
      if (!text || end >= code.size() || code[end] != ')') {
        found.problems.push_back(where + ": VEL_TEXT( without a string literal");
        continue;
      }
      if (seen.insert(*text).second) found.texts.push_back(*text);
    }
    // A text handed straight to speech, to a prompt or to a field must be marked, or no table
    // would ever be asked for it.
    for (const char* call : {"text_To_Speech(\"", "say(\"", "prompt(\"", "TextField::create(\"", "say(1, \"",
                             "say(0.5f, \"", "say(1.2f, \""})
      if (code.find(call) != std::string::npos) found.problems.push_back(where + ": unmarked text in " + call);
  }
  return found;
}

struct Tables {
  std::map<std::string, vel::Translation::Table> byCode;
  std::vector<std::string> problems;
};

Tables readTables() {
  Tables t;
  for (const auto& entry : fs::directory_iterator(kSource + "/resources/languages")) {
    const std::string code = entry.path().stem().string();
    std::string error;
    std::optional<vel::Translation::Table> table = vel::Translation::parse(readAll(entry.path()), error);
    if (!table) {
      t.problems.push_back(code + ": " + error);
      continue;
    }
    if (!error.empty()) t.problems.push_back(code + ": " + error);
    if (table->language != code) t.problems.push_back(code + ": the file says it is \"" + table->language + "\"");
    t.byCode.emplace(code, std::move(*table));
  }
  return t;
}

TEST(LanguageTables, EveryTextOfEveryGameHasAnEntryInEveryTable) {
  const MarkedTexts marked = scanSources();
  EXPECT_TRUE(marked.problems.empty()) << marked.problems.front();
  // The scan itself: texts of the speech controller's callers, of labels and of formats.
  const std::set<std::string> all(marked.texts.begin(), marked.texts.end());
  for (const char* anchor : {"Tap on tile to start game", "Select A Level", "Total- %d", "%d%%", "MATCH TIE",
                             "Enter Name", "Lets go for a Movie ", "The puppy is nice and clean",
                             "drag sticker and zoom in, zoom out , rotation and create your sticker wall"})
    EXPECT_TRUE(all.count(anchor)) << "the scan missed \"" << anchor << "\"";

  const Tables tables = readTables();
  EXPECT_TRUE(tables.problems.empty()) << tables.problems.front();
  for (const char* code : {"es", "fr", "de", "pt", "ru"}) EXPECT_TRUE(tables.byCode.count(code)) << code;
  for (const auto& [code, table] : tables.byCode) {
    int missing = 0;
    for (const std::string& text : marked.texts) {
      const auto it = table.texts.find(text);
      if (it == table.texts.end() || it->second.empty())
        ADD_FAILURE() << code << " has no entry for \"" << text << "\"" << (++missing > 5 ? " (and more)" : "");
      if (missing > 5) break;
    }
    // An entry no code asks for is a text that changed in the code and not in the table.
    for (const auto& [english, shown] : table.texts)
      EXPECT_TRUE(all.count(english)) << code << ": \"" << english << "\" is no text of the game";
  }
}

TEST(LanguageTables, InEnglishEveryTextIsItsOwnBytesWithoutAWord) {
  const MarkedTexts marked = scanSources();
  vel::test::LogRecorder log;
  for (const char* locale : {"", "C", "POSIX", "C.UTF-8", "en_US.UTF-8"}) {
    vel::Translation::instance().select(locale);
    for (const std::string& text : marked.texts) ASSERT_EQ(vel::Translation::instance().translate(text), text);
  }
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
  vel::Translation::instance().reset();
}

}  // namespace
