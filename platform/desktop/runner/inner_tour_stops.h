#pragma once
// The tour's screens that a child reaches only from inside a level: hair design levels 2 to 5,
// the pet care's bath page, the shop's payment pages.
#include <vector>

#include "platform/desktop/runner/game_hooks.h"

namespace vel::runner {

// Those of `level`, to come right after the level's own stop; none for most levels.
std::vector<TourStop> innerTourStops(int level);

}  // namespace vel::runner
