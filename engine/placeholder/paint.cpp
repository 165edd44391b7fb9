#include "engine/placeholder/paint.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vel::paint {
namespace {

// Straight-alpha "over" with the source's alpha scaled by coverage.
inline void blend(uint8_t* d, Color4B c, float coverage) {
  float sa = c.a / 255.f * coverage;
  if (sa <= 0) return;
  if (sa >= 1) {
    d[0] = c.r, d[1] = c.g, d[2] = c.b, d[3] = 255;
    return;
  }
  float da = d[3] / 255.f;
  float oa = sa + da * (1 - sa);
  float k = da * (1 - sa);
  d[0] = static_cast<uint8_t>((c.r * sa + d[0] * k) / oa + 0.5f);
  d[1] = static_cast<uint8_t>((c.g * sa + d[1] * k) / oa + 0.5f);
  d[2] = static_cast<uint8_t>((c.b * sa + d[2] * k) / oa + 0.5f);
  d[3] = static_cast<uint8_t>(oa * 255.f + 0.5f);
}

Color4B rowColor(Color4B top, Color4B bottom, int y, int y0, int y1) {
  float t = y1 - y0 > 1 ? static_cast<float>(y - y0) / static_cast<float>(y1 - y0 - 1) : 0.f;
  return mix(top, bottom, t);
}

}  // namespace

Color4B mix(Color4B a, Color4B b, float t) {
  auto m = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(x + (y - x) * t + 0.5f); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

Image verticalGradient(int width, int height, Color4B top, Color4B bottom) {
  Image img;
  if (width <= 0 || height <= 0) return img;
  img.width = width, img.height = height;
  // Appending rows writes each byte once; a zeroed buffer would be written twice.
  img.pixels.reserve(static_cast<size_t>(width) * height * 4);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
  for (int y = 0; y < height; ++y) {
    Color4B c = rowColor(top, bottom, y, 0, height);
    const uint8_t px[4] = {c.r, c.g, c.b, c.a};
    for (int x = 0; x < width; ++x) std::memcpy(row.data() + x * 4, px, 4);
    img.pixels.insert(img.pixels.end(), row.begin(), row.end());
  }
  return img;
}

void roundedRect(Image& img, int x0, int y0, int x1, int y1, float radius, Color4B top, Color4B bottom) {
  x0 = std::max(x0, 0), y0 = std::max(y0, 0);
  x1 = std::min(x1, img.width), y1 = std::min(y1, img.height);
  if (x1 <= x0 || y1 <= y0) return;
  const float r = std::clamp(radius, 0.f, std::min(x1 - x0, y1 - y0) * 0.5f);
  const float left = x0 + r, right = x1 - r, low = y0 + r, high = y1 - r;
  // Columns that lie under a corner's arc; the rest of a row is a plain run.
  const int arcLeft = std::min(x1, x0 + static_cast<int>(std::ceil(r)));
  const int arcRight = std::max(arcLeft, x1 - static_cast<int>(std::ceil(r)));
  for (int y = y0; y < y1; ++y) {
    const Color4B c = rowColor(top, bottom, y, y0, y1);
    const float yc = y + 0.5f;
    uint8_t* row = img.at(0, y);
    const bool cornerRow = yc < low || yc > high;
    const int runStart = cornerRow ? arcLeft : x0, runEnd = cornerRow ? arcRight : x1;
    if (c.a == 255) {
      const uint8_t px[4] = {c.r, c.g, c.b, 255};
      for (int x = runStart; x < runEnd; ++x) std::memcpy(row + x * 4, px, 4);
    } else {
      for (int x = runStart; x < runEnd; ++x) blend(row + x * 4, c, 1.f);
    }
    if (!cornerRow) continue;
    const float dy = yc - (yc < low ? low : high);
    auto arc = [&](int x, float cx) {
      const float dx = x + 0.5f - cx;
      blend(row + x * 4, c, std::clamp(r - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.f, 1.f));
    };
    for (int x = x0; x < arcLeft; ++x) arc(x, std::max(left, x + 0.5f));
    for (int x = std::max(arcRight, arcLeft); x < x1; ++x) arc(x, std::min(right, x + 0.5f));
  }
}

void disc(Image& img, float cx, float cy, float radius, Color4B top, Color4B bottom) {
  const int y0 = std::max(0, static_cast<int>(std::floor(cy - radius)));
  const int y1 = std::min(img.height, static_cast<int>(std::ceil(cy + radius)));
  const int x0 = std::max(0, static_cast<int>(std::floor(cx - radius)));
  const int x1 = std::min(img.width, static_cast<int>(std::ceil(cx + radius)));
  const float inner = std::max(0.f, radius - 0.5f), outer = radius + 0.5f;
  for (int y = y0; y < y1; ++y) {
    const Color4B c = rowColor(top, bottom, y, y0, y1);
    const float dy = y + 0.5f - cy;
    uint8_t* row = img.at(0, y);
    for (int x = x0; x < x1; ++x) {
      const float dx = x + 0.5f - cx;
      const float d2 = dx * dx + dy * dy;
      if (d2 >= outer * outer) continue;
      blend(row + x * 4, c, d2 <= inner * inner ? 1.f : radius - std::sqrt(d2) + 0.5f);
    }
  }
}

void trapezoid(Image& img, float y0, float y1, float topLeft, float topRight, float bottomLeft, float bottomRight,
               Color4B color) {
  if (y1 <= y0) return;
  const int r0 = std::max(0, static_cast<int>(std::floor(y0))), r1 = std::min(img.height, static_cast<int>(std::ceil(y1)));
  for (int y = r0; y < r1; ++y) {
    const float yc = std::clamp(y + 0.5f, y0, y1);
    const float rowCover = std::clamp(std::min(y + 1.f, y1) - std::max(static_cast<float>(y), y0), 0.f, 1.f);
    const float t = (yc - y0) / (y1 - y0);
    const float left = topLeft + (bottomLeft - topLeft) * t, right = topRight + (bottomRight - topRight) * t;
    const int c0 = std::max(0, static_cast<int>(std::floor(left))), c1 = std::min(img.width, static_cast<int>(std::ceil(right)));
    uint8_t* row = img.at(0, y);
    for (int x = c0; x < c1; ++x) {
      const float cover = std::clamp(std::min(x + 1.f, right) - std::max(static_cast<float>(x), left), 0.f, 1.f);
      blend(row + x * 4, color, cover * rowCover);
    }
  }
}

void plot(Image& img, int x, int y, Color4B color, float coverage) {
  if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
  blend(img.at(x, y), color, coverage);
}

void stampMask(Image& img, const Image& mask, int x, int y, Color4B color) {
  for (int my = 0; my < mask.height; ++my) {
    int ty = y + my;
    if (ty < 0 || ty >= img.height) continue;
    for (int mx = 0; mx < mask.width; ++mx) {
      int tx = x + mx;
      uint32_t a = mask.at(mx, my)[3];
      if (a == 0 || tx < 0 || tx >= img.width) continue;
      uint8_t* d = img.at(tx, ty);
      if (d[3] != 255) {
        blend(d, color, static_cast<float>(a) / 255.f);
        continue;
      }
      // Opaque under the text (the usual case): integer mix, alpha stays 255.
      a = a * color.a / 255;
      d[0] = static_cast<uint8_t>((color.r * a + d[0] * (255 - a) + 127) / 255);
      d[1] = static_cast<uint8_t>((color.g * a + d[1] * (255 - a) + 127) / 255);
      d[2] = static_cast<uint8_t>((color.b * a + d[2] * (255 - a) + 127) / 255);
    }
  }
}

}  // namespace vel::paint
