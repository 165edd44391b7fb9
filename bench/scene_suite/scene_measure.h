#pragma once
// Measures one scene on a started headless runner: its build time, then 10 game seconds of
// frames with a few scripted touches, each frame's update, submission and GPU wait timed apart.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.h"

namespace vel::runner {
class Runner;
}

namespace vel::bench {

class BareFloor;

// The window every scene is measured in, in pixels.
inline constexpr int kWindowWidth = 1080, kWindowHeight = 1920;

using SceneFactory = std::function<std::unique_ptr<Scene>()>;

struct Spread {
  double mean = 0;
  double p99 = 0;
};

struct SceneResult {
  std::string title;
  double coldBuildMs = 0;  // first construction (placeholders made)
  double buildMs = 0;      // median of the cached constructions that follow
  int frames = 0;
  Spread updateMs, submitMs, busyMs, frameMs;  // busy = update + submit; frame = + GPU wait
  double drawCalls = 0, quads = 0;             // means per frame
  double overdraw = 0, maxOverdraw = 0;        // pixels drawn per frame in window-fulls
  double unblendedCalls = 0;                   // mean draw calls with blending off
  double clearSkipped = 0;                     // share of frames that did not clear
  Spread floorMs;                              // the bare-GL floor, one frame after each scene frame
  double floorRatio = 0;                       // mean full frame / mean floor
  double slowestBusyMs = 0;
  int maxDrawCalls = 0, maxQuads = 0;
  std::string leftTo;  // the scene that replaced it during the run, if any
  double leftAt = 0;   // game seconds
  std::string wentOn;  // "went on to a new PetCare at 5.02 s"
  double residentMb = 0;  // resident memory once the run ends
  double peakMb = 0;      // the process's peak so far
  int atlasPages = 0;     // atlas pages alive once the run ends
  double atlasUsed = 0;   // share of their area that pictures take
};

// glFinish, for telling submission apart from the driver's work.
void finishGl();

// Input for frame f of a scene's run (60 per second).
using SceneInput = std::function<void(int frame)>;

// A finger in the scene layer's design units: phase 0 down, 1 moved, 2 up.
void touchLayer(int phase, float x, float y);
// The scripted strokes of a finger from `from` to `to` over frames [start, start + frames].
void strokeLayer(int f, int start, int frames, float x0, float y0, float x1, float y1);

// `prepare` runs before each construction (globals a level expects). With a floor, each scene
// frame is followed by a floor frame of the same pixel count, so both see the same machine load.
// Without `input`, four taps and a drag between 4 and 6 s. A scene that replaces itself with a
// scene of its own class (a new page, a restarted round) is followed and measured on.
SceneResult measureScene(runner::Runner& runner, const std::string& title, const SceneFactory& create,
                         const std::function<void()>& prepare, double seconds, BareFloor* floor,
                         const SceneInput& input = {});

// The names a scene asks the texture cache for while it is built and in its first second, in
// order, each once; and the "scene_pictures.json" the game prepares pictures from.
std::vector<std::string> scenePictures(runner::Runner& runner, const SceneFactory& create,
                                       const std::function<void()>& prepare);
std::string scenePicturesJson(const std::vector<std::pair<std::string, std::vector<std::string>>>& lists);

// Resident memory now (/proc/self/statm) and the process's peak (VmHWM).
double residentMb();
double peakResidentMb();

// Thread CPU time and wall time in milliseconds.
double cpuMs();
double wallMs();

}  // namespace vel::bench
