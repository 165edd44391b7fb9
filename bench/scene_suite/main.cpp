// bench_scene_suite [--write FILE] [--seconds S] [--only TEXT]: every scene of the real game, headless at
// 1080 x 1920, measured in one run; the table goes to standard output (and FILE).
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/globals.h"
#include "bench/scene_suite/bare_floor.h"
#include "bench/scene_suite/report.h"
#include "bench/scene_suite/scene_measure.h"
#include "engine/render/renderer.h"
#include "furniture/level_router.h"
#include "menus/level_screen.h"
#include "menus/loading_screen.h"
#include "menus/main_screen.h"
#include "platform/desktop/runner/game_setup.h"
#include "platform/desktop/runner/options.h"
#include "platform/desktop/runner/runner.h"

namespace {

using GetStringFn = const unsigned char* (*)(unsigned);
constexpr unsigned kGlRenderer = 0x1F01;

std::string glRendererName() {
  const auto get = reinterpret_cast<GetStringFn>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* s = get ? get(kGlRenderer) : nullptr;
  return s ? reinterpret_cast<const char*>(s) : "unknown";
}

}  // namespace

int main(int argc, char** argv) {
  const double start = vel::bench::wallMs();
  std::string writePath;
  double seconds = 10;
  std::string only;  // scenes whose title contains it (profiling one scene)
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--write" && i + 1 < argc) writePath = argv[++i];
    else if (a == "--seconds" && i + 1 < argc) seconds = std::atof(argv[++i]);
    else if (a == "--only" && i + 1 < argc) only = argv[++i];
    else {
      std::fprintf(stderr, "usage: bench_scene_suite [--write FILE] [--seconds S] [--only TEXT]\n");
      return 2;
    }
  }

  // A scratch store, so every run is a first launch and nothing of the user's is touched.
  std::string dataDir = (std::filesystem::temp_directory_path() / "velmira-bench-XXXXXX").string();
  if (!mkdtemp(dataDir.data())) return 1;

  vel::bench::RunResult run;
  {
    auto parsed = vel::runner::parseOptions({"--headless", "--window", "1080x1920", "--data-dir", dataDir},
                                            VELMIRA_RESOURCES);
    if (!parsed.ok()) return 2;
    vel::runner::Runner runner(parsed.options);
    if (!runner.init()) return 1;
    vel::runner::installGame(false);
    if (!runner.start(vel::runner::makeApplication())) return 1;
    runner.step();
    runner.drawFrame();
    vel::bench::finishGl();
    run.launchMs = vel::bench::wallMs() - start;
    run.launchMb = vel::bench::residentMb();
    run.glRenderer = glRendererName();
    runner.renderer().setCountPixels(true);
    auto floor = vel::bench::BareFloor::create(vel::bench::kWindowWidth, vel::bench::kWindowHeight,
                                               runner.renderer().isES());
    if (!floor) return 1;

    struct Stop {
      std::string title;
      vel::bench::SceneFactory create;
      std::function<void()> prepare;
    };
    std::vector<Stop> stops = {
        {"LoadingScreen", &LoadingScreen::createScene, {}},
        {"MainScreen", &MainScreen::createScene, {}},
        {"LevelScreen", &LevelScreen::createScene, [] { whichVelmiraLevelSelected = 0; }},
    };
    for (const LevelRow* row : LevelRouter::rows()) {
      const int level = row->level;
      stops.push_back({"Level " + std::to_string(level) + " " + row->name, row->create, [level] {
                         whichVelmiraLevelSelected = level;
                         if (level == 19) isShapeMatchingFirsttime = true;
                       }});
    }
    for (const Stop& stop : stops) {
      if (!only.empty() && stop.title.find(only) == std::string::npos) continue;
      std::fprintf(stderr, "bench_scene_suite: %s\n", stop.title.c_str());
      run.scenes.push_back(vel::bench::measureScene(runner, stop.title, stop.create, stop.prepare, seconds, floor.get()));
    }
    run.peakMb = vel::bench::peakResidentMb();
  }
  std::error_code ec;
  std::filesystem::remove_all(dataDir, ec);

  const std::string machine = vel::bench::machineText(run.glRenderer);
  const std::string table = vel::bench::tableText(run);
  std::printf("%s\n%s", machine.c_str(), table.c_str());
  if (!writePath.empty()) {
    std::ofstream out(writePath);
    out << "# Performance\n\n"
           "Written by `make bench` (`bench_scene_suite --write docs/performance.md`, Release): the real game, "
           "headless at 1080 x 1920, every scene in one run.\n\n"
        << machine
        << "\nBuild is `createScene` timed on its first use in this run (the menus were already built once by the "
           "start-up) and then the median of five more, with placeholder pictures cached; the median is held to the "
           "goal (≤ 30 ms). Each scene then runs "
        << seconds
        << " game seconds with four taps and a drag between 4 and 6 s; a scene that leaves (the loading screen's "
           "timer, a tap that opens another screen) is measured up to that frame, which includes building the next "
           "scene. Update is "
           "`Director::mainLoopStep`, submit is the node tree visited into the renderer, both main-thread CPU time; "
           "their sum is held to ≤ 2 ms mean and ≤ 4 ms p99. Full frame adds the wall time of `glFinish`, the "
           "driver's rasterizing; it is held to ≤ 16.7 ms mean and ≤ 25 ms p99. Draw calls (held to ≤ 30 mean), "
           "unblended calls, quads and skipped clears come from `Renderer::lastFrameStats`. Overdraw is the area every "
           "submission covers inside its target, in window-fulls of pixels (1.00 = 1080 x 1920 pixels). After each "
           "scene frame the bare-GL floor draws the same pixels with a minimal loop (clear, that many full-window "
           "textured quads with the normal blend, `glFinish`), so both see the same machine load; the scene's mean "
           "full frame is held to ≤ 1.3 x the floor's. Atlas pages are the shared texture pages alive after the "
           "scene's run and the share of their area its pictures fill. The machine is shared with other work, so "
           "frame times move from run to run; the floor ratio moves far less.\n\n"
        << table;
    if (!out) {
      std::fprintf(stderr, "bench_scene_suite: cannot write %s\n", writePath.c_str());
      return 1;
    }
  }
  return 0;
}
