#pragma once
// The drawn parts of stand-in pictures: rimmed panels, discs and shapes, and the pictures for
// roles a child must recognise (a board's grid, a character, a card's back, a button).
#include <optional>

#include "engine/base/image.h"
#include "engine/math/geometry.h"
#include "engine/placeholder/picture_colors.h"
#include "engine/placeholder/picture_shapes.h"
#include "engine/placeholder/placeholder_manifest.h"

namespace vel::kinds {

// The skin of every drawn figure, so eyelids match the faces they close.
inline constexpr Color4B kSkinTone{246, 207, 174, 255};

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
// With `eyes`, the head sits where those eyes fall: the box a scene's blink picture covers.
Rect drawCharacter(Image& img, Color4B body, Rim rim, Frame frame, std::optional<PictureRegion> eyes = {});
Rect drawCard(Image& img, Color4B body, Rim rim, Frame frame, bool labelled);
Rect drawButton(Image& img, Color4B body, Rim rim, Frame frame);
Rect drawSwatch(Image& img, const Rect& box, Color4B body, Rim rim, Frame frame);

// The hint's pointing hand: an outline and a faint fill, so what it points at stays readable.
// Its fingertip is at (0.39 w, 0.19 h) from the top-left, where the hint's anchor puts it.
Vec2 handFingertip(int width, int height);
Rect drawHand(Image& img, Color4B body, Rim rim, Frame frame);
// A hint arrow pointing down at its bottom edge, as see-through as the hand.
Rect drawPointer(Image& img, Color4B body, Rim rim, Frame frame);
// The pressing hand's overlay: rings round the fingertip and nothing else.
Rect drawPress(Image& img, Color4B body, Rim rim, Frame frame);

// Where a pair of eyes lies in a box: both centres, their height and radius. Characters draw
// their eyes there, and closed eyelids of the same box cover them.
struct EyePair {
  float left, right, y, radius;
};
EyePair eyePairIn(Rect box);
Rect drawEyelids(Image& img);

// A crayon standing in a holder: its tip, the part that shows, is all `body`.
Rect drawCrayon(Image& img, Color4B body, Rim rim, Frame frame);
// A sheet of paper with the shape's line art: the picture a page-turn button leads to.
Rect drawPage(Image& img, std::optional<PictureShape> shape, Color4B body, Rim rim, Frame frame);
// A level button: a small picture of the game's opening screen (`screen`, drawn from its middle
// square) in a frame; returns the small badge where the level's number goes. Without a screen
// the face is plain and the number gets the whole face.
Rect drawLevelIcon(Image& img, const Image* screen, Color4B body, Rim rim, Frame frame);

}  // namespace vel::kinds
