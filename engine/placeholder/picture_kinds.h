#pragma once
// The drawn parts of stand-in pictures: rimmed panels, discs and shapes, and the pictures for
// roles a child must recognise (a board's grid, a character, a card's back, a button).
#include "engine/base/image.h"
#include "engine/math/geometry.h"
#include "engine/placeholder/picture_colors.h"
#include "engine/placeholder/picture_shapes.h"
#include "engine/placeholder/placeholder_manifest.h"

namespace vel::kinds {

// Widths in pixels of the rim's light halo (outside) and dark line (inside it).
struct Frame {
  int halo = 1, line = 2;
  int total() const { return halo + line; }
};
Frame frameFor(int shortSide);

// A rounded rectangle with the rim around a body shaded from `top` to `bottom`.
void framedRect(Image& img, int x0, int y0, int x1, int y1, float radius, Color4B top, Color4B bottom, Rim rim,
                Frame frame);
void framedDisc(Image& img, float cx, float cy, float radius, Color4B top, Color4B bottom, Rim rim, Frame frame);
// `shape` fitted into the middle square of the rectangle, filled with the rim, or (lineOnly)
// only a line of `frame.line` pixels inside its edge, in rim.dark.
void framedShape(Image& img, PictureShape shape, Rect box, Color4B body, Rim rim, Frame frame, bool lineOnly = false);

// Each returns where a label belongs (empty: the kind shows no label).
Rect drawBoard(Image& img, const PictureEntry& entry, Color4B body, Rim rim, Frame frame);
Rect drawCharacter(Image& img, Color4B body, Rim rim, Frame frame);
Rect drawCard(Image& img, Color4B body, Rim rim, Frame frame, bool labelled);
Rect drawButton(Image& img, Color4B body, Rim rim, Frame frame);
Rect drawSwatch(Image& img, Color4B body, Rim rim, Frame frame);

}  // namespace vel::kinds
