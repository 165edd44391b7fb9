#pragma once
// Design units of a fitted scene layer <-> window pixels (y up), with the fitting that
// start-up computed: window = design * finalSize + padding in pixels.
#include "engine/math/geometry.h"

namespace vel::runner {

struct LayerFit {
  float scale = 1;
  Vec2 offset;  // window pixels
  Vec2 toWindow(Vec2 design) const { return {design.x * scale + offset.x, design.y * scale + offset.y}; }
  Vec2 toDesign(Vec2 window) const { return {(window.x - offset.x) / scale, (window.y - offset.y) / scale}; }
};

// From the application's fitting globals, as they are now.
LayerFit currentLayerFit();

}  // namespace vel::runner
