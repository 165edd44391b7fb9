// Crayons, pages and level buttons: pictures that stand for something a child picks.
#include <algorithm>
#include <cmath>

#include "engine/placeholder/paint.h"
#include "engine/placeholder/picture_kinds.h"

namespace vel::kinds {
namespace {

constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

int px(float v) { return static_cast<int>(std::lround(v)); }

// The average colour of the source pixels under one target pixel (straight alpha).
Color4B averageOf(const Image& src, float sx0, float sy0, float sx1, float sy1) {
  const int x0 = std::clamp(static_cast<int>(sx0), 0, src.width - 1), x1 = std::clamp(static_cast<int>(std::ceil(sx1)), x0 + 1, src.width);
  const int y0 = std::clamp(static_cast<int>(sy0), 0, src.height - 1), y1 = std::clamp(static_cast<int>(std::ceil(sy1)), y0 + 1, src.height);
  uint32_t sum[4] = {0, 0, 0, 0};
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = src.at(x, y);
      for (int k = 0; k < 4; ++k) sum[k] += p[k];
    }
  const uint32_t n = static_cast<uint32_t>((x1 - x0) * (y1 - y0));
  return {static_cast<uint8_t>(sum[0] / n), static_cast<uint8_t>(sum[1] / n), static_cast<uint8_t>(sum[2] / n), 255};
}

}  // namespace

Rect drawCrayon(Image& img, Color4B body, Rim rim, Frame frame) {
  const int w = img.width, h = img.height, t = frame.total();
  const float tipEnd = h * 0.17f;
  // Rim, then the colour: a blunt tip widening into the stick.
  paint::trapezoid(img, 0, tipEnd + 1, w * 0.24f, w * 0.76f, 0, static_cast<float>(w), rim.light);
  paint::trapezoid(img, static_cast<float>(frame.halo), tipEnd + 1, w * 0.24f + frame.halo, w * 0.76f - frame.halo,
                   static_cast<float>(frame.halo), static_cast<float>(w - frame.halo), rim.dark);
  paint::trapezoid(img, static_cast<float>(t), tipEnd + 1, w * 0.24f + t, w * 0.76f - t, static_cast<float>(t),
                   static_cast<float>(w - t), body);
  framedRect(img, 0, px(tipEnd), w, h, std::min(w, h) * 0.12f, body, body, rim, frame);
  // The paper wrapper, well below what shows above a holder.
  const Color4B paper = paint::mix(body, kWhite, 0.55f), band = paint::mix(body, kBlack, 0.25f);
  paint::roundedRect(img, t, px(h * 0.42f), w - t, h - t, std::min(w, h) * 0.1f, paper, paper);
  for (float y : {0.48f, 0.86f}) paint::roundedRect(img, t, px(h * y), w - t, px(h * y) + std::max(2, h / 40), 0, band, band);
  return {};
}

Rect drawPage(Image& img, std::optional<PictureShape> shape, Color4B body, Rim rim, Frame frame) {
  const int w = img.width, h = img.height, side = std::min(w, h);
  // Paper in the button's own light colour, so it shows on a white page too.
  framedRect(img, 0, 0, w, h, side * 0.08f, body, paint::mix(body, kBlack, 0.04f), rim, frame);
  // A folded corner at the top right: the next sheet.
  const float fold = side * 0.26f;
  paint::trapezoid(img, static_cast<float>(frame.total()), fold, w - fold, w - fold, w - fold,
                   static_cast<float>(w - frame.total()), paint::mix(body, kBlack, 0.15f));
  if (shape) {
    const float inset = side * 0.16f;
    const Rect box{inset, inset, w - 2 * inset, h - 2 * inset};
    const int thin = std::max(2, side / 22);
    framedShape(img, *shape, box, body, {kWhite, Color4B{56, 56, 56, 255}}, {1, thin}, true);
  }
  return {};
}

Rect drawLevelIcon(Image& img, const Image* screen, Color4B body, Rim rim, Frame frame) {
  const int w = img.width, h = img.height, side = std::min(w, h);
  framedRect(img, 0, 0, w, h, side * 0.16f, paint::mix(body, kWhite, 0.12f), paint::mix(body, kBlack, 0.08f), rim, frame);
  const int t = frame.total();
  if (!screen || screen->empty()) return {static_cast<float>(t), static_cast<float>(t), w - 2.f * t, h - 2.f * t};

  // The screen's middle square, shrunk by averaging into the face, with rounded corners.
  const int inset = t + side / 24;
  const int fw = w - 2 * inset, fh = h - 2 * inset;
  const float cut = static_cast<float>(std::min(screen->width, screen->height));
  const float sx = (screen->width - cut) * 0.5f, sy = (screen->height - cut) * 0.5f;
  const float stepX = cut / fw, stepY = cut / fh;
  Image mask = Image::blank(w, h);
  paint::roundedRect(mask, inset, inset, w - inset, h - inset, side * 0.1f, kWhite, kWhite);
  // Nearly one to one (as the shipped screens are), the nearest pixel will do; smaller, an average.
  const bool nearest = stepX < 1.5f && stepY < 1.5f;
  for (int y = 0; y < fh; ++y)
    for (int x = 0; x < fw; ++x) {
      const uint8_t a = mask.at(inset + x, inset + y)[3];
      if (a == 0) continue;
      Color4B c;
      if (nearest) {
        const int px0 = std::min(screen->width - 1, static_cast<int>(sx + (x + 0.5f) * stepX));
        const int py0 = std::min(screen->height - 1, static_cast<int>(sy + (y + 0.5f) * stepY));
        const uint8_t* p = screen->at(px0, py0);
        c = {p[0], p[1], p[2], 255};
      } else {
        c = averageOf(*screen, sx + x * stepX, sy + y * stepY, sx + (x + 1) * stepX, sy + (y + 1) * stepY);
      }
      if (a == 255) {
        uint8_t* d = img.at(inset + x, inset + y);
        d[0] = c.r, d[1] = c.g, d[2] = c.b, d[3] = 255;
      } else {
        paint::plot(img, inset + x, inset + y, c, a / 255.f);
      }
    }
  // A small badge for the number, at the bottom right corner.
  const float badge = side * 0.27f;
  const float cx = w - t - badge * 0.55f, cy = h - t - badge * 0.55f;
  framedDisc(img, cx, cy, badge * 0.5f, kWhite, paint::mix(kWhite, body, 0.15f), rimFor(body), frameFor(px(badge)));
  return {cx - badge * 0.34f, cy - badge * 0.3f, badge * 0.68f, badge * 0.6f};
}

}  // namespace vel::kinds
