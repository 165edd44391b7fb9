#pragma once
// Small software painter for stand-in pictures: soft shapes composited over straight-alpha RGBA.
#include "engine/base/image.h"
#include "engine/math/geometry.h"

namespace vel::paint {

Color4B mix(Color4B a, Color4B b, float t);  // t = 0 gives a

// A new picture whose every row takes the colour between top and bottom at its height.
Image verticalGradient(int width, int height, Color4B top, Color4B bottom);
// Integer bounds, anti-aliased round corners; the gradient runs over the shape's own height.
void roundedRect(Image& img, int x0, int y0, int x1, int y1, float radius, Color4B top, Color4B bottom);
void disc(Image& img, float cx, float cy, float radius, Color4B top, Color4B bottom);
// Rows y0 to y1; each row's span runs from the interpolated left to right edge (anti-aliased).
void trapezoid(Image& img, float y0, float y1, float topLeft, float topRight, float bottomLeft, float bottomRight,
               Color4B color);
// One pixel, `color` over it at `coverage` (0 to 1).
void plot(Image& img, int x, int y, Color4B color, float coverage);
// `mask`'s alpha is the coverage; its top-left corner lands on (x, y).
void stampMask(Image& img, const Image& mask, int x, int y, Color4B color);

}  // namespace vel::paint
