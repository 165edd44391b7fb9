#pragma once
// One scene under the monkey: fresh runs of the real game, headless, each reaching the scene as a
// player does and feeding it gestures until the game time is spent. A failure names the scene,
// the seed and the last gestures, so the same command replays it exactly.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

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
};

// VELMIRA_SOAK_SECONDS, VELMIRA_SOAK_SEED (a number or "random"; default: fixed per scene),
// VELMIRA_SOAK_STALL_MS and VELMIRA_SOAK_STALL_WALL_MS over the defaults.
SoakSettings settingsFromEnvironment(const std::string& sceneId);

struct SoakResult {
  std::vector<std::string> failures;  // each with the scene, seed and game time
  int runs = 0;                       // game starts it took
  double seconds = 0;                 // game time under the monkey
  double slowestFrame = 0;            // wall seconds
  std::string slowestAt;              // the scene and game time after that frame
};

// Crashes, sanitizer reports and stalls end the process (with the replay line on stderr).
SoakResult soakScene(const SoakScene& scene, const SoakSettings& settings);

}  // namespace vel::soak
