#include "engine/placeholder/picture_kinds.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/placeholder/paint.h"

namespace vel::kinds {
namespace {

constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kSkin = kSkinTone;
constexpr Color4B kHair{107, 74, 46, 255};
constexpr Color4B kCheek{244, 143, 160, 150};

int px(float v) { return static_cast<int>(std::lround(v)); }

// One piece of a figure; `grow` widens it on every side, for the rim passes.
struct Piece {
  enum Kind { Disc, Box, Trapezoid } kind;
  float a, b, c, d, e = 0, f = 0;  // disc: cx, cy, r; box: x0, y0, x1, y1, radius; trapezoid: y0, y1, tl, tr, bl, br
  Color4B color;

  void draw(Image& img, float grow, Color4B over) const {
    switch (kind) {
      case Disc:
        paint::disc(img, a, b, c + grow, over, over);
        break;
      case Box:
        paint::roundedRect(img, px(a - grow), px(b - grow), px(c + grow), px(d + grow), e + grow, over, over);
        break;
      case Trapezoid:
        paint::trapezoid(img, a - grow, b + grow, c - grow, d + grow, e - grow, f + grow, over);
        break;
    }
  }
};

// Every piece's halo, then every piece's line, then the pieces: one rim around the whole figure.
void drawFigure(Image& img, const std::vector<Piece>& pieces, Rim rim, Frame frame) {
  for (const Piece& p : pieces) p.draw(img, static_cast<float>(frame.total()), rim.light);
  for (const Piece& p : pieces) p.draw(img, static_cast<float>(frame.line), rim.dark);
  for (const Piece& p : pieces) p.draw(img, 0, p.color);
}

}  // namespace

Frame frameFor(int shortSide) {
  const int line = std::clamp(shortSide / 40, 2, 9);
  return {std::max(1, line / 2), line};
}

void framedRect(Image& img, int x0, int y0, int x1, int y1, float radius, Color4B top, Color4B bottom, Rim rim,
                Frame frame) {
  const int h = frame.halo, t = frame.total();
  paint::roundedRect(img, x0, y0, x1, y1, radius, rim.light, rim.light);
  paint::roundedRect(img, x0 + h, y0 + h, x1 - h, y1 - h, radius - static_cast<float>(h), rim.dark, rim.dark);
  paint::roundedRect(img, x0 + t, y0 + t, x1 - t, y1 - t, radius - static_cast<float>(t), top, bottom);
}

void framedDisc(Image& img, float cx, float cy, float radius, Color4B top, Color4B bottom, Rim rim, Frame frame) {
  paint::disc(img, cx, cy, radius, rim.light, rim.light);
  paint::disc(img, cx, cy, radius - static_cast<float>(frame.halo), rim.dark, rim.dark);
  paint::disc(img, cx, cy, radius - static_cast<float>(frame.total()), top, bottom);
}

void framedShape(Image& img, PictureShape shape, Rect box, Color4B body, Rim rim, Frame frame, bool lineOnly) {
  const int w = px(box.size.width), h = px(box.size.height);
  const int ox = px(box.origin.x), oy = px(box.origin.y);
  if (w <= 0 || h <= 0) return;
  const ShapeField f = shapeField(shape, w, h);
  const float halo = static_cast<float>(frame.halo), line = static_cast<float>(frame.line);
  const std::optional<Color4B> accent = shapeAccent(shape);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y) * w + x;
      const float cover = f.coverage[i];
      if (cover <= 0) continue;
      const float depth = f.depth[i];
      if (lineOnly) {
        // A drawn line, as line art over a filled twin: the same outer edge. The halo lies
        // inside it, where a light twin hides it and a dark ground shows it.
        const float alpha = cover * std::clamp(line + halo + 0.5f - depth, 0.f, 1.f);
        const float inLine = std::clamp(line + 0.5f - depth, 0.f, 1.f);
        if (alpha > 0) paint::plot(img, ox + x, oy + y, paint::mix(rim.light, rim.dark, inLine), alpha);
        continue;
      }
      const float toLine = std::clamp(depth - halo + 0.5f, 0.f, 1.f);       // 0 in the halo, 1 past it
      const float toBody = std::clamp(depth - halo - line + 0.5f, 0.f, 1.f);  // 1 in the body
      Color4B c = paint::mix(paint::mix(rim.light, rim.dark, toLine), body, toBody);
      if (!f.accent.empty() && f.accent[i] > 0) c = paint::mix(c, *accent, f.accent[i] * toBody);
      paint::plot(img, ox + x, oy + y, c, cover);
    }
}

