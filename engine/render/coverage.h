#pragma once
// Area of a convex polygon inside a target's rectangle, for counting the pixels a frame draws.
#include <span>

#include "engine/math/geometry.h"

namespace vel {

// The part of `polygon` (convex, either winding) inside [0, size.width] x [0, size.height].
float clippedArea(std::span<const Vec2> polygon, Size size);

}  // namespace vel
