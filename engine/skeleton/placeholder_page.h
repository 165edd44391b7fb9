#pragma once
// Packs and paints the flat, optionally labelled boxes of a placeholder skeleton's atlas page.
#include <string>
#include <vector>

#include "engine/base/image.h"
#include "engine/math/geometry.h"

namespace vel {

struct PageBox {
  std::string name;
  int width = 4, height = 4;  // pixels
  Color4F color;
  std::string label;  // drawn centred when a font is available; may be empty
  int x = 0, y = 0;   // set by paintBoxPage
};

// Places every box on one page (2 pixels apart) and paints it.
Image paintBoxPage(std::vector<PageBox>& boxes);

}  // namespace vel
