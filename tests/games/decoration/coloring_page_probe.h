#pragma once
// What the colouring page keeps to itself: the brush state, the share request and the paint
// helper (not a node). Its nodes are found by name.
#include "games/decoration/coloring_page.h"

struct ColoringPageProbe {
  static int pageNumber(const ColoringPage& g) { return g.page_; }
  static int selectedColour(const ColoringPage& g) { return g.selected_; }
  static bool isColourMode(const ColoringPage& g) { return g.colourMode_; }
  static float brushRadius(const ColoringPage& g) { return g.radius_; }
  // Swatch j (1 to 8) stands raised (selected).
  static bool isRaised(const ColoringPage& g, int j) { return g.raised_[j]; }
  static bool isShareRequested(const ColoringPage& g) { return g.shareRequested_; }
  static ColoringPaint& paint(const ColoringPage& g) { return *g.paint_; }
};
