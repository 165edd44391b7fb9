#pragma once
// --tour: every screen the game registered, one after another, a few seconds each, with one
// screenshot per screen and an index.html contact sheet that shows them side by side.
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

}  // namespace vel::automation
