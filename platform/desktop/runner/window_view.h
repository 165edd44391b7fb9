#pragma once
// The picture fitted at start-up, kept when the window is resized: the logical window (the size
// the game was fitted to) scaled uniformly into the drawable and centred, with bars where the
// ratios differ.
#include "engine/math/geometry.h"

namespace vel::runner {

struct WindowView {
  Size logical;
  Rect viewport;  // drawable pixels, y up
  // A drawable pixel (y up) in logical units; points on the bars land outside 0..logical.
  Vec2 toLogical(Vec2 drawablePixel) const;
};

WindowView letterbox(Size logical, Size drawable);

}  // namespace vel::runner
