#pragma once
// What the game installs into the runner: the level router behind --level, and the screens
// that --tour visits. Filled by the platform's game set-up, which sees every layer of the game.
#include <functional>
#include <string>
#include <vector>

namespace vel::runner {

// Called after start-up with whichVelmiraLevelSelected already set to the --level value.
void setLevelRouterHook(std::function<void()> hook);
const std::function<void()>& levelRouterHook();

struct TourStop {
  std::string title;             // caption on the contact sheet
  std::function<bool()> start;   // replaces the running scene; false: nothing to show, skipped
  float seconds = 0;             // how long the screen runs before its shot; 0: the tour's default
  std::function<void()> then{};  // after those seconds, what a child does next (a key, a page)
  float thenSeconds = 1;         // and how long that runs before the shot
  int level = 0;                 // the game it belongs to (the art report's grouping); 0: the menus
};
void addTourStop(TourStop stop);
const std::vector<TourStop>& tourStops();
void clearGameHooks();

}  // namespace vel::runner
