#include "bench/scene_suite/scene_measure.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <span>

#include <unistd.h>

#include "app/globals.h"
#include "engine/base/resource_requests.h"
#include "bench/scene_suite/bare_floor.h"
#include "engine/core/director.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_atlas.h"
#include "engine/render/texture_cache.h"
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

// The class a running scene shows: its own name, or for a fade the named child that is not `from`.
std::string shownClass(const Scene* scene, const Scene* from) {
  if (!scene) return {};
  if (!scene->name().empty()) return scene->name();
  for (const auto& child : scene->children()) {
    if (child.get() != from && !child->name().empty()) return child->name();
  }
  return {};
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

std::string fmt1(const char* f, const std::string& a, double b) {
  char buf[160];
  std::snprintf(buf, sizeof buf, f, a.c_str(), b);
  return buf;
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

void touchLayer(int phase, float x, float y) { touch(phase, 0, x, y); }

void strokeLayer(int f, int start, int frames, float x0, float y0, float x1, float y1) {
  if (f < start || f > start + frames + 1) return;
  const float k = std::min(1.0f, static_cast<float>(f - start) / static_cast<float>(frames));
  touch(f == start ? 0 : f == start + frames + 1 ? 2 : 1, 0, x0 + (x1 - x0) * k, y0 + (y1 - y0) * k);
}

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
  // VmHWM, not getrusage: ru_maxrss survives exec, so a child would start from its parent's peak.
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  double kb = 0;
  while (std::fgets(line, sizeof line, f)) {
    if (std::sscanf(line, "VmHWM: %lf kB", &kb) == 1) break;
  }
  std::fclose(f);
  return kb / 1024.0;
}

void finishGl() {
  static const auto finish = reinterpret_cast<FinishFn>(SDL_GL_GetProcAddress("glFinish"));
  if (finish) finish();
}

std::vector<std::string> scenePictures(runner::Runner& runner, const SceneFactory& create,
                                       const std::function<void()>& prepare) {
  std::vector<std::string> names;
  resources::setObserver([&names](resources::Kind kind, std::string_view n) {
    if (kind == resources::Kind::Picture && std::find(names.begin(), names.end(), n) == names.end())
      names.emplace_back(n);
  });
  if (prepare) prepare();
  if (std::unique_ptr<Scene> scene = create()) {
    Director::instance().replaceScene(std::move(scene));
    for (int f = 0; f < 61; ++f) {
      runner.step();
      runner.drawFrame();
    }
  }
  resources::setObserver({});
  return names;
}

std::string scenePicturesJson(const std::vector<std::pair<std::string, std::vector<std::string>>>& lists) {
  auto sorted = lists;
  std::sort(sorted.begin(), sorted.end());
  std::string out = "{\n";
  for (size_t i = 0; i < sorted.size(); ++i) {
    out += "  \"" + sorted[i].first + "\": [";
    for (size_t k = 0; k < sorted[i].second.size(); ++k)
      out += (k ? ", \"" : "\"") + sorted[i].second[k] + "\"";
    out += i + 1 < sorted.size() ? "],\n" : "]\n";
  }
  return out + "}\n";
}

SceneResult measureScene(runner::Runner& runner, const std::string& title, const SceneFactory& create,
                         const std::function<void()>& prepare, double seconds, BareFloor* floor,
                         const SceneInput& input) {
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
  // A pop-up the scene before left open holds scene changes back; it goes with its scene.
  director.releaseSceneChanges(false);
  isExitShow = false;
  director.replaceScene(std::move(scene));
  runner.step();  // the old scene goes, this one enters
  runner.drawFrame();
  finishGl();

  std::vector<double> update, submit, busy, frame, floorFrames;
  const double windowPixels = static_cast<double>(kWindowWidth) * kWindowHeight;
  int skipped = 0;
  const int count = static_cast<int>(std::lround(seconds * 60));
  const std::string ownClass = self->name();
  for (int f = 0; f < count && !director.shouldQuit(); ++f) {
    if (director.runningScene() != self) {
      Scene* now = director.runningScene();
      if (!ownClass.empty() && shownClass(now, self) == ownClass) {
        // A page of its own or a fresh round: measured on.
        if (now && !now->name().empty()) {
          if (r.wentOn.empty()) r.wentOn = fmt1("went on to a new %s at %.2f s", ownClass, f / 60.0);
          self = now;
        }
      } else {
        r.leftAt = f / 60.0;
        r.leftTo = sceneName(now, self);
        break;
      }
    }
    if (input) input(f);
    else scriptedInput(f);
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