Rect drawBoard(Image& img, const PictureEntry& e, Color4B body, Rim rim, Frame frame) {
  const int shortSide = std::min(img.width, img.height);
  framedRect(img, 0, 0, img.width, img.height, static_cast<float>(shortSide) * 0.06f, paint::mix(body, kWhite, 0.1f),
             paint::mix(body, kBlack, 0.05f), rim, frame);
  const int margin = frame.total() + shortSide / 18;
  const PictureRegion g = e.grid ? *e.grid : PictureRegion{margin, margin, img.width - 2 * margin, img.height - 2 * margin};
  const int line = std::max(4, shortSide / 36);
  // The cells lighter than the board, then the lines between them and round them.
  paint::roundedRect(img, g.x, g.y, g.x + g.w, g.y + g.h, static_cast<float>(line), paint::mix(body, kWhite, 0.6f),
                     paint::mix(body, kWhite, 0.45f));
  for (int k = 0; k <= e.columns; ++k) {
    const int x = g.x + std::clamp(g.w * k / e.columns - line / 2, 0, g.w - line);
    paint::roundedRect(img, x, g.y, x + line, g.y + g.h, line * 0.5f, rim.dark, rim.dark);
  }
  for (int k = 0; k <= e.rows; ++k) {
    const int y = g.y + std::clamp(g.h * k / e.rows - line / 2, 0, g.h - line);
    paint::roundedRect(img, g.x, y, g.x + g.w, y + line, line * 0.5f, rim.dark, rim.dark);
  }
  return {};
}

Rect drawCharacter(Image& img, Color4B body, Rim rim, Frame frame, std::optional<PictureRegion> eyes) {
  const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
  const float pad = static_cast<float>(frame.total()) + 1;
  float s = std::min(w - 2 * pad, (h - 2 * pad) * 0.42f);  // the figure's width
  float cx = w * 0.5f;
  float d = std::min(s * 0.62f, (h - 2 * pad) * 0.25f);  // the head's diameter
  float cy = pad + d * 0.58f;
  std::optional<EyePair> placed;
  if (eyes) {
    // The head round the given eyes, as large as they ask and the picture's top allows.
    const Rect box{static_cast<float>(eyes->x), static_cast<float>(eyes->y), static_cast<float>(eyes->w),
                   static_cast<float>(eyes->h)};
    placed = eyePairIn(box);
    cx = box.midX();
    d = std::max(8.f, std::min(box.size.width / 0.62f, (placed->y - pad) / 0.6f));
    cy = placed->y;
    s = std::min(s, 2 * std::min(cx - pad, w - pad - cx) / 0.84f);
  }
  const float top = cy + d * 0.5f;              // shoulders
  const float rest = h - pad - top;             // shoulders to soles
  const Color4B dress = body, dressFold = paint::mix(body, kBlack, 0.12f);
  const Color4B shoe = paint::mix(body, kBlack, 0.55f);
  std::vector<Piece> figure = {
      {Piece::Disc, cx, cy - d * 0.04f, d * 0.56f, 0, 0, 0, kHair},                                       // hair
      {Piece::Box, cx - d * 0.56f, cy - d * 0.1f, cx + d * 0.56f, cy + d * 0.62f, d * 0.2f, 0, kHair},   // long hair
      {Piece::Box, cx - s * 0.15f, top + rest * 0.5f, cx - s * 0.03f, top + rest * 0.93f, s * 0.05f, 0, kSkin},  // legs
      {Piece::Box, cx + s * 0.03f, top + rest * 0.5f, cx + s * 0.15f, top + rest * 0.93f, s * 0.05f, 0, kSkin},
      {Piece::Box, cx - s * 0.19f, top + rest * 0.9f, cx - s * 0.02f, top + rest, s * 0.05f, 0, shoe},  // shoes
      {Piece::Box, cx + s * 0.02f, top + rest * 0.9f, cx + s * 0.19f, top + rest, s * 0.05f, 0, shoe},
      {Piece::Box, cx - d * 0.09f, cy + d * 0.4f, cx + d * 0.09f, top + rest * 0.05f, 0, 0, kSkin},  // neck
      {Piece::Box, cx - s * 0.27f, top, cx + s * 0.27f, top + rest * 0.2f, s * 0.09f, 0, dress},     // shoulders
      {Piece::Trapezoid, top + rest * 0.08f, top + rest * 0.6f, cx - s * 0.22f, cx + s * 0.22f, cx - s * 0.42f,
       cx + s * 0.42f, dress},                                                                          // dress
      {Piece::Box, cx - s * 0.39f, top + rest * 0.04f, cx - s * 0.28f, top + rest * 0.46f, s * 0.055f, 0, kSkin},  // arms
      {Piece::Box, cx + s * 0.28f, top + rest * 0.04f, cx + s * 0.39f, top + rest * 0.46f, s * 0.055f, 0, kSkin},
      {Piece::Disc, cx - s * 0.335f, top + rest * 0.47f, s * 0.07f, 0, 0, 0, kSkin},  // hands
      {Piece::Disc, cx + s * 0.335f, top + rest * 0.47f, s * 0.07f, 0, 0, 0, kSkin},
      {Piece::Disc, cx, cy + d * 0.04f, d * 0.45f, 0, 0, 0, kSkin},                                     // face
  };
  drawFigure(img, figure, rim, frame);

  // A fold down the dress, and the face: eyes with a glint, cheeks and a smile.
  paint::trapezoid(img, top + rest * 0.2f, top + rest * 0.6f, cx - s * 0.015f, cx + s * 0.015f, cx - s * 0.03f,
                   cx + s * 0.03f, dressFold);
  const Color4B eye{40, 32, 48, 255};
  const EyePair pair = placed ? *placed : EyePair{cx - d * 0.17f, cx + d * 0.17f, cy + d * 0.02f, d * 0.075f};
  for (float x : {pair.left, pair.right}) {
    paint::disc(img, x, pair.y, pair.radius, eye, eye);
    paint::disc(img, x - pair.radius / 3, pair.y - pair.radius * 0.4f, pair.radius * 0.37f, kWhite, kWhite);
  }
  for (float side : {-1.f, 1.f}) paint::disc(img, cx + side * d * 0.29f, cy + d * 0.17f, d * 0.065f, kCheek, kCheek);
  // The smile: a dark disc with a skin disc over all but its lower edge.
  Image smile = Image::blank(img.width, img.height);
  paint::disc(smile, cx, cy + d * 0.12f, d * 0.17f, eye, eye);
  paint::disc(smile, cx, cy + d * 0.06f, d * 0.19f, kWhite, kWhite);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const uint8_t* m = smile.at(x, y);
      if (m[3] > 0 && m[0] < 128) paint::plot(img, x, y, eye, m[3] / 255.f);
    }
  return {};
}

