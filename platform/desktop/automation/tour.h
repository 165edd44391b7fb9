#pragma once
// --tour: every screen the game registered, one after another, a few seconds each, with one
// screenshot per screen and an index.html contact sheet that shows them side by side.
#include <functional>
#include <string>

namespace vel::runner {
class Runner;
}

namespace vel::automation {

struct TourSettings {
  double secondsPerStop = 3;
};

// The runner has started. Exit status: 0, or 1 when a picture or the sheet cannot be written.
int runTour(runner::Runner& runner, const std::string& dir, TourSettings settings = {});

// The walk both the tour and the art report take: the first scene, then every tour stop, each
// run for its time. `starting(level)` comes before each stop starts (before the first scene
// too, with level 0); `reached(title, level)` where the tour takes its shot, and false there
// ends the walk. False when a `reached` did.
bool walkTour(runner::Runner& runner, TourSettings settings, const std::function<void(int level)>& starting,
              const std::function<bool(const std::string& title, int level)>& reached);

// The scene being shown or faded to, by its log name.
std::string currentSceneName();

}  // namespace vel::automation
