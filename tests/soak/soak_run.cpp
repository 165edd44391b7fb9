#include "tests/soak/soak_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <random>
#include <thread>

#include <pthread.h>
#include <time.h>

#include "engine/audio/audio_engine.h"
#include "engine/audio/audio_event.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/store.h"
#include "engine/core/director.h"
#include "engine/host/host_bridge.h"
#include "furniture/level_router.h"
#include "games/level_table.h"
#include "platform/desktop/automation/event_log.h"
#include "platform/desktop/runner/game_setup.h"
#include "platform/desktop/runner/runner.h"
#include "tests/soak/monkey.h"

// The header is there whatever the build; the hook links only into a sanitized one.
#if defined(VELMIRA_SANITIZED)
#include <sanitizer/common_interface_defs.h>
#define VELMIRA_SOAK_DEATH_CALLBACK 1
#endif

namespace vel::soak {
namespace {

constexpr int kFps = 60;
constexpr double kReachSeconds = 15;    // loading screen (5 s), fades, interstitials
constexpr double kAwaySeconds = 3;      // off the scene this long: start the game again

// What a crash report, a stall or a failure prints: enough to replay and to see what led there.
struct Context {
  std::mutex mutex;
  std::string scene;
  uint32_t seed = 0;
  int run = 0;
  double t = 0;
  std::deque<std::string> trail;

  std::string describe() {
    // A report may come from inside a report (a sanitizer dying while it prints): never wait.
    std::unique_lock lock(mutex, std::try_to_lock);
    if (!lock.owns_lock()) return "soak: (report already in progress)\n";
    std::string s = log::format("soak: scene %s, seed %u, run %d, game time %.3f s\n", scene.c_str(), seed, run, t);
    s += "  replay: VELMIRA_SOAK_SEED=" + std::to_string(seed) + " soak_tests --gtest_filter='*/" + scene + "'\n";
    for (const std::string& line : trail) s += "  " + line + "\n";
    return s;
  }
};
// Never destroyed: the sanitizers' exit-time reports (a leak found after main) still read it.
Context& gContext = *new Context;

void report() {
  std::string s = gContext.describe();
  std::fputs(s.c_str(), stderr);
  std::fflush(stderr);
}

// Aborts the process when the main thread spends a second of its own CPU time in one frame (an
// endless loop), or ten seconds of wall time (a wait that never ends), while armed. CPU time, so
// a machine busy with other tests never looks stuck.
class Watchdog {
 public:
  Watchdog(int cpuMillis, int wallMillis) : cpuLimit_(cpuMillis), wallLimit_(wallMillis) {
    if (pthread_getcpuclockid(pthread_self(), &mainClock_) != 0) mainClock_ = CLOCK_MONOTONIC;
    thread_ = std::thread([this] { watch(); });
  }
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  void arm(bool on) {
    beat();
    armed_ = on;
  }
  void beat() {
    lastCpu_ = mainCpuMillis();
    lastWall_ = wallMillis();
  }

