#pragma once
// One scene under the monkey: fresh runs of the real game, headless, each reaching the scene as a
// player does and feeding it gestures until the game time is spent. A failure names the scene,
// the seed and the last gestures, so the same command replays it exactly.
#include <cstdint>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/soak/monkey.h"

namespace vel::soak {

struct SoakScene {
  enum class Kind { Loading, Main, Levels, Level };
  std::string id;     // the scene's class name, also the test's name
  Kind kind = Kind::Level;
  int level = 0;      // Kind::Level
};

// For test names and failure messages.
inline void PrintTo(const SoakScene& scene, std::ostream* os) { *os << scene.id; }

// The three menus, then every level the router knows.
std::vector<SoakScene> allScenes();

struct SoakSettings {
  double gameSeconds = 30;  // of monkey input on (or just off) the scene
  uint32_t seed = 1;
  // Main-thread CPU time in one frame that counts as stuck: a second, three under the sanitizers,
  // where a first visit's placeholder pictures alone take most of one.
#if defined(VELMIRA_SANITIZED)
  int stallMillis = 3000;
#else
  int stallMillis = 1000;
#endif
  int stallWallMillis = 10000;  // wall time in one frame that counts as stuck (a wait)
  int drawEvery = 10;           // frames: every so many is drawn through the real renderer
  // Monkey time on the scene with nothing reached that fails it (all of a shorter soak).
  double drySeconds = 60;
};

// VELMIRA_SOAK_SECONDS, VELMIRA_SOAK_SEED (a number or "random"; default: fixed per scene),
// VELMIRA_SOAK_STALL_MS, VELMIRA_SOAK_STALL_WALL_MS and VELMIRA_SOAK_DRAW_EVERY over the defaults.
SoakSettings settingsFromEnvironment(const std::string& sceneId);

// What the monkey's gestures led to while it was on the scene.
struct SoakReach {
  int sounds = 0, hostCalls = 0, sceneChanges = 0, storeWrites = 0;
  std::set<std::string> soundFiles, hostMethods, scenes, storeKeys;  // storeKeys: how far the game's flow got
  int productive = 0;       // gestures during which something of the above happened
  int counted = 0;          // gestures on the scene (idle ones too)
  double longestDry = 0;    // monkey seconds on the scene without a productive gesture
  int total() const { return sounds + hostCalls + sceneChanges + storeWrites; }
  std::string summary() const;  // one line for the soak's output
};

struct SoakResult {
  std::vector<std::string> failures;  // each with the scene, seed and game time
  int runs = 0;                       // game starts it took
  double seconds = 0;                 // game time under the monkey
  double slowestFrame = 0;            // wall seconds
  std::string slowestAt;              // the scene and game time after that frame
  long framesDrawn = 0;
  bool manifestFound = false;         // the placeholder manifest was in the search folders
  SoakReach reach;
  MonkeyCounts counts;                // summed over the runs
  std::vector<std::string> opening;   // the first gestures of the first run
};

// Crashes, sanitizer reports and stalls end the process (with the replay line on stderr).
SoakResult soakScene(const SoakScene& scene, const SoakSettings& settings);

}  // namespace vel::soak
