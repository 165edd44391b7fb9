#pragma once
// What the diary and phone case tests share: their stickers, read from the scene tree, and the
// colour of a saved picture at a design point.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/image.h"
#include "engine/nodes/sprite.h"
#include "engine/placeholder/placeholder_images.h"
#include "games/common/sticker_board.h"

namespace decotest {

// The stickers on the layer, in draw order.
inline std::vector<vel::Sprite*> stickersOn(const vel::Node& layer) {
  std::vector<vel::Sprite*> out;
  for (const auto& child : layer.children())
    if (child->name() == StickerBoard::kStickerName) out.push_back(dynamic_cast<vel::Sprite*>(child.get()));
  return out;
}

// Their slots (tags).
inline std::set<int> slotsOn(const vel::Node& layer) {
  std::set<int> out;
  for (const vel::Sprite* s : stickersOn(layer)) out.insert(s->tag());
  return out;
}

using Rgb = std::array<int, 3>;

// Pixel of an image at a point given in window pixels, y up.
inline Rgb rgbAt(const vel::Image& img, vel::Vec2 windowPoint) {
  const uint8_t* p = img.at(static_cast<int>(windowPoint.x), img.height - 1 - static_cast<int>(windowPoint.y));
  return {p[0], p[1], p[2]};
}

// A placeholder picture's pixel, x from the left and y from the top.
inline Rgb pictureRgb(const std::string& name, int x, int yFromTop) {
  auto img = vel::PlaceholderImages::instance().image(name);
  const uint8_t* p = img->at(x, yFromTop);
  return {p[0], p[1], p[2]};
}

// A background picture's colour under design point d (it is centred on the screen).
inline Rgb backgroundRgb(const std::string& name, vel::Vec2 d) {
  auto img = vel::PlaceholderImages::instance().image(name);
  return pictureRgb(name, static_cast<int>(d.x) + (img->width - 768) / 2,
                    (img->height + 1366) / 2 - 1 - static_cast<int>(d.y));
}

inline ::testing::AssertionResult near(Rgb a, Rgb e, int tolerance = 4) {
  for (size_t i = 0; i < 3; ++i)
    if (std::abs(a[i] - e[i]) > tolerance)
      return ::testing::AssertionFailure() << "got (" << a[0] << "," << a[1] << "," << a[2] << ") want (" << e[0]
                                           << "," << e[1] << "," << e[2] << ")";
  return ::testing::AssertionSuccess();
}

}  // namespace decotest
