#include "bench/scene_suite/scene_measure.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <span>

#include <sys/resource.h>
#include <unistd.h>

#include "bench/scene_suite/bare_floor.h"
#include "engine/core/director.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_atlas.h"
#include "platform/desktop/runner/design_fit.h"
#include "platform/desktop/runner/runner.h"

namespace vel::bench {
namespace {

using FinishFn = void (*)();
constexpr int kCachedBuilds = 5;

Spread spread(std::vector<double> v) {
  Spread s;
  if (v.empty()) return s;
  double sum = 0;
  for (double x : v) sum += x;
  s.mean = sum / static_cast<double>(v.size());
  std::sort(v.begin(), v.end());
  const auto rank = static_cast<size_t>(std::ceil(0.99 * static_cast<double>(v.size())));
  s.p99 = v[std::clamp<size_t>(rank, 1, v.size()) - 1];
  return s;
}

void touch(int phase, int id, float x, float y) {
  TouchPoint p{id, runner::currentLayerFit().toWindow({x, y})};
  Director& d = Director::instance();
  if (phase == 0) d.touchesBegan(std::span(&p, 1));
  else if (phase == 1) d.touchesMoved(std::span(&p, 1));
  else d.touchesEnded(std::span(&p, 1));
}

// Input for frame `f` (60 per second): taps and a short drag between 4 and 6 s, in design units.
void scriptedInput(int f) {
  struct Tap {
    int frame;
    float x, y;
  };
  static constexpr Tap kTaps[] = {{240, 384, 683}, {270, 200, 500}, {300, 560, 900}, {330, 300, 1000}};
  for (const Tap& t : kTaps) {
    if (f == t.frame) touch(0, 0, t.x, t.y);
    if (f == t.frame + 1) touch(2, 0, t.x, t.y);
  }
  constexpr int kDragStart = 345, kDragFrames = 20;
  if (f >= kDragStart && f <= kDragStart + kDragFrames + 1) {
    const float k = static_cast<float>(f - kDragStart) / kDragFrames;
    const float x = 250 + 250 * std::min(k, 1.0f), y = 700;
    touch(f == kDragStart ? 0 : f == kDragStart + kDragFrames + 1 ? 2 : 1, 0, x, y);
  }
}

// A fade has no name of its own; the scene it shows is its named child other than `from`.
std::string sceneName(const Scene* scene, const Scene* from) {
  if (!scene) return "nothing";
  if (!scene->name().empty()) return scene->name();
  for (const auto& child : scene->children()) {
    if (child.get() != from && !child->name().empty()) return "a fade to " + child->name();
  }
  return "a fade";
}

}  // namespace

double cpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

double wallMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double residentMb() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double peakResidentMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void finishGl() {
  static const auto finish = reinterpret_cast<FinishFn>(SDL_GL_GetProcAddress("glFinish"));
  if (finish) finish();
}

SceneResult measureScene(runner::Runner& runner, const std::string& title, const SceneFactory& create,
                         const std::function<void()>& prepare, double seconds, BareFloor* floor) {
  SceneResult r;
  r.title = title;
  Director& director = Director::instance();

  if (prepare) prepare();
  double t0 = wallMs();
  std::unique_ptr<Scene> first = create();
  r.coldBuildMs = wallMs() - t0;
  first.reset();
  director.releasePool().drain();

  // The median of a few cached builds, so one descheduled build on a shared machine does not decide.
  std::vector<double> builds;
  std::unique_ptr<Scene> scene;
  for (int i = 0; i < kCachedBuilds; ++i) {
    scene.reset();
    director.releasePool().drain();
    if (prepare) prepare();
    t0 = wallMs();
    scene = create();
    builds.push_back(wallMs() - t0);
    if (!scene) return r;
  }
  std::sort(builds.begin(), builds.end());
  r.buildMs = builds[builds.size() / 2];
  Scene* self = scene.get();
  director.replaceScene(std::move(scene));
  runner.step();  // the old scene goes, this one enters
  runner.drawFrame();
  finishGl();

  std::vector<double> update, submit, busy, frame, floorFrames;
  const double windowPixels = static_cast<double>(kWindowWidth) * kWindowHeight;
  int skipped = 0;
  const int count = static_cast<int>(std::lround(seconds * 60));
  for (int f = 0; f < count && !director.shouldQuit(); ++f) {
    if (director.runningScene() != self) {
      r.leftAt = f / 60.0;
      r.leftTo = sceneName(director.runningScene(), self);
      break;
    }
    scriptedInput(f);
    const double w = wallMs();
    const double a = cpuMs();
    runner.step();
    const double b = cpuMs();
    runner.drawFrame();
    const double c = cpuMs();
    finishGl();
    update.push_back(b - a);
    submit.push_back(c - b);
    busy.push_back(c - a);
    frame.push_back(wallMs() - w);
    const RenderStats& s = runner.renderer().lastFrameStats();
    r.drawCalls += s.drawCalls;
    r.quads += s.quads;
    r.maxDrawCalls = std::max(r.maxDrawCalls, s.drawCalls);
    r.maxQuads = std::max(r.maxQuads, s.quads);
    const double windows = windowPixels > 0 ? s.pixels / windowPixels : 0;
    r.overdraw += windows;
    r.maxOverdraw = std::max(r.maxOverdraw, windows);
    r.unblendedCalls += s.unblendedDrawCalls;
    if (s.clearSkipped) ++skipped;
    const double solidWindows = windowPixels > 0 ? s.unblendedPixels / windowPixels : 0;
    if (floor) floorFrames.push_back(floor->frame(windows, solidWindows, !s.clearSkipped));
  }
  r.frames = static_cast<int>(update.size());
  if (r.frames > 0) {
    r.drawCalls /= r.frames;
    r.quads /= r.frames;
    r.overdraw /= r.frames;
    r.unblendedCalls /= r.frames;
    r.clearSkipped = static_cast<double>(skipped) / r.frames;
  }
  r.updateMs = spread(update);
  r.submitMs = spread(submit);
  r.busyMs = spread(busy);
  r.slowestBusyMs = busy.empty() ? 0 : *std::max_element(busy.begin(), busy.end());
  r.frameMs = spread(frame);
  r.floorMs = spread(floorFrames);
  if (r.floorMs.mean > 0) r.floorRatio = r.frameMs.mean / r.floorMs.mean;
  r.residentMb = residentMb();
  r.peakMb = peakResidentMb();
  TextureAtlas& atlas = TextureAtlas::instance();
  r.atlasPages = atlas.pageCount();
  const double pageArea = static_cast<double>(atlas.settings().pageSize) * atlas.settings().pageSize;
  if (r.atlasPages > 0) r.atlasUsed = static_cast<double>(atlas.usedPixels()) / (pageArea * r.atlasPages);
  return r;
}

}  // namespace vel::bench
