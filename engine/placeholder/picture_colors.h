#pragma once
// Colours of stand-in pictures: the one a picture gets, how far two colours look apart, and the
// rim that keeps a picture readable on any background.
#include <optional>
#include <span>
#include <string_view>

#include "engine/math/geometry.h"
#include "engine/placeholder/placeholder_manifest.h"

namespace vel {

// "CP_WhiteBg.png" -> white, "TTC_red-cross.png" -> red: a whole word of the name (words split at
// separators and at a capital after a small letter) that names a colour.
std::optional<Color4B> colorNamedIn(std::string_view fileName);

// How different two colours look: the distance in CIE L*a*b* (about 2.3 is just noticeable).
float colorDistance(Color4B a, Color4B b);
// Relative luminance, 0 (black) to 1 (white).
float luminance(Color4B c);

// Pictures this far from their backdrop stand out at a glance.
inline constexpr float kMinContrast = 16;

struct PictureColor {
  Color4B color;
  bool exact = false;  // said by the file name: painted as it is, never shifted or shaded
};
// The name's colour, else the manifest's, else a soft pastel from the name's hash.
PictureColor pictureColor(std::string_view name, const PictureEntry& entry);

// A gradient background's top and bottom colours (one flat colour when exact).
struct Ramp {
  Color4B top, bottom;
};
Ramp backgroundRamp(PictureColor base);

// `fill` darkened or lightened, hue kept, until it is at least `minContrast` from every colour
// in `backdrop`; unchanged when it already is.
Color4B standOut(Color4B fill, std::span<const Color4B> backdrop, float minContrast = kMinContrast);

// The two-tone rim every picture gets: a light halo outside a dark line, so the edge reads on a
// dark background and on a light one.
struct Rim {
  Color4B light, dark;
};
Rim rimFor(Color4B body);
// Text on `body`: dark on light colours, white on dark ones.
Color4B inkFor(Color4B body);

}  // namespace vel