 private:
  static long long wallMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  long long mainCpuMillis() const {
    timespec ts{};
    clock_gettime(mainClock_, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
  }
  void watch() {
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, std::chrono::milliseconds(50), [this] { return done_; })) {
      if (!armed_) continue;
      const long long cpu = mainCpuMillis() - lastCpu_, wall = wallMillis() - lastWall_;
      if (cpu > cpuLimit_ || wall > wallLimit_) {
        std::fprintf(stderr, "soak: stuck: no frame for %lld ms (%lld ms of CPU)\n", wall, cpu);
        report();
        std::abort();
      }
    }
  }
  int cpuLimit_;
  int wallLimit_;
  clockid_t mainClock_{};
  std::atomic<bool> armed_{false};
  std::atomic<long long> lastCpu_{0};
  std::atomic<long long> lastWall_{0};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::thread thread_;
};

std::string currentScene() {
  const Director& d = Director::instance();
  const Scene* s = d.transition() && d.transition()->incoming() ? d.transition()->incoming() : d.runningScene();
  return s ? automation::EventLog::sceneName(*s) : std::string();
}

uint32_t fnv(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

std::string scratchFolder(int run) {
  const char* base = std::getenv("TEST_TMPDIR");
  std::string dir = std::string(base && *base ? base : "/tmp") + "/soak-run-" + std::to_string(run);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return dir;
}

}  // namespace

std::vector<SoakScene> allScenes() {
  std::vector<SoakScene> scenes = {{"LoadingScreen", SoakScene::Kind::Loading, 0},
                                   {"MainScreen", SoakScene::Kind::Main, 0},
                                   {"LevelScreen", SoakScene::Kind::Levels, 0}};
  installGames();
  for (const LevelRow* row : LevelRouter::rows()) scenes.push_back({row->name, SoakScene::Kind::Level, row->level});
  return scenes;
}

SoakSettings settingsFromEnvironment(const std::string& sceneId) {
  SoakSettings s;
  s.seed = fnv(sceneId) % 1000000;
  if (const char* v = std::getenv("VELMIRA_SOAK_SECONDS"); v && *v) s.gameSeconds = std::atof(v);
  if (const char* v = std::getenv("VELMIRA_SOAK_SEED"); v && *v) {
    s.seed = std::string(v) == "random" ? std::random_device{}() % 1000000 : static_cast<uint32_t>(std::strtoul(v, nullptr, 10));
  }
  if (const char* v = std::getenv("VELMIRA_SOAK_STALL_MS"); v && *v) s.stallMillis = std::atoi(v);
  if (const char* v = std::getenv("VELMIRA_SOAK_STALL_WALL_MS"); v && *v) s.stallWallMillis = std::atoi(v);
  if (const char* v = std::getenv("VELMIRA_SOAK_DRAW_EVERY"); v && *v) s.drawEvery = std::max(1, std::atoi(v));
  return s;
}

std::string SoakReach::summary() const {
  auto list = [](const std::set<std::string>& names) {
    std::string s;
    for (const std::string& n : names) {
      if (s.size() > 120) return s + ", ...";
      s += (s.empty() ? "" : ", ") + n;
    }
    return s;
  };
  return log::format("%d sounds (%zu kinds), %d host calls [%s], %d scene changes [%s], %d store writes [%s]; "
                     "%d of %d gestures reached something (%.0f %%), longest dry %.1f s",
                     sounds, soundFiles.size(), hostCalls, list(hostMethods).c_str(), sceneChanges,
                     list(scenes).c_str(), storeWrites, list(storeKeys).c_str(), productive, counted,
                     counted ? 100.0 * productive / counted : 0.0, longestDry);
}

SoakResult soakScene(const SoakScene& scene, const SoakSettings& settings) {
  {
    std::lock_guard lock(gContext.mutex);
    gContext.scene = scene.id;
    gContext.seed = settings.seed;
  }
#ifdef VELMIRA_SOAK_DEATH_CALLBACK
  __sanitizer_set_death_callback(&report);
#endif
  std::fprintf(stderr, "soak: scene %s, seed %u, %.0f game seconds\n", scene.id.c_str(), settings.seed, settings.gameSeconds);

  SoakResult result;
  const long budget = std::lround(settings.gameSeconds * kFps);
  long spent = 0;
  long lastProductive = 0;
  std::mt19937 seeds(settings.seed);
  Watchdog watchdog(settings.stallMillis, settings.stallWallMillis);

  auto fail = [&](const std::string& what) {
    result.failures.push_back(what + "\n" + gContext.describe());
  };
  // Errors fail the soak; warnings (missing pictures and sounds) are expected here. Worker
  // threads log too, so the lines wait under the lock until the main thread looks.
  std::atomic<bool> errorLogged{false};
  std::vector<std::string> errors;
  log::setSink([&](log::Level level, std::string_view text) {
    if (level < log::Level::Error) return;
    std::string line = "error logged: " + std::string(text);
    std::fprintf(stderr, "soak: %s\n", line.c_str());
    std::lock_guard lock(gContext.mutex);
    gContext.trail.push_back(line);
    errors.push_back(line);
    errorLogged = true;
  });
  auto takeErrors = [&] {
    if (!errorLogged.exchange(false)) return;
    std::vector<std::string> lines;
    {
      std::lock_guard lock(gContext.mutex);
      lines.swap(errors);
    }
    for (const std::string& line : lines) fail(line);
  };

  while (spent < budget && result.failures.empty()) {
    ++result.runs;
    const uint32_t runSeed = seeds();
    {
      std::lock_guard lock(gContext.mutex);
      gContext.run = result.runs;
      gContext.trail.clear();
      gContext.trail.push_back(log::format("run %d: game seed %u", result.runs, runSeed));
    }
    runner::Options options;
    options.headless = true;
    options.seed = runSeed;
    // Phones and tablets: the fitting leaves margins on some, and touches land there too.
    static constexpr int kWindows[][2] = {{540, 960}, {600, 800}, {480, 1040}};
    const auto& window = kWindows[runSeed % 3];
    options.width = window[0];
    options.height = window[1];
    options.dataDir = scratchFolder(result.runs);  // every run is a first launch
    // The game's own resources: the placeholder manifest sizes every stand-in as it should be.
    options.resourcesDir = VELMIRA_SOURCE_DIR "/resources";
    if (scene.kind == SoakScene::Kind::Level) options.level = scene.level;
    runner::Runner runner(options);
    if (!runner.init()) {
      fail("the runner did not start");
      break;
    }
    // What the monkey reaches, counted while it plays.
    bool counting = false;
    Director::instance().setSceneObserver([&](Scene& s) {
      if (!counting) return;
      ++result.reach.sceneChanges;
      result.reach.scenes.insert(automation::EventLog::sceneName(s));
    });
    HostBridge::setObserver([&](std::string_view method, const std::vector<std::string>&, bool) {
      if (!counting) return;
      ++result.reach.hostCalls;
      result.reach.hostMethods.emplace(method);
    });
    AudioEngine::instance().setObserver([&](const AudioEvent& e) {
      if (!counting || e.kind != AudioEvent::Kind::EffectStarted) return;
      ++result.reach.sounds;
      result.reach.soundFiles.insert(e.file);
    });
    KeyValueStore::instance().setWriteObserver([&](std::string_view key, const KeyValueStore::Value&) {
      if (!counting) return;
      ++result.reach.storeWrites;
      result.reach.storeKeys.emplace(key);
    });
    struct Unobserve {
      ~Unobserve() {
        Director::instance().setSceneObserver({});
        HostBridge::setObserver({});
        AudioEngine::instance().setObserver({});
        KeyValueStore::instance().setWriteObserver({});
      }
    } unobserve;
    if (result.runs == 1) result.manifestFound = Files::instance().isFileExist("placeholders.json");
    auto note = [&](const std::string& what) {
      std::lock_guard lock(gContext.mutex);
      gContext.trail.push_back(log::format("%8.3f %s", Director::instance().totalTime(), what.c_str()));
      if (gContext.trail.size() > 25) gContext.trail.erase(gContext.trail.begin() + 1);  // keeps the run line
    };
    long frameNo = 0;
    auto frame = [&] {
      const auto t0 = std::chrono::steady_clock::now();
      runner.step();
      // Drawn as a player's device would, often enough for every node to be drawn in every state.
      if (++frameNo % settings.drawEvery == 0) {
        runner.drawFrame();
        ++result.framesDrawn;
      }
      watchdog.beat();
      const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      if (took > result.slowestFrame) {
        result.slowestFrame = took;
        result.slowestAt = log::format("%s at %.3f s", currentScene().c_str(), Director::instance().totalTime());
      }
      std::lock_guard lock(gContext.mutex);
      gContext.t = Director::instance().totalTime();
    };

    runner::installGame(false);
    // Launch is not a frame: the watch starts with the first one.
    bool started = runner.start(runner::makeApplication());
    if (!started) fail("the game did not start");
    watchdog.arm(true);

    // Reach the scene the way a player does.
    auto reach = [&](const std::string& name) {
      for (int i = 0; i < kReachSeconds * kFps && !Director::instance().shouldQuit(); ++i) {
        if (currentScene() == name && !Director::instance().transition() && !Director::instance().hasPendingScene())
          return true;
        frame();
      }
      return false;
    };
    // Each scene its own stream: the menus by their kind, the games by their level.
    const int streamLevel = scene.kind == SoakScene::Kind::Level ? scene.level : -1 - static_cast<int>(scene.kind);
    Monkey::Hooks hooks{[&] {
                          frame();
                          ++spent;
                        },
                        [&](const std::string& what) {
                          if (result.runs == 1 && result.opening.size() < 8) result.opening.push_back(what);
                          note(what);
                        },
                        [&] { runner.toBackground(); }, [&] { runner.toForeground(); }};
    Monkey monkey(Monkey::seedFor(runSeed, streamLevel), runner.windowPixels(), std::move(hooks));
    bool there = started;
    if (there && scene.kind == SoakScene::Kind::Levels) {
      // The play button on the main screen, pressed until it takes.
      there = reach("MainScreen");
      Monkey player(runSeed, runner.windowPixels(), Monkey::Hooks{frame, note, {}, {}});
      for (int i = 0; there && i < kReachSeconds * 2 && currentScene() != scene.id; ++i) {
        player.tapPicture("MS_PlayBtn.png");
        for (int f = 0; f < kFps / 2; ++f) frame();
      }
    }
    if (there) there = reach(scene.id);
    takeErrors();
    if (started && !there) fail("the scene was not reached (now " + currentScene() + ")");

    long awayFrom = -1;
    counting = true;
    while (there && spent < budget && result.failures.empty() && !Director::instance().shouldQuit()) {
      const int before = result.reach.total();
      monkey.gesture();
      ++result.reach.counted;
      if (result.reach.total() > before) {
        ++result.reach.productive;
        lastProductive = spent;
      }
      result.reach.longestDry = std::max(result.reach.longestDry, static_cast<double>(spent - lastProductive) / kFps);
      takeErrors();
      if (currentScene() == scene.id) {
        awayFrom = -1;
      } else if (awayFrom < 0) {
        awayFrom = spent;
      } else if (spent - awayFrom > kAwaySeconds * kFps) {
        break;  // the monkey left the scene for good: a fresh start brings it back
      }
    }
    counting = false;
    watchdog.arm(false);
    const MonkeyCounts& c = monkey.counts();
    MonkeyCounts& sum = result.counts;
    sum.gestures += c.gestures;
    sum.aimed += c.aimed;
    sum.unaimed += c.unaimed;
    sum.texts += c.texts;
    sum.popUpNo += c.popUpNo;
    sum.popUpYes += c.popUpYes;
    sum.popUpLeftOpen += c.popUpLeftOpen;
    sum.popUpMissed += c.popUpMissed;
    sum.backgrounds += c.backgrounds;
    sum.maxFingers = std::max(sum.maxFingers, c.maxFingers);
  }
  log::setSink({});
  takeErrors();
  result.seconds = static_cast<double>(spent) / kFps;
  // A monkey that reached nothing for a minute (or the whole of a shorter soak) is not testing
  // the scene: its gestures miss everything, or the scene stopped answering.
  const double window = std::min(settings.drySeconds, settings.gameSeconds);
  if (result.failures.empty() && window > 0 && result.reach.longestDry >= window - 0.5 / kFps)
    fail(log::format("the monkey reached nothing for %.1f s of game time (%s)", result.reach.longestDry,
                     result.reach.summary().c_str()));
  return result;
}

}  // namespace vel::soak
