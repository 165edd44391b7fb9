#pragma once
// Lines, sizes and pixels of label text. Layout (line breaks, sizes) is decided once at the
// font's own size; pixels may then be made at a larger scale for a label shown enlarged.
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/image.h"
#include "engine/math/geometry.h"

namespace vel {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

struct TextStyle {
  std::string fontPath;  // full path
  float fontSize = 24;
  int outline = 0;       // pixels around the glyphs, 0 = none
  Size dimensions;       // 0 width: no wrapping; 0 height: as tall as the lines
  TextHAlign hAlign = TextHAlign::Left;
  TextVAlign vAlign = TextVAlign::Top;
};

struct TextLayout {
  std::vector<std::string> lines;
  Size box;   // the text's box without the outline
  Size size;  // what the label measures: the box plus the outline on every side
};

// Empty when the text is empty or the font does not open.
TextLayout layoutText(std::string_view text, const TextStyle& style);

// White text as alpha, top row first. With an outline the picture holds two masks of
// `maskHeight` rows: the fill on top and, from row `outlineRow`, the outline (a gap between them
// keeps filtering from bleeding one into the other). Empty for an empty layout.
struct TextPixels {
  Image image;
  int maskWidth = 0, maskHeight = 0;
  int outlineRow = 0;
};
TextPixels renderText(const TextLayout& layout, const TextStyle& style, float scale = 1);

}  // namespace vel
