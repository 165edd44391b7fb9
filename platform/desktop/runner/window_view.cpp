/*
 * Computes where the logical picture sits in a drawable, and maps drawable pixels back through
 * that placement.
 */
#include "platform/desktop/runner/window_view.h"

#include <algorithm>
#include <cmath>

namespace vel::runner {

WindowView letterbox(Size logical, Size drawable) {
  WindowView v{logical, {0, 0, drawable.width, drawable.height}};
  // An empty size leaves the viewport as the full drawable and avoids dividing by zero.
  if (logical.width <= 0 || logical.height <= 0 || drawable.width <= 0 || drawable.height <= 0) return v;
  // The smaller ratio makes both sides fit: 800x600 in 1600x900 gives 1.5, a 1200x900 picture
  // starting at x 200.
  const float s = std::min(drawable.width / logical.width, drawable.height / logical.height);
  // Whole pixels, so the picture's edges stay sharp.
  const float w = std::round(logical.width * s), h = std::round(logical.height * s);
  v.viewport = {std::floor((drawable.width - w) / 2), std::floor((drawable.height - h) / 2), w, h};
  return v;
}

Vec2 WindowView::toLogical(Vec2 p) const {
  if (viewport.size.width <= 0 || viewport.size.height <= 0) return p;
  return {(p.x - viewport.minX()) * logical.width / viewport.size.width,
          (p.y - viewport.minY()) * logical.height / viewport.size.height};
}

}  // namespace vel::runner
