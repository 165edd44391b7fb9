#pragma once
// The way a child goes through the game, measured frame by frame in wall time: the loading
// screen, the main screen's play button, and for every level the level button's tap, the
// router's fade, a little play, the back key and the exit pop-up's yes back to the level screen.
// Every scene change is a stretch of its own, from the input that starts it until a second after
// the new scene has taken over.
#include <string>
#include <vector>

namespace vel::runner {
class Runner;
}

namespace vel::bench {

struct ChangeResult {
  std::string label;  // "LevelScreen -> Lvl_ShopView"
  int frames = 0;
  double worstMs = 0, medianMs = 0;  // wall time of a whole frame: update, submit and the GPU
  double peakMb = 0;                 // the process's peak resident memory at the stretch's end
  std::string note;                  // what went otherwise ("no exit pop-up; left directly")
};

struct JourneyResult {
  std::vector<ChangeResult> changes;
  double peakMb = 0;  // the process's peak resident memory at the end
  std::vector<std::string> pictures;  // every name the run replaced by a placeholder
};

// On a started headless runner whose first scene is the loading screen.
JourneyResult runJourney(runner::Runner& runner);

// Text form passed from the child process that ran the journey to the suite.
std::string journeyText(const JourneyResult& r);
JourneyResult parseJourney(const std::string& text);

}  // namespace vel::bench
