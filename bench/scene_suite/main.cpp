// bench_scene_suite [--write FILE] [--seconds S] [--only TEXT] [--png-dir DIR] [--no-journey]: every
// scene of the real game, headless at 1080 x 1920, measured in one run, then the journey through
// every level (in child processes, so each has its own peak memory) with placeholder pictures and
// with real PNG files of the same pictures, and an empty window's memory for comparison. The
// tables go to standard output (and FILE).
#include <SDL2/SDL.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/globals.h"
#include "bench/scene_suite/bare_floor.h"
#include "bench/scene_suite/journey.h"
#include "bench/scene_suite/micro.h"
#include "bench/scene_suite/report.h"
#include "bench/scene_suite/scene_measure.h"
#include "engine/base/files.h"
#include "engine/placeholder/placeholder_images.h"
#include "engine/render/gl_api.h"
#include "engine/render/gl_context.h"
#include "engine/render/image_io.h"
#include "engine/render/picture_prefetch.h"
#include "engine/render/renderer.h"
#include "engine/core/director.h"
#include "furniture/level_router.h"
#include "games/decoration/coloring_page.h"
#include "furniture/scene_pictures.h"
#include "games/pretend/pet_care.h"
#include "games/pretend/shop_view.h"
#include "menus/level_screen.h"
#include "menus/loading_screen.h"
#include "menus/main_screen.h"
#include "platform/desktop/runner/game_setup.h"
#include "platform/desktop/runner/options.h"
#include "platform/desktop/runner/runner.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using GetStringFn = const unsigned char* (*)(unsigned);
constexpr unsigned kGlRenderer = 0x1F01;

std::string glRendererName() {
  const auto get = reinterpret_cast<GetStringFn>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* s = get ? get(kGlRenderer) : nullptr;
  return s ? reinterpret_cast<const char*>(s) : "unknown";
}

std::string readAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// This program again with `args`; its exit status.
int runSelf(const std::vector<std::string>& args) {
  std::vector<std::string> all{"/proc/self/exe"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A scratch store, so every run is a first launch and nothing of the user's is touched.
std::string makeDataDir() {
  std::string dataDir = (fs::temp_directory_path() / "velmira-bench-XXXXXX").string();
  return mkdtemp(dataDir.data()) ? dataDir : std::string();
}

// The whole journey in this process (a child of the suite), its figures into `outPath`.
int journeyChild(const std::string& resources, const std::string& outPath) {
  const std::string dataDir = makeDataDir();
  if (dataDir.empty()) return 1;
  vel::bench::JourneyResult result;
  {
    std::vector<std::string> args{"--headless", "--window", "1080x1920", "--data-dir", dataDir};
    if (!resources.empty()) args.insert(args.end(), {"--resources", resources});
    auto parsed = vel::runner::parseOptions(args, VELMIRA_RESOURCES);
    if (!parsed.ok()) return 2;
    vel::runner::Runner runner(parsed.options);
    if (!runner.init()) return 1;
    vel::runner::installGame(false);
    if (!runner.start(vel::runner::makeApplication())) return 1;
    result = vel::bench::runJourney(runner);
  }
  std::error_code ec;
  fs::remove_all(dataDir, ec);
  std::ofstream(outPath) << vel::bench::journeyText(result);
  return 0;
}

// An empty window on the same driver: the memory any GL program starts from.
int baselineChild(const std::string& outPath) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  vel::GLContextOptions o;
  o.width = vel::bench::kWindowWidth;
  o.height = vel::bench::kWindowHeight;
  o.headless = true;
  o.vsync = false;
  {
    auto context = vel::GLContext::create(o);
    if (!context) return 1;
    for (int i = 0; i < 3; ++i) {
      vel::gl::ClearColor(0, 0, 0, 1);
      vel::gl::Clear(GL_COLOR_BUFFER_BIT);
      context->swap();
    }
    vel::bench::finishGl();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f\n", vel::bench::peakResidentMb());
    std::ofstream(outPath) << buf;
  }
  SDL_Quit();
  return 0;
}

// Real PNG files of the placeholders the journey used, in a resources folder that shares the
// manifests with the built-in one; written once (a marker file says it is whole).
bool writePngFolder(const std::string& dir, const std::vector<std::string>& names) {
  const fs::path root(dir), marker = root / ".complete";
  std::error_code ec;
  fs::create_directories(root / "CommonImages", ec);
  for (const char* shared : {"placeholders.json", "placeholders", "scene_pictures.json"}) {
    if (!fs::exists(root / shared, ec)) fs::create_symlink(fs::path(VELMIRA_RESOURCES) / shared, root / shared, ec);
  }
  if (fs::exists(marker, ec)) return true;
  vel::Files::instance().setResourceRoot(std::string(VELMIRA_RESOURCES) + "/");
  vel::PlaceholderImages& images = vel::PlaceholderImages::instance();
  images.loadManifest();
  for (const std::string& n : names) {
    // Only bare file names from our own log; nothing may reach outside the folder.
    if (n.empty() || n.find('/') != std::string::npos || n.find("..") != std::string::npos) continue;
    if (!vel::savePngFile(images.generate(n), (root / "CommonImages" / n).string())) return false;
  }
  std::ofstream(marker) << names.size() << "\n";
  return true;
}

const vel::Node* findNamed(const vel::Node& root, const std::string& name) {
  for (const auto& child : root.children()) {
    if (child->name() == name) return child.get();
    if (const vel::Node* n = findNamed(*child, name)) return n;
  }
  return nullptr;
}

std::optional<vel::bench::JourneyResult> journeyRun(const std::string& resources, const std::string& scratch) {
  const std::string out = scratch + "/journey.txt";
  std::vector<std::string> args{"--journey-child", out};
  if (!resources.empty()) args.insert(args.end(), {"--resources", resources});
  std::fprintf(stderr, "bench_scene_suite: the journey%s\n", resources.empty() ? "" : (" with " + resources).c_str());
  if (runSelf(args) != 0) return std::nullopt;
  return vel::bench::parseJourney(readAll(out));
}

constexpr const char* kJourneyText =
    "A second process plays the game as a child would: the loading screen, the main screen's play button, and "
    "for every level its button on the level screen (the 0.25 s wait, the router's 0.3 s fade), a second of play, "
    "the back key and the exit pop-up's yes back to the level screen. Each scene change is measured from the input "
    "that starts it until a second after the new scene has taken over, every frame in wall time (update, submit "
    "and `glFinish`); a stretch without a change (a scene's own seconds) has a row of its own. Frames come at 60 Hz "
    "as on a phone: after a frame the main thread waits out the rest of its 1/60 s, as it waits for the display, "
    "so the game's waits (the level tap's 0.25 s, the fades) last as long as a child sees them. The journey runs "
    "twice: with generated placeholders, and with a resources folder of real PNG files of the same pictures "
    "(written once from the placeholders the first run used, `--png-dir`). Peak memory is each journey process's "
    "own, beside an empty window's on the same driver.\n\n";

}  // namespace

