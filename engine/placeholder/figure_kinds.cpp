// The hint's hand and the eyes of drawn figures.
#include <algorithm>
#include <cmath>

#include "engine/placeholder/paint.h"
#include "engine/placeholder/picture_kinds.h"

namespace vel::kinds {
namespace {

constexpr Color4B kWhite{255, 255, 255, 255};
// The hand's fill: enough to read as a hand, little enough that a word under it stays legible.
constexpr float kHandFill = 0.2f;

// A ring of `width` pixels at `radius` round (cx, cy).
void ring(Image& img, float cx, float cy, float radius, float width, Color4B color) {
  const int x0 = std::max(0, static_cast<int>(cx - radius - width)), x1 = std::min(img.width, static_cast<int>(cx + radius + width) + 1);
  const int y0 = std::max(0, static_cast<int>(cy - radius - width)), y1 = std::min(img.height, static_cast<int>(cy + radius + width) + 1);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      const float cover = std::clamp(width * 0.5f + 0.5f - std::fabs(d - radius), 0.f, 1.f);
      if (cover > 0) paint::plot(img, x, y, color, cover);
    }
}

}  // namespace

Vec2 handFingertip(int width, int height) {
  // The hand shape's fingertip, (0.4, 0.05) of the middle square.
  const float side = static_cast<float>(std::min(width, height));
  return {(static_cast<float>(width) - side) * 0.5f + side * 0.4f, (static_cast<float>(height) - side) * 0.5f + side * 0.05f};
}

// An inked outline and a faint fill of `shape`: what lies below stays readable.
static void seeThrough(Image& img, PictureShape shape, Color4B body, Rim rim, Frame frame) {
  const int w = img.width, h = img.height;
  const ShapeField f = shapeField(shape, w, h);
  // A thin inked line: a hand drawn over the scene.
  const float halo = 1, line = std::max(1.5f, static_cast<float>(frame.line) * 0.75f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y) * w + x;
      const float cover = f.coverage[i];
      if (cover <= 0) continue;
      const float depth = f.depth[i];
      // Outside in, as every picture's rim: a light halo, the dark line, then the faint fill.
      const float toLine = std::clamp(depth - halo + 0.5f, 0.f, 1.f);
      const float toFill = std::clamp(depth - halo - line + 0.5f, 0.f, 1.f);
      const Color4B ink = paint::mix(rim.dark, Color4B{0, 0, 0, 255}, 0.35f);
      const Color4B c = paint::mix(paint::mix(rim.light, ink, toLine), body, toFill);
      const float alpha = 1 + (kHandFill - 1) * toFill;
      paint::plot(img, x, y, c, cover * alpha);
    }
}

Rect drawHand(Image& img, Color4B body, Rim rim, Frame frame) {
  seeThrough(img, PictureShape::Hand, body, rim, frame);
  return {};
}

Rect drawPointer(Image& img, Color4B body, Rim rim, Frame frame) {
  seeThrough(img, PictureShape::Down, body, rim, frame);
  return {};
}

Rect drawPress(Image& img, Color4B body, Rim rim, Frame frame) {
  const Vec2 tip = handFingertip(img.width, img.height);
  const float side = static_cast<float>(std::min(img.width, img.height));
  const float width = std::max(1.5f, static_cast<float>(frame.line) * 0.75f);
  for (float r : {side * 0.17f, side * 0.28f}) {
    ring(img, tip.x, tip.y, r, width + 2, Color4B{rim.light.r, rim.light.g, rim.light.b, 140});
    ring(img, tip.x, tip.y, r, width, paint::mix(body, rim.dark, 0.35f));
  }
  return {};
}

EyePair eyePairIn(Rect box) {
  const float r = std::min(box.size.width * 0.125f, box.size.height * 0.42f);
  return {box.midX() - box.size.width * 0.28f, box.midX() + box.size.width * 0.28f, box.midY(), r};
}

Rect drawEyelids(Image& img) {
  const EyePair eyes = eyePairIn({0, 0, static_cast<float>(img.width), static_cast<float>(img.height)});
  const Color4B lid = paint::mix(kSkinTone, Color4B{200, 120, 110, 255}, 0.12f);
  const Color4B lash{40, 32, 48, 255};
  const float thick = std::max(1.5f, eyes.radius * 0.28f);
  for (float cx : {eyes.left, eyes.right}) {
    // The lid covers the open eye and its glint; a downward curve is the closed eye's line.
    paint::disc(img, cx, eyes.y, eyes.radius * 1.18f, lid, lid);
    Image curve = Image::blank(img.width, img.height);
    const float r = eyes.radius * 1.05f;
    ring(curve, cx, eyes.y - r * 0.55f, r, thick, kWhite);
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        const uint8_t a = curve.at(x, y)[3];
        const float dx = x + 0.5f - cx;
        if (a > 0 && y + 0.5f > eyes.y - r * 0.2f && std::fabs(dx) < eyes.radius * 1.05f) paint::plot(img, x, y, lash, a / 255.f);
      }
  }
  return {};
}

}  // namespace vel::kinds
