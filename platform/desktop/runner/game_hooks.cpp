#include "platform/desktop/runner/game_hooks.h"

#include <utility>

namespace vel::runner {
namespace {

struct Hooks {
  std::function<void()> levelRouter;
  std::vector<TourStop> tour;
};

Hooks& hooks() {
  static Hooks h;
  return h;
}

}  // namespace

void setLevelRouterHook(std::function<void()> hook) { hooks().levelRouter = std::move(hook); }
const std::function<void()>& levelRouterHook() { return hooks().levelRouter; }

void addTourStop(TourStop stop) { hooks().tour.push_back(std::move(stop)); }
const std::vector<TourStop>& tourStops() { return hooks().tour; }

void clearGameHooks() { hooks() = {}; }

}  // namespace vel::runner