int main(int argc, char** argv) {
  const double start = vel::bench::wallMs();
  std::string writePath;
  double seconds = 10;
  std::string only;  // scenes whose title contains it (profiling one scene)
  std::string pngDir = (fs::path(argv[0]).parent_path() / "png-resources").string();
  std::string resources, childOut, listPath;
  std::vector<std::string> microResults;  // Google Benchmark JSON files of the micro-benchmarks
  bool journey = true, journeyChildMode = false, baselineMode = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--write" && i + 1 < argc) writePath = argv[++i];
    else if (a == "--seconds" && i + 1 < argc) seconds = std::atof(argv[++i]);
    else if (a == "--only" && i + 1 < argc) only = argv[++i];
    else if (a == "--png-dir" && i + 1 < argc) pngDir = argv[++i];
    else if (a == "--no-journey") journey = false;
    else if (a == "--micro-results" && i + 1 < argc) microResults.emplace_back(argv[++i]);
    else if (a == "--write-scene-pictures" && i + 1 < argc) listPath = argv[++i];
    else if (a == "--no-prefetch") vel::PicturePrefetch::instance().setWorkers(0);
    else if (a == "--prefetch-hold-mb" && i + 1 < argc)
      vel::PicturePrefetch::instance().setHoldLimit(static_cast<size_t>(std::atof(argv[++i]) * 262144));
    else if (a == "--resources" && i + 1 < argc) resources = argv[++i];
    else if (a == "--journey-child" && i + 1 < argc) journeyChildMode = true, childOut = argv[++i];
    else if (a == "--baseline-child" && i + 1 < argc) baselineMode = true, childOut = argv[++i];
    else {
      std::fprintf(stderr,
                   "usage: bench_scene_suite [--write FILE] [--seconds S] [--only TEXT] [--png-dir DIR] [--no-journey]"
                   " [--micro-results JSON]...\n");
      return 2;
    }
  }
  if (journeyChildMode) return journeyChild(resources, childOut);
  if (baselineMode) return baselineChild(childOut);

  std::string dataDir = makeDataDir();
  if (dataDir.empty()) return 1;

  vel::bench::RunResult run;
  std::vector<std::pair<std::string, std::vector<std::string>>> lists;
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
      std::string className;
      vel::bench::SceneInput input;
      double seconds = 0;  // 0: the suite's own length
    };
    std::vector<Stop> stops = {
        {"LoadingScreen", &LoadingScreen::createScene, {}, "LoadingScreen", {}, 0},
        {"MainScreen", &MainScreen::createScene, {}, "MainScreen", {}, 0},
        {"LevelScreen", &LevelScreen::createScene, [] { whichVelmiraLevelSelected = 0; }, "LevelScreen", {}, 0},
    };
    for (const LevelRow* row : LevelRouter::rows()) {
      const int level = row->level;
      stops.push_back({"Level " + std::to_string(level) + " " + row->name, row->create, [level] {
                         whichVelmiraLevelSelected = level;
                         if (level == 19) isShapeMatchingFirsttime = true;
                       }, row->name, {}, 0});
    }
    // Stretches the plain script never reaches: painting, and the exit pop-up over running games.
    auto levelStop = [](int level, const std::string& what, vel::bench::SceneInput input,
                        double length = 0) -> std::optional<Stop> {
      const LevelRow* row = LevelRouter::find(level);
      if (!row) return std::nullopt;
      return Stop{"Level " + std::to_string(level) + " " + row->name + ", " + what, row->create,
                  [level] { whichVelmiraLevelSelected = level; }, row->name, std::move(input), length};
    };
    if (auto stop = levelStop(10, "painting", [](int f) {
          const vel::Vec2 swatch = ColoringPage::swatchRest(3);
          if (f == 30) vel::bench::touchLayer(0, swatch.x, swatch.y);
          if (f == 31) vel::bench::touchLayer(2, swatch.x, swatch.y);
          const vel::Vec2 c = ColoringPage::kPageCentre;
          for (int k = 0; k < 10; ++k) {
            const float dy = static_cast<float>(k % 5) * 120 - 240;
            vel::bench::strokeLayer(f, 60 + k * 50, 40, c.x - 250, c.y + dy, c.x + 250, c.y - dy);
          }
        }))
      stops.push_back(std::move(*stop));
    // Three items bought and scanned, the card chosen, swiped and its pin typed: the payment pages.
    if (auto stop = levelStop(5, "payment pages", [](int f) {
          struct Drag {
            int start, frames;
            const char* node;  // the finger starts on this node; else at `from`
            vel::Vec2 from, to;
          };
          using SV = Lvl_ShopView;
          static const Drag kDrags[] = {
              {60, 8, "item1_1", {}, {390, 300}},          {88, 8, "item1_2", {}, {390, 300}},
              {116, 8, "item1_3", {}, {390, 300}},         {162, 8, nullptr, SV::kCartAtCounter, {500, 690}},
              {249, 10, nullptr, SV::kScannerHome, {205, 650}}, {344, 8, nullptr, SV::kCartAtCounter, {500, 690}},
              {431, 10, nullptr, SV::kScannerHome, {205, 650}}, {526, 8, nullptr, SV::kCartAtCounter, {500, 690}},
              {613, 10, nullptr, SV::kScannerHome, {205, 650}}, {841, 10, nullptr, SV::kCardPlace, {300, 800}},
          };
          static vel::Vec2 from;
          for (const Drag& d : kDrags) {
            if (f == d.start) {
              from = d.from;
              vel::Scene* scene = vel::Director::instance().runningScene();
              if (const vel::Node* n = d.node && scene ? findNamed(*scene, d.node) : nullptr) from = n->position();
            }
            vel::bench::strokeLayer(f, d.start, d.frames, from.x, from.y, d.to.x, d.to.y);
          }
          struct Tap {
            int frame;
            vel::Vec2 at;
          };
          static const Tap kTaps[] = {{155, SV::kCheckoutPress}, {804, SV::kCardButton}, {930, SV::keyPlace(9)},
                                      {945, SV::keyPlace(11)},   {960, SV::keyPlace(2)},  {975, SV::keyPlace(1)},
                                      {990, SV::keyPlace(12)}};
          for (const Tap& t : kTaps) {
            if (f == t.frame) vel::bench::touchLayer(0, t.at.x, t.at.y);
            if (f == t.frame + 1) vel::bench::touchLayer(2, t.at.x, t.at.y);
          }
        }, 19))
      stops.push_back(std::move(*stop));
    for (int level : {15, 16, 21}) {
      if (auto stop = levelStop(level, "exit pop-up open", [](int f) {
            if (f != 60) return;
            vel::Director::instance().keyPressed(vel::KeyCode::Back);
            vel::Director::instance().keyReleased(vel::KeyCode::Back);
          }))
        stops.push_back(std::move(*stop));
    }
    for (const Stop& stop : stops) {
      if (!only.empty() && stop.title.find(only) == std::string::npos) continue;
      std::fprintf(stderr, "bench_scene_suite: %s\n", stop.title.c_str());
      if (!listPath.empty()) {
        if (stop.input) continue;  // the same scene again
        // What a build picks at random would be a wrong guess for the next build.
        std::vector<std::string> random;
        for (const LevelRow* r : LevelRouter::rows())
          if (r->name == stop.className && r->randomPictures) random = r->randomPictures();
        std::vector<std::string> names = vel::bench::scenePictures(runner, stop.create, stop.prepare);
        std::erase_if(names, [&](const std::string& n) { return std::find(random.begin(), random.end(), n) != random.end(); });
        lists.emplace_back(stop.className, std::move(names));
        continue;
      }
      run.scenes.push_back(vel::bench::measureScene(runner, stop.title, stop.create, stop.prepare,
                                                    stop.seconds > 0 ? stop.seconds : seconds, floor.get(), stop.input));
    }
    if (!listPath.empty()) {
      // Pet care's other pages: each a fresh scene of its class, prepared while home runs.
      for (int page = PetCare::kBath; page <= PetCare::kFood; ++page) {
        lists.emplace_back(pagePicturesKey(PetCare::kLevel.className, PetCare::kPageNames[page]),
                           vel::bench::scenePictures(runner, &PetCare::createScene, [page] {
                             whichVelmiraLevelSelected = PetCare::kLevel.level;
                             petcare_page_no = page;
                           }));
      }
      petcare_page_no = PetCare::kHome;
    }
    run.peakMb = vel::bench::peakResidentMb();
  }
  if (!listPath.empty()) {
    std::error_code ec2;
    fs::remove_all(dataDir, ec2);
    std::ofstream out(listPath);
    out << vel::bench::scenePicturesJson(lists);
    return out ? 0 : 1;
  }
  if (journey) {
    if (runSelf({"--baseline-child", dataDir + "/baseline.txt"}) == 0)
      run.baselineMb = std::atof(readAll(dataDir + "/baseline.txt").c_str());
    run.withPlaceholders = journeyRun("", dataDir);
    if (run.withPlaceholders && writePngFolder(pngDir, run.withPlaceholders->pictures)) {
      run.withPngs = journeyRun(pngDir, dataDir);
      run.pngCount = run.withPlaceholders->pictures.size();
    }
  }
  std::error_code ec;
  fs::remove_all(dataDir, ec);

  const std::string machine = vel::bench::machineText(run.glRenderer);
  const std::string table = vel::bench::tableText(run);
  const std::string journeyTable = journey ? vel::bench::journeyText(run) : std::string();
  std::printf("%s\n%s\n%s", machine.c_str(), table.c_str(), journeyTable.c_str());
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
        << " game seconds with four taps and a drag between 4 and 6 s; a scene that replaces itself with a scene of its "
           "own class (pet care's next page, musical tiles' restarted grid) is followed and measured on, one that "
           "leaves for another screen (the loading screen's timer, a tap that opens another screen) is measured up to "
           "that frame, which includes building the next scene. The rows named \"painting\" and \"exit pop-up open\" "
           "are the same level with their own input: strokes over the colouring page with a colour chosen, and the "
           "back key after 1 s, the pop-up then open over the running game; \"payment pages\" buys three items, scans "
           "them, chooses the card, swipes it and types its pin (19 s). Update is "
           "`Director::mainLoopStep`, submit is the node tree visited into the renderer, both main-thread CPU time; "
           "their sum is held to ≤ 2 ms mean and ≤ 4 ms p99. Full frame is the frame's wall time, from the update's "
           "start to the end of `glFinish` (the driver's rasterizing); it is held to ≤ 16.7 ms mean and ≤ 25 ms p99. Draw calls (held to ≤ 30 mean), "
           "unblended calls, quads and skipped clears come from `Renderer::lastFrameStats`. Overdraw is the area every "
           "submission covers inside its target, in window-fulls of pixels (1.00 = 1080 x 1920 pixels). After each "
           "scene frame the bare-GL floor draws what that frame drew with a minimal loop: the same pixels as "
           "full-window textured quads, as many of them unblended as the scene drew unblended and the rest with the "
           "normal blend, a clear only where the scene cleared, then `glFinish`, all in wall time, so both see the "
           "same machine load; the scene's mean "
           "full frame is held to ≤ 1.3 x the floor's. Atlas pages are the shared texture pages alive after the "
           "scene's run and the share of their area its pictures fill. The machine is shared with other work, so "
           "frame times move from run to run; the floor ratio moves far less.\n\n"
        << table;
    if (journey) out << "\n## The journey\n\n" << kJourneyText << journeyTable;
    if (const std::string micro = vel::bench::microText(microResults); !micro.empty())
      out << "\n## Micro-benchmarks\n\nFrom the micro-benchmarks `make bench` ran just before (Release, their JSON "
             "output); real (wall) time per iteration, the benchmark's mean over its iterations.\n\n"
          << micro;
    if (!out) {
      std::fprintf(stderr, "bench_scene_suite: cannot write %s\n", writePath.c_str());
      return 1;
    }
  }
  return 0;
}
