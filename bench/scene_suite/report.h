#pragma once
// The scene suite's Markdown: the machine, the whole-run figures and one row per scene, each
// marked against the goals.
#include <string>
#include <vector>

#include <optional>

#include "bench/scene_suite/journey.h"
#include "bench/scene_suite/scene_measure.h"

namespace vel::bench {

struct Goals {
  static constexpr double kBuildMs = 30;
  static constexpr double kBusyMeanMs = 2;
  static constexpr double kBusyP99Ms = 4;
  static constexpr double kLaunchMs = 300;
  static constexpr double kPeakMb = 250;
  static constexpr double kFrameMeanMs = 16.7;
  static constexpr double kFrameP99Ms = 25;
  static constexpr double kFloorRatio = 1.3;
  static constexpr double kDrawCalls = 30;
  static constexpr double kChangeFrameMs = 33;   // two frames at 60 Hz, anywhere on the journey
  static constexpr double kJourneyPeakMb = 200;
};

struct RunResult {
  std::string glRenderer;
  double launchMs = 0;  // main() to the loading screen's first frame finished
  double launchMb = 0;  // resident after the first frame
  double peakMb = 0;    // ru_maxrss after every scene
  std::vector<SceneResult> scenes;
  double baselineMb = 0;  // an empty window on the same driver
  std::optional<JourneyResult> withPlaceholders, withPngs;
  size_t pngCount = 0;
};

std::string machineText(const std::string& glRenderer);
std::string tableText(const RunResult& run);
// Per scene change of the journey: the worst and median frame with both kinds of pictures, and
// each journey's peak memory beside the empty window's.
std::string journeyText(const RunResult& run);

}  // namespace vel::bench
