/*
 * Computes the fit; a non-positive size yields scale 1 and the whole design.
 */
#include "engine/core/view_fit.h"

#include <algorithm>

namespace vel {

ViewFit fitNoBorder(Size window, Size design) {
  ViewFit f;
  if (window.width <= 0 || window.height <= 0 || design.width <= 0 || design.height <= 0) {
    f.visibleSize = design;
    return f;
  }
  // Window 1000x500 over design 500x500 gives scale 2, visible size 500x250 and origin (0, 125).
  f.scale = std::max(window.width / design.width, window.height / design.height);
  f.visibleSize = {window.width / f.scale, window.height / f.scale};
  f.visibleOrigin = {(design.width - f.visibleSize.width) / 2, (design.height - f.visibleSize.height) / 2};
  return f;
}

}  // namespace vel
