#include "engine/base/store.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <csignal>
#include <fstream>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/base/files.h"
#include "tests/engine/base/test_support.h"

namespace vel {
namespace {

using Value = KeyValueStore::Value;

void writeText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string readText(const std::string& path) { return Files::readWholeFile(path).value_or("<missing>"); }

TEST(StoreTest, RoundTripKeepsEveryTypeAndValue) {
  test::TempDir dir;
  const std::string path = dir.file("store.json");
  const std::vector<std::pair<std::string, Value>> values = {
      {"rectads", false},
      {"yes", true},
      {"1Rew", 1},
      {"min", INT_MIN},
      {"max", INT_MAX},
      {"third", 0.3f},
      {"whole float", 2.0f},  // must come back as a float, not an int
      {"tiny", -1.5e-7f},
      {"big", 3.4e38f},
      {"PackageNameEngora", std::string("com.velmira.kids")},
      {"empty", std::string()},
      {"quotes \"and\" \\", std::string("line\nbreak \"q\" \xF0\x9F\x98\x80")},
  };
  {
    KeyValueStore store(path);
    for (const auto& [k, v] : values) store.set(k, v);
    ASSERT_TRUE(store.flush());
  }
  KeyValueStore again(path);
  EXPECT_EQ(again.size(), values.size());
  for (const auto& [k, v] : values) {
    SCOPED_TRACE(k);
    auto got = again.get(k);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->index(), v.index());
    EXPECT_EQ(*got, v);
  }
  EXPECT_NE(readText(path).find("\"third\": 0.3"), std::string::npos) << "floats are written short";
}

TEST(StoreTest, TypedGettersFallBackAndConvertNumbers) {
  test::TempDir dir;
  KeyValueStore store(dir.file("s.json"));
  store.setFloat("f", 2.7f);
  store.setInt("i", 3);
  store.setBool("b", true);
  store.setString("s", "7");
  store.setFloat("huge", 1e30f);

  EXPECT_EQ(store.getInt("missing", 9), 9);
  EXPECT_EQ(store.getString("missing", "d"), "d");
  EXPECT_FALSE(store.getBool("missing"));
  EXPECT_EQ(store.getInt("f"), 2);
  EXPECT_EQ(store.getInt("huge"), INT_MAX);  // clamped, not undefined
  EXPECT_FLOAT_EQ(store.getFloat("i"), 3.0f);
  EXPECT_EQ(store.getInt("b"), 1);
  EXPECT_TRUE(store.getBool("i"));
  EXPECT_EQ(store.getInt("s", -1), -1);  // strings are not numbers
  EXPECT_EQ(store.getString("i", "x"), "x");

  store.setInt("i", 4);  // overwrite changes the type too
  store.setString("i", "now text");
  EXPECT_EQ(store.getString("i"), "now text");
  store.erase("i");
  EXPECT_FALSE(store.contains("i"));
}

TEST(StoreTest, ObserverSeesEverySetWithItsType) {
  test::TempDir dir;
  KeyValueStore store(dir.file("s.json"));
  std::vector<std::pair<std::string, Value>> seen;
  store.setWriteObserver([&](std::string_view k, const Value& v) { seen.emplace_back(std::string(k), v); });
  store.setBool("rectads", false);
  store.setBool("rectads", false);
  store.setString("CLASSNAME", "MemoryGame");
  store.setFloat("f", 1.0f);
  const std::vector<std::pair<std::string, Value>> expected = {
      {"rectads", false}, {"rectads", false}, {"CLASSNAME", std::string("MemoryGame")}, {"f", 1.0f}};
  EXPECT_EQ(seen, expected);

  std::vector<std::string> json;
  for (const auto& [k, v] : seen) json.push_back(KeyValueStore::toJsonText(v));
  EXPECT_EQ(json, (std::vector<std::string>{"false", "false", "\"MemoryGame\"", "1.0"}));
}

TEST(StoreTest, ValuesAsJsonText) {
  const std::pair<Value, std::string> cases[] = {
      {true, "true"},
      {-5, "-5"},
      {0.3f, "0.3"},
      {2.0f, "2.0"},
      {1e20f, "1e+20"},
      {std::nanf(""), "null"},
      {std::string("a\"b\\c"), "\"a\\\"b\\\\c\""},
      {std::string("\xF0\x9F\x98\x80"), "\"\xF0\x9F\x98\x80\""},
  };
  for (const auto& [v, text] : cases) EXPECT_EQ(KeyValueStore::toJsonText(v), text);
}

TEST(StoreTest, MissingFileStartsEmptyWithOneWarning) {
  test::TempDir dir;
  test::LogRecorder logs;
  KeyValueStore store(dir.file("never-written.json"));
  EXPECT_EQ(store.size(), 0u);
  EXPECT_EQ(logs.warnings.size(), 1u);
}

TEST(StoreTest, CorruptOrUnreadableFileStartsEmptyWithOneWarning) {
  test::TempDir dir;
  // A real file cut short, as a crash during a non-atomic write would leave it.
  std::string good;
  {
    KeyValueStore s(dir.file("good.json"));
    s.setString("PackageNameEngora", "com.velmira.kids");
    s.setInt("FirstDate", 120);
    ASSERT_TRUE(s.flush());
    good = readText(dir.file("good.json"));
  }
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"truncated", good.substr(0, good.size() / 2)},
      {"not json", "hello"},
      {"array", "[1, 2, 3]"},
      {"number", "42"},
      {"binary", std::string("\0\x01\xFF", 3)},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    writeText(dir.file("bad.json"), text);
    test::LogRecorder logs;
    KeyValueStore store(dir.file("bad.json"));
    EXPECT_EQ(store.size(), 0u);
    EXPECT_EQ(logs.warnings.size(), 1u);
    store.setInt("after", 1);  // and it still works
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(KeyValueStore(dir.file("bad.json")).getInt("after"), 1);
  }
  {
    SCOPED_TRACE("a folder where the file should be");
    std::filesystem::create_directory(dir.file("folder.json"));
    test::LogRecorder logs;
    KeyValueStore store(dir.file("folder.json"));
    EXPECT_EQ(store.size(), 0u);
    EXPECT_EQ(logs.warnings.size(), 1u);
  }
}

