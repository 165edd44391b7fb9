#pragma once
// Fitting the design space to the window with the no-border policy: one uniform scale that
// fills the window, cropping the design on one axis, centred.
#include "engine/math/geometry.h"

namespace vel {

struct ViewFit {
  float scale = 1;      // window pixels per design unit
  Size visibleSize;     // design units seen through the window
  Vec2 visibleOrigin;   // design point at the window's bottom-left corner
  // Window pixels (y up) to design units.
  Affine windowToWorld() const {
    return Affine{1 / scale, 0, 0, 1 / scale, visibleOrigin.x, visibleOrigin.y};
  }
};

ViewFit fitNoBorder(Size window, Size design);

}  // namespace vel
