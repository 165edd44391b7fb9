#include <gtest/gtest.h>
#include <sys/wait.h>

#include <SDL2/SDL_image.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/desktop/runner/program.h"
#include "tests/engine/base/test_support.h"

namespace vel::runner {
namespace {

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream ss(text);
  for (std::string line; std::getline(ss, line);) out.push_back(line);
  return out;
}

// The real binary, for what happens before any window exists.
struct Exit {
  int status = -1;
  std::string err;
};
Exit runBinary(const test::TempDir& dir, const std::string& args) {
  const std::string errFile = dir.file("stderr.txt");
  int raw = std::system((std::string(VELMIRA_BINARY) + " " + args + " >/dev/null 2>" + errFile).c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readText(errFile)};
}

TEST(Program, BadFlagsPrintTheReasonAndTheUsageAndExitTwo) {
  test::TempDir dir;
  for (const char* args : {"--bogus", "--window 540", "--level 99", "--seed", "--headless extra"}) {
    SCOPED_TRACE(args);
    Exit e = runBinary(dir, args);
    EXPECT_EQ(e.status, 2);
    ASSERT_NE(e.err.find('\n'), std::string::npos);
    EXPECT_EQ(e.err.rfind("velmira: ", 0), 0u) << e.err;
    EXPECT_NE(e.err.find("usage: velmira", e.err.find('\n')), std::string::npos) << e.err;
  }
  EXPECT_EQ(runBinary(dir, "--help").status, 0);
}

// Without X11 or Wayland a window would play unseen until killed: one line says what to use, exit 1.
TEST(Program, WithoutADisplayItSaysHowToSeeTheGameAndExitsOne) {
  test::TempDir dir;
  const std::string errFile = dir.file("stderr.txt");
  const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 30 " + std::string(VELMIRA_BINARY) +
                          " --mute --data-dir " + dir.file("data") + " >/dev/null 2>" + errFile;
  const int raw = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  const std::vector<std::string> lines = splitLines(readText(errFile));
  ASSERT_EQ(lines.size(), 1u) << readText(errFile);
  EXPECT_NE(lines[0].find("--tour DIR"), std::string::npos);
  EXPECT_NE(lines[0].find("--headless --script"), std::string::npos);
}

// Output that does not reach the disk is said in one line and fails the run, so a cut log or
// dump never reads as a pass.
TEST(Program, ALogOrDumpThatCannotBeWrittenFailsTheRunInOneLine) {
  test::TempDir dir;
  writeText(dir.file("s.vsc"), "wait 0.5\ntap 192 900\nwait 0.5\n");
  writeText(dir.file("dump.vsc"), "wait 0.2\ndump -\n");
  struct Case {
    std::string args, expect;
  };
  const Case cases[] = {
      {"--log /dev/full", "velmira: cannot write the log /dev/full: No space left on device"},
      {"--log - >/dev/full", "velmira: cannot write the log -: No space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const std::string cmd = std::string(VELMIRA_BINARY) + " --demo --script " + dir.file("s.vsc") + " " + c.args +
                            " 2>" + dir.file("err.txt") + (c.args.find('>') == std::string::npos ? " >/dev/null" : "");
    const int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    // The engine's own warnings come first; the run's verdict is its one line of its own.
    std::vector<std::string> own;
    for (const std::string& line : splitLines(readText(dir.file("err.txt"))))
      if (line.rfind("velmira: ", 0) == 0) own.push_back(line);
    ASSERT_EQ(own.size(), 1u) << readText(dir.file("err.txt"));
    EXPECT_EQ(own[0], c.expect);
  }
  const std::string cmd = std::string(VELMIRA_BINARY) + " --demo --script " + dir.file("dump.vsc") +
                          " >/dev/full 2>" + dir.file("err.txt");
  const int raw = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  EXPECT_NE(readText(dir.file("err.txt")).find("line 2: cannot write the dump to standard output"), std::string::npos)
      << readText(dir.file("err.txt"));
}

// A resource root that is missing or a file would run with every picture a placeholder, unsaid.
TEST(Program, AResourcesFolderThatIsNoFolderStopsTheRun) {
  test::TempDir dir;
  writeText(dir.file("file"), "x");
  for (const auto& [folder, why] : {std::pair{dir.file("missing"), "does not exist"}, std::pair{dir.file("file"), "is not a folder"}}) {
    SCOPED_TRACE(folder);
    Exit e = runBinary(dir, "--headless --resources " + folder);
    EXPECT_EQ(e.status, 2);
    EXPECT_EQ(e.err, "velmira: the resources folder " + folder + " " + why + "\n");
  }
}

TEST(Program, AMalformedScriptStopsWithItsLineBeforeAnythingRuns) {
  test::TempDir dir;
  writeText(dir.file("bad.vsc"), "wait 1\n# fine\ntap 10\nwait 2\n");
  Exit e = runBinary(dir, "--script " + dir.file("bad.vsc") + " --log " + dir.file("log.jsonl"));
  EXPECT_EQ(e.status, 2);
  EXPECT_NE(e.err.find("bad.vsc: line 3: "), std::string::npos) << e.err;
  EXPECT_FALSE(std::filesystem::exists(dir.file("log.jsonl")));
  EXPECT_EQ(runBinary(dir, "--script " + dir.file("missing.vsc")).status, 1);
}

TEST(Program, OnlyARegularScriptFileOfSaneSizeIsRead) {
  test::TempDir dir;
  writeText(dir.file("big.vsc"), std::string(4 << 20, '#') + "\n");
  std::filesystem::create_directory(dir.file("folder.vsc"));
  const std::pair<std::string, const char*> cases[] = {
      {"/dev/zero", "is not a regular file"},
      {dir.file("folder.vsc"), "is not a regular file"},
      {dir.file("big.vsc"), "is larger than 4 MB"},
  };
  for (const auto& [file, reason] : cases) {
    SCOPED_TRACE(file);
    Exit e = runBinary(dir, "--script " + file);
    EXPECT_EQ(e.status, 1);
    EXPECT_NE(e.err.find(reason), std::string::npos) << e.err;
  }
  writeText(dir.file("nul.vsc"), std::string("wait 0.1\ntap 1\0 2\n", 18));
  Exit e = runBinary(dir, "--script " + dir.file("nul.vsc"));
  EXPECT_EQ(e.status, 2);
  EXPECT_NE(e.err.find("nul.vsc: line 2: a NUL byte at column 6"), std::string::npos) << e.err;
}

constexpr const char* kDemoScript =
    "wait 0.5\n"
    "tap 192 900   # tile 1\n"
    "tap 576 900   # tile 3\n"
    "tap 40 40     # nothing there\n"
    "tap 384 300   # the button: page 2\n"
    "wait 0.5\n"
    "host-methods none\n"
    "tap 384 300   # page 3, with a host that has nothing\n"
    "wait 0.5\n"
    "screenshot SHOT\n"
    "key back      # the demo ends the game\n"
    "wait 1\n"
    "screenshot NEVER\n";

// The demo's records, without what other modules log about missing files.
std::vector<std::string> gameRecords(const std::string& log) {
  std::vector<std::string> out;
  for (const auto& line : splitLines(log)) {
    bool engineLine = line.find("\"type\":\"log\"") != std::string::npos && line.find("\"text\":\"Demo ") == std::string::npos;
    if (!engineLine) out.push_back(line);
  }
  return out;
}

TEST(Program, TappingThroughTheDemoGivesTheSameLogEveryTime) {
  test::TempDir dir;
  std::string script = kDemoScript;
  script.replace(script.find("SHOT"), 4, dir.file("shot.png"));
  script.replace(script.find("NEVER"), 5, dir.file("never.png"));
  writeText(dir.file("demo.vsc"), script);

  std::vector<std::string> logs;
  for (int run = 0; run < 2; ++run) {
    const std::string logFile = dir.file("log" + std::to_string(run) + ".jsonl");
    ASSERT_EQ(runProgram({"--demo", "--script", dir.file("demo.vsc"), "--log", logFile, "--seed", "5"}), 0);
    logs.push_back(readText(logFile));
  }
  EXPECT_EQ(logs[0], logs[1]);

  std::time_t now = std::time(nullptr);
  std::tm local = *std::localtime(&now);
  const std::string year = std::to_string(local.tm_year), day = std::to_string(local.tm_yday);
  const std::vector<std::string> expected = {
      R"({"t":0.000,"type":"music","file":"VelmiraBG.mp3","loop":true})",
      R"({"t":0.000,"type":"store","key":"IsOneTime","value":true})",
      R"({"t":0.000,"type":"store","key":"FirstHour","value":)" + year + "}",
      R"({"t":0.000,"type":"store","key":"FirstDate","value":)" + day + "}",
      R"({"t":0.000,"type":"store","key":"1Rew","value":0})",
      R"({"t":0.000,"type":"store","key":"2Rew","value":0})",
      R"({"t":0.000,"type":"store","key":"3Rew","value":0})",
      R"({"t":0.000,"type":"store","key":"rectads","value":false})",
      R"({"t":0.000,"type":"store","key":"CLASSNAME","value":"DemoScene"})",
      R"({"t":0.000,"type":"host","method":"storeScreenName","args":["DemoScene"],"found":true})",
      R"({"t":0.000,"type":"scene","name":"DemoScene"})",
      R"({"t":0.517,"type":"sound","file":"button_tap_1.mp3","loop":false,"id":1})",
      R"({"t":0.517,"type":"log","text":"Demo tile 1"})",
      R"({"t":0.550,"type":"sound","file":"button_tap_1.mp3","loop":false,"id":2})",
      R"({"t":0.550,"type":"log","text":"Demo tile 3"})",
      R"({"t":0.617,"type":"sound","file":"button_tap_2.mp3","loop":false,"id":3})",
      R"({"t":0.617,"type":"store","key":"rectads","value":false})",
      R"({"t":0.617,"type":"store","key":"CLASSNAME","value":"DemoScene"})",
      R"({"t":0.617,"type":"host","method":"storeScreenName","args":["DemoScene"],"found":true})",
      R"({"t":0.633,"type":"scene","name":"DemoScene"})",
      R"({"t":1.150,"type":"sound","file":"button_tap_2.mp3","loop":false,"id":4})",
      R"({"t":1.150,"type":"store","key":"rectads","value":false})",
      R"({"t":1.150,"type":"store","key":"CLASSNAME","value":"DemoScene"})",
      R"({"t":1.150,"type":"host","method":"storeScreenName","args":["DemoScene"],"found":false})",
      R"({"t":1.167,"type":"scene","name":"DemoScene"})",
      R"({"t":1.667,"type":"log","text":"Demo back"})",
      R"({"t":1.683,"type":"quit"})",
  };
  EXPECT_EQ(gameRecords(logs[0]), expected);

  // The screenshot is the player's view: tiles where the design puts them, the game ended
  // before the last one.
  EXPECT_FALSE(std::filesystem::exists(dir.file("never.png")));
  SDL_Surface* raw = IMG_Load(dir.file("shot.png").c_str());
  ASSERT_TRUE(raw);
  SDL_Surface* shot = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->w, 540);
  EXPECT_EQ(shot->h, 960);
  auto pixel = [shot](float designX, float designY) {
    const float scale = 540.f / 768.f;
    int x = static_cast<int>(designX * scale), yDown = 959 - static_cast<int>(designY * scale);
    const auto* p = static_cast<const uint8_t*>(shot->pixels) + yDown * shot->pitch + x * 4;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  const auto background = pixel(40, 40);
  for (float x : {192.f, 576.f}) EXPECT_NE(pixel(x, 900 - 40), background) << x;  // below the tile's number
  EXPECT_NE(pixel(384, 300 + 40), background);
  SDL_FreeSurface(shot);
}

TEST(Program, TheDumpDescribesTheSceneInDesignUnits) {
  test::TempDir dir;
  writeText(dir.file("dump.vsc"), "wait 0.25\ndump " + dir.file("dump.json") + "\n");
  // A 3:4 window: side margins, so window pixels and design units differ in offset and scale.
  ASSERT_EQ(runProgram({"--demo", "--script", dir.file("dump.vsc"), "--window", "768x1024"}), 0);
  nlohmann::json dump = nlohmann::json::parse(readText(dir.file("dump.json")), nullptr, false);
  ASSERT_FALSE(dump.is_discarded());
  EXPECT_EQ(dump["t"], 0.25);
  EXPECT_EQ(dump["scene"], "DemoScene");
  const nlohmann::json& g = dump["globals"];
  for (const char* name : {"finalSize", "XSpaceToPadding", "YSpaceToPadding", "XSpaceToPaddingForPhysical",
                           "YSpaceToPaddingForPhysical", "PhysicalDeviceSize", "BGMSound", "AndroidJniPackage",
                           "MaxLevels", "whichVelmiraLevelSelected", "LevelScreenSelectedIndex", "isExitShow",
                           "soundId", "isHintShow", "is1v1", "is_PetCare_first_time", "petcare_previous_page",
                           "petcare_page_no", "isHairDoFirstTime", "isCandyBoxFirstTime", "isCatchFruitsFirstTime",
                           "isShapeMatchingFirsttime", "isGameStart", "PrevAnimalPuzzleImage"})
    EXPECT_TRUE(g.contains(name)) << name;
  EXPECT_EQ(g.size(), 24u);
  EXPECT_NEAR(g["finalSize"].get<double>(), 1024.0 / 1366, 1e-6);
  EXPECT_EQ(g["PhysicalDeviceSize"], nlohmann::json::array({768.0, 1024.0}));
  EXPECT_EQ(g["AndroidJniPackage"], "com.velmira.kids/AppActivity");

  const nlohmann::json& root = dump["root"];
  EXPECT_EQ(root["type"], "Scene");
  for (const char* key : {"type", "tag", "name", "z", "pos", "box", "scale", "rotation", "opacity", "visible",
                          "actions", "children"})
    EXPECT_TRUE(root.contains(key)) << key;
  const nlohmann::json& layer = root["children"][0];
  EXPECT_EQ(layer["name"], "DemoScene");
  EXPECT_EQ(layer["pos"], nlohmann::json::array({0.0, 0.0}));

  const nlohmann::json* tile = nullptr;
  const nlohmann::json* title = nullptr;
  for (const auto& child : layer["children"]) {
    if (child["type"] == "Sprite" && child["tag"] == 1) tile = &child;
    if (child["type"] == "Label") title = &child;
  }
  ASSERT_TRUE(tile);
  EXPECT_EQ((*tile)["image"], "Demo_Tile_1.png");
  EXPECT_FALSE(tile->contains("text"));
  EXPECT_EQ((*tile)["pos"], nlohmann::json::array({192.0, 900.0}));
  EXPECT_EQ((*tile)["box"], nlohmann::json::array({117.0, 825.0, 150.0, 150.0}));  // 100 px picture at 1.5
  EXPECT_EQ((*tile)["scale"], nlohmann::json::array({1.5, 1.5}));
  EXPECT_EQ((*tile)["opacity"], 255);
  EXPECT_EQ((*tile)["visible"], true);
  ASSERT_TRUE(title);
  EXPECT_EQ((*title)["text"], "Velmira 1");
  EXPECT_FALSE(title->contains("image"));
}

}  // namespace
}  // namespace vel::runner

namespace vel::runner {
namespace {

TEST(Program, TheTourWritesAScreenshotPerScreenAndAContactSheet) {
  test::TempDir dir;
  const std::string out = dir.file("tour");
  ASSERT_EQ(runProgram({"--demo", "--tour", out}), 0);
  const std::string sheet = readText(out + "/index.html");
  size_t images = 0;
  for (size_t at = sheet.find("<img src=\""); at != std::string::npos; at = sheet.find("<img src=\"", at + 1)) {
    size_t start = at + 10, end = sheet.find('"', start);
    EXPECT_TRUE(std::filesystem::exists(out + "/" + sheet.substr(start, end - start))) << sheet.substr(start, end - start);
    ++images;
  }
  // At least the first scene and the demo's second page.
  EXPECT_GE(images, 2u);
  EXPECT_NE(sheet.find("Start &mdash; DemoScene"), std::string::npos) << sheet;
}

}  // namespace
}  // namespace vel::runner