TEST(StoreTest, UnreadableFileIsKeptAsideAtTheFirstSave_TheLastFewKept) {
  test::TempDir dir;
  const std::string path = dir.file("store.json");
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const std::string corrupt = "{\"1Rew\": " + std::to_string(i) + ", \"cut";
    writeText(path, corrupt);
    test::LogRecorder logs;
    KeyValueStore store(path);
    ASSERT_EQ(logs.warnings.size(), 1u);
    EXPECT_NE(logs.warnings[0].find(path + ".bad"), std::string::npos) << logs.warnings[0];
    EXPECT_EQ(readText(path), corrupt) << "nothing moves until there is something to write";
    store.setInt("after", i);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(readText(path + ".bad"), corrupt);
    EXPECT_EQ(KeyValueStore(path).getInt("after", -1), i);
    EXPECT_EQ(logs.warnings.size(), 1u);
  }
  EXPECT_EQ(readText(path + ".bad.1"), "{\"1Rew\": 3, \"cut");
  EXPECT_EQ(readText(path + ".bad.2"), "{\"1Rew\": 2, \"cut");
  EXPECT_FALSE(std::filesystem::exists(path + ".bad.3"));
}

TEST(StoreTest, AFileBeyondTheSizeLimitIsRefusedWithOneWarningAndKeptAside) {
  test::TempDir dir;
  const std::string path = dir.file("store.json");
  // Valid JSON, so only the size can refuse it.
  const std::string huge = "{\"pad\": \"" + std::string(KeyValueStore::kMaxFileBytes, 'x') + "\"}";
  writeText(path, huge);
  test::LogRecorder logs;
  KeyValueStore store(path);
  EXPECT_EQ(store.size(), 0u);
  ASSERT_EQ(logs.warnings.size(), 1u);
  EXPECT_NE(logs.warnings[0].find("larger than 16 MB"), std::string::npos) << logs.warnings[0];
  store.setInt("1Rew", 1);
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(std::filesystem::file_size(path + ".bad"), huge.size());
  EXPECT_LT(std::filesystem::file_size(path), 100u);
}