Rect drawCard(Image& img, Color4B body, Rim rim, Frame frame, bool labelled) {
  const int w = img.width, h = img.height, shortSide = std::min(w, h);
  framedRect(img, 0, 0, w, h, static_cast<float>(shortSide) * 0.1f, paint::mix(body, kWhite, 0.08f),
             paint::mix(body, kBlack, 0.08f), rim, frame);
  // An inner frame line and a lattice inside it: the pattern of a card's back.
  const int inset = frame.total() + shortSide / 14;
  const int thin = std::max(2, shortSide / 50);
  const Color4B pale = paint::mix(body, kWhite, 0.7f);
  paint::roundedRect(img, inset, inset, w - inset, h - inset, shortSide * 0.06f, pale, pale);
  paint::roundedRect(img, inset + thin, inset + thin, w - inset - thin, h - inset - thin, shortSide * 0.06f - thin,
                     paint::mix(body, kBlack, 0.04f), paint::mix(body, kBlack, 0.1f));
  const int period = std::max(8, shortSide / 7);
  const Color4B lattice{pale.r, pale.g, pale.b, 90};
  for (int y = inset + 2 * thin; y < h - inset - 2 * thin; ++y)
    for (int x = inset + 2 * thin; x < w - inset - 2 * thin; ++x)
      if ((x + y) % period < thin || ((x - y) % period + period) % period < thin) paint::plot(img, x, y, lattice, 1);
  const float side = static_cast<float>(shortSide) * 0.52f;
  const Rect emblem{(static_cast<float>(w) - side) * 0.5f, (static_cast<float>(h) - side) * 0.5f, side, side};
  const Color4B gold{255, 214, 90, 255};
  const Frame small = frameFor(static_cast<int>(side));
  if (labelled) {
    framedDisc(img, emblem.midX(), emblem.midY(), side * 0.5f, kWhite, paint::mix(kWhite, body, 0.12f), rimFor(body),
               small);
    return {emblem.origin.x + side * 0.2f, emblem.origin.y + side * 0.2f, side * 0.6f, side * 0.6f};
  }
  framedShape(img, PictureShape::Star, emblem, gold, rimFor(gold), small);
  return {};
}

Rect drawButton(Image& img, Color4B body, Rim rim, Frame frame) {
  const int w = img.width, h = img.height, shortSide = std::min(w, h);
  const float radius = static_cast<float>(shortSide) * 0.32f;
  const int t = frame.total();
  const int lip = std::max(3, h / 9);
  // The whole button in its shadow colour, then the face raised above the lip.
  framedRect(img, 0, 0, w, h, radius, paint::mix(body, kBlack, 0.3f), paint::mix(body, kBlack, 0.38f), rim, frame);
  paint::roundedRect(img, t, t, w - t, h - t - lip, radius - static_cast<float>(t), paint::mix(body, kWhite, 0.22f),
                     body);
  const int faceH = h - 2 * t - lip;
  paint::roundedRect(img, t + px(radius * 0.5f), t + std::max(1, faceH / 12), w - t - px(radius * 0.5f),
                     t + faceH * 3 / 10, faceH * 0.12f, Color4B{255, 255, 255, 90}, Color4B{255, 255, 255, 20});
  return {static_cast<float>(t) + w * 0.06f, static_cast<float>(t) + faceH * 0.16f, w - 2.f * t - w * 0.12f,
          faceH * 0.72f};
}

Rect drawSwatch(Image& img, const Rect& box, Color4B body, Rim rim, Frame frame) {
  const int x0 = px(box.minX()), y0 = px(box.minY()), x1 = px(box.maxX()), y1 = px(box.maxY());
  framedRect(img, x0, y0, x1, y1, std::min(x1 - x0, y1 - y0) * 0.14f, body, body, rim, frame);
  return {};
}

}  // namespace vel::kinds