TEST(StoreTest, ThingsPlantedAtTemporaryNamesAreNeverWrittenThrough) {
  test::TempDir dir;
  const std::string path = dir.file("store.json");
  writeText(dir.file("victim"), "precious");
  std::filesystem::create_symlink(dir.file("victim"), path + ".tmp");
  mkfifo((path + ".tmp-fifo").c_str(), 0644);
  KeyValueStore store(path);
  store.setString("CLASSNAME", "MainScreen");
  ASSERT_TRUE(store.flush());
  store.setString("CLASSNAME", "LevelScreen");
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(readText(dir.file("victim")), "precious");
  EXPECT_TRUE(std::filesystem::is_symlink(path + ".tmp"));
  EXPECT_EQ(KeyValueStore(path).getString("CLASSNAME"), "LevelScreen");
  // Nothing of ours is left beside the file.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 4);
}

// The host shares the file and may write what the store cannot hold (a long, a large double,
// null, a list, an object): those entries come through every rewrite unchanged, with one warning.
TEST(StoreTest, EntriesOfUnknownTypeAreCarriedThroughRewritesUnchanged) {
  test::TempDir dir;
  const std::string path = dir.file("s.json");
  const nlohmann::json foreign = nlohmann::json::parse(
      R"({"list": [1, "a"], "obj": {"x": {"y": null}}, "long": 9007199254740993, "ulong": 18446744073709551615,
          "neg": -99999999999, "big": 1e300, "none": null})");
  nlohmann::json file = foreign;
  file["keep"] = 1;
  file["s"] = "x";
  writeText(path, file.dump());
  test::LogRecorder logs;
  KeyValueStore store(path);
  EXPECT_EQ(store.getInt("keep"), 1);
  EXPECT_EQ(store.getString("s"), "x");
  EXPECT_EQ(store.size(), 2u) << "only what the game can read is a value";
  EXPECT_FALSE(store.contains("long"));
  EXPECT_EQ(logs.warnings.size(), 1u);

  store.setInt("keep", 2);
  ASSERT_TRUE(store.flush());
  nlohmann::json back = nlohmann::json::parse(readText(path));
  for (const auto& [key, value] : foreign.items()) EXPECT_EQ(back[key], value) << key;
  EXPECT_EQ(back["long"].get<int64_t>(), 9007199254740993);
  EXPECT_EQ(back["keep"], 2);

  // The game's own writes and erases of such a key win.
  store.setString("list", "mine");
  store.erase("obj");
  ASSERT_TRUE(store.flush());
  back = nlohmann::json::parse(readText(path));
  EXPECT_EQ(back["list"], "mine");
  EXPECT_FALSE(back.contains("obj"));
  EXPECT_EQ(back["ulong"], foreign["ulong"]);
}

// The writer never makes what the reader refuses: many small entries fit compact but not indented.
TEST(StoreTest, TheFileIsNeverWrittenBeyondWhatItsReaderTakes) {
  test::TempDir dir;
  const std::string path = dir.file("store.json");
  constexpr size_t kLimit = 64 << 10;  // the same rule as the 16 MB of the program's store, reached sooner
  std::string compact = "{";
  for (int i = 0; compact.size() < kLimit - 1000; ++i)
    compact += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":\"" + std::string(20, 'v') + "\"";
  compact += "}";
  writeText(path, compact);
  {
    KeyValueStore store(path, kLimit);
    ASSERT_GT(store.size(), 2000u);
    store.setInt("1Rew", 1);
    ASSERT_TRUE(store.flush());
  }
  EXPECT_LE(std::filesystem::file_size(path), kLimit);
  test::LogRecorder logs;
  KeyValueStore again(path, kLimit);
  EXPECT_TRUE(logs.warnings.empty()) << logs.warnings.front();
  EXPECT_EQ(again.getInt("1Rew"), 1);
  EXPECT_EQ(again.getString("k0"), std::string(20, 'v'));

  // Too much even compact: the old file stays, the value in memory, one warning.
  const auto before = std::filesystem::file_size(path);
  again.setString("pad", std::string(kLimit, 'x'));
  EXPECT_FALSE(again.flush());
  EXPECT_FALSE(again.flush());
  EXPECT_EQ(std::filesystem::file_size(path), before);
  ASSERT_EQ(logs.warnings.size(), 1u);
  EXPECT_NE(logs.warnings[0].find("more than the 64 KB"), std::string::npos) << logs.warnings[0];
  EXPECT_EQ(again.getString("pad").size(), kLimit);
}

TEST(StoreTest, FailedWriteKeepsTheOldFileWhole) {
  test::TempDir dir;
  const std::string path = dir.file("store.json");
  KeyValueStore store(path);
  store.setInt("1Rew", 1);
  ASSERT_TRUE(store.flush());
  const std::string before = readText(path);

  store.setInt("1Rew", 2);
  store.setString("long", std::string(4096, 'x'));
  test::LogRecorder logs;
  {
    test::FileSizeLimit limit(64);
    EXPECT_FALSE(store.flush());
    EXPECT_FALSE(store.flush());
  }
  EXPECT_EQ(readText(path), before);
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  EXPECT_EQ(logs.warnings.size(), 1u) << "one warning for a run of failures";
  EXPECT_EQ(KeyValueStore(path).getInt("1Rew"), 1);
  EXPECT_EQ(store.getInt("1Rew"), 2) << "the new value stays in memory";

  EXPECT_TRUE(store.flush());  // space again: the pending values land
  EXPECT_EQ(KeyValueStore(path).getInt("1Rew"), 2);
}

TEST(StoreTest, LeftoverTemporaryFileFromACrashIsHarmless) {
  test::TempDir dir;
  const std::string path = dir.file("store.json");
  {
    KeyValueStore s(path);
    s.setBool("rectads", true);
    ASSERT_TRUE(s.flush());
  }
  writeText(path + ".tmp", "{\"rectads\": fal");  // a write that died half way (older builds)
  writeText(path + ".tmp-Ab12Cd", "{\"rectads\": fal");
  KeyValueStore store(path);
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp-Ab12Cd")) << "a stale temporary file is cleared away";
  EXPECT_TRUE(store.getBool("rectads"));
  store.setBool("rectads", false);
  EXPECT_TRUE(store.flush());
  EXPECT_FALSE(KeyValueStore(path).getBool("rectads", true));
}

TEST(StoreTest, UnwritableFolderKeepsValuesInMemoryAndWarnsOnce) {
  test::TempDir dir;
  std::vector<std::string> paths;
  writeText(dir.file("plain-file"), "x");
  paths.push_back(dir.file("plain-file") + "/store.json");  // a file where the folder should be
  if (geteuid() != 0) {                                      // root writes anywhere
    std::filesystem::create_directory(dir.file("ro"));
    std::filesystem::permissions(dir.file("ro"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    paths.push_back(dir.file("ro") + "/store.json");
  }
  for (const auto& path : paths) {
    SCOPED_TRACE(path);
    test::LogRecorder logs;
    KeyValueStore store(path);
    EXPECT_EQ(logs.warnings.size(), 1u);  // nothing to read there
    logs.warnings.clear();
    store.setString("CLASSNAME", "MainScreen");
    EXPECT_FALSE(store.flush());
    store.setString("CLASSNAME", "LevelScreen");
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(store.getString("CLASSNAME"), "LevelScreen");
    EXPECT_EQ(logs.warnings.size(), 1u);
  }
  std::error_code ec;  // let the folder be cleaned up
  std::filesystem::permissions(dir.file("ro"), std::filesystem::perms::owner_all, ec);
}

TEST(StoreTest, ProgramStoreLivesInTheWritableFolder) {
  test::TempDir dir;
  Files::instance().setWritablePath(dir.path());
  KeyValueStore& store = KeyValueStore::instance();
  EXPECT_EQ(&store, &KeyValueStore::instance());
  EXPECT_EQ(store.path(), dir.path() + "/" + KeyValueStore::kFileName);
  store.setInt("FirstHour", 124);
  EXPECT_TRUE(store.flush());
  EXPECT_TRUE(std::filesystem::exists(store.path()));

  test::TempDir other;
  store.reopen(other.file("s.json"));
  EXPECT_FALSE(store.contains("FirstHour"));
}

// First in its own process under ctest: the store must not read the file both where it starts
// and where the runner points it.
TEST(StoreTest, TheProgramStoreReadsItsFileOnceWhenPointedElsewhereFirst) {
  test::TempDir dir;
  writeText(dir.file(KeyValueStore::kFileName), "{corrupt");
  Files::instance().setWritablePath(dir.path());
  test::LogRecorder logs;
  KeyValueStore::instance().reopen(dir.file(KeyValueStore::kFileName));
  EXPECT_EQ(KeyValueStore::instance().size(), 0u);
  EXPECT_EQ(logs.warnings.size(), 1u);
}

}  // namespace
}  // namespace vel
