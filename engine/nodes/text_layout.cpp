#include "engine/nodes/text_layout.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/base/log.h"
#include "engine/base/utf8.h"
#include "engine/nodes/font_cache.h"
#include "engine/placeholder/placeholder_fonts.h"

namespace vel {
namespace {

// A label's pixels never exceed this (a 600 x 400 text box drawn at 4x takes half): a
// font whose metrics claim glyphs miles high must not make SDL_ttf allocate gigabytes.
constexpr int64_t kMaxTextPixels = int64_t{8} << 20;

int points(const TextStyle& s, float scale) { return std::max(1, static_cast<int>(std::lround(s.fontSize * scale))); }

// The label's face first, then the faces that stand in for characters it lacks.
struct Faces {
  std::vector<TTF_Font*> list;
  TTF_Font* main() const { return list.front(); }
};

Faces facesFor(const TextStyle& style, int pts, int outline = 0) {
  Faces faces;
  TTF_Font* own = FontCache::instance().font(style.fontPath, pts, outline);
  if (!own) return faces;
  faces.list.push_back(own);
  for (const std::string& path : PlaceholderFonts::glyphFallbackPaths())
    if (path != style.fontPath)
      if (TTF_Font* f = FontCache::instance().font(path, pts, outline)) faces.list.push_back(f);
  return faces;
}

struct Run {
  TTF_Font* face;
  std::string text;
};

// Character by character, the first face that has it (the label's own when none has).
std::vector<Run> runsOf(const Faces& faces, std::string_view text) {
  std::vector<Run> runs;
  while (!text.empty()) {
    const utf8::Unit u = utf8::decodeFront(text);
    const size_t n = std::max<size_t>(1, u.size);
    TTF_Font* face = faces.main();
    if (faces.list.size() > 1 && !TTF_GlyphIsProvided32(face, u.codePoint)) {
      for (size_t i = 1; i < faces.list.size(); ++i)
        if (TTF_GlyphIsProvided32(faces.list[i], u.codePoint)) {
          face = faces.list[i];
          break;
        }
    }
    // Joiners and variation selectors stay with what they join.
    const bool joining = u.codePoint == 0x200D || (u.codePoint >= 0xFE00 && u.codePoint <= 0xFE0F);
    if (!runs.empty() && (runs.back().face == face || joining)) runs.back().text.append(text.substr(0, n));
    else runs.push_back({face, std::string(text.substr(0, n))});
    text.remove_prefix(std::min(n, text.size()));
  }
  return runs;
}

int widthOf(TTF_Font* f, const std::string& s) {
  if (s.empty()) return 0;
  int w = 0, h = 0;
  return TTF_SizeUTF8(f, s.c_str(), &w, &h) == 0 ? std::max(0, w) : 0;
}

int widthOf(const Faces& faces, const std::string& s) {
  int w = 0;
  for (const Run& r : runsOf(faces, s)) w += widthOf(r.face, r.text);
  return w;
}

// Greedy word wrap; a word wider than the line is cut between characters.
void wrapParagraph(const Faces& f, std::string_view para, int maxWidth, std::vector<std::string>& out) {
  std::string line;
  size_t pos = 0;
  while (pos <= para.size()) {
    size_t end = para.find(' ', pos);
    if (end == std::string_view::npos) end = para.size();
    std::string word(para.substr(pos, end - pos));
    pos = end + 1;
    std::string candidate = line.empty() ? word : line + " " + word;
    if (widthOf(f, candidate) <= maxWidth) {
      line = std::move(candidate);
      continue;
    }
    if (!line.empty()) out.push_back(std::move(line));
    line.clear();
    while (widthOf(f, word) > maxWidth) {
      // Longest prefix that fits, at least one character.
      std::string_view rest = word;
      size_t cut = utf8::decodeFront(rest).size;
      for (size_t next = cut; next < rest.size();) {
        next += utf8::decodeFront(rest.substr(next)).size;
        if (widthOf(f, std::string(rest.substr(0, next))) > maxWidth) break;
        cut = next;
      }
      out.emplace_back(rest.substr(0, cut));
      word.erase(0, cut);
    }
    line = std::move(word);
  }
  out.push_back(std::move(line));
}

// Alpha of blended white text, maxed into `mask` at (x, y).
void stampRun(TTF_Font* f, const std::string& text, Image& mask, int x0, int y0, int rowOffset, int rows) {
  if (text.empty()) return;
  int w = 0, h = 0;
  if (TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0 || static_cast<int64_t>(w) * h > kMaxTextPixels) return;
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) return;
  if (s->format->BytesPerPixel == 4 && s->format->Amask != 0) {
    const uint32_t amask = s->format->Amask;
    const int ashift = s->format->Ashift;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
      int ty = y0 + y;
      if (ty < 0 || ty >= rows) continue;
      const auto* src = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
      for (int x = 0; x < s->w; ++x) {
        int tx = x0 + x;
        if (tx < 0 || tx >= mask.width) continue;
        uint32_t px;
        std::memcpy(&px, src + x * 4, 4);
        uint8_t a = static_cast<uint8_t>((px & amask) >> ashift);
        uint8_t* d = mask.at(tx, ty + rowOffset);
        d[3] = std::max(d[3], a);
      }
    }
    SDL_UnlockSurface(s);
  }
  SDL_FreeSurface(s);
}

// Run by run, each face's baseline on the label's own.
void stamp(const Faces& faces, const std::string& text, Image& mask, int x0, int y0, int rowOffset, int rows) {
  int x = x0;
  for (const Run& r : runsOf(faces, text)) {
    const int drop = TTF_FontAscent(faces.main()) - TTF_FontAscent(r.face);
    stampRun(r.face, r.text, mask, x, y0 + drop, rowOffset, rows);
    x += widthOf(r.face, r.text);
  }
}

}  // namespace

TextLayout layoutText(std::string_view text, const TextStyle& style) {
  TextLayout out;
  if (text.empty()) return out;
  const Faces f = facesFor(style, points(style, 1));
  if (f.list.empty()) return out;
  const int wrap = static_cast<int>(std::floor(style.dimensions.width));
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view para = text.substr(pos, end - pos);
    if (wrap > 0) wrapParagraph(f, para, wrap, out.lines);
    else out.lines.emplace_back(para);
    pos = end + 1;
  }
  int widest = 0;
  for (const auto& l : out.lines) widest = std::max(widest, widthOf(f, l));
  const int n = static_cast<int>(out.lines.size());
  // A broken font can give negative heights and skips; a label is never less than empty.
  const float tall = static_cast<float>(
      std::max(0, (n - 1) * std::max(0, TTF_FontLineSkip(f.main())) + std::max(0, TTF_FontHeight(f.main()))));
  out.box = {style.dimensions.width > 0 ? style.dimensions.width : static_cast<float>(widest),
             style.dimensions.height > 0 ? style.dimensions.height : tall};
  const float o = 2.f * static_cast<float>(style.outline);
  out.size = {out.box.width + o, out.box.height + o};
  return out;
}

TextPixels renderText(const TextLayout& layout, const TextStyle& style, float scale) {
  TextPixels px;
  if (layout.lines.empty() || layout.size.width <= 0 || layout.size.height <= 0) return px;
  const int pts = points(style, scale);
  const Faces fill = facesFor(style, pts);
  const int o = style.outline > 0 ? std::max(1, static_cast<int>(std::lround(style.outline * scale))) : 0;
  const Faces ring = o > 0 ? facesFor(style, pts, o) : Faces{};
  if (fill.list.empty()) return px;

  const int boxW = static_cast<int>(std::ceil(layout.box.width * scale));
  const int boxH = static_cast<int>(std::ceil(layout.box.height * scale));
  px.maskWidth = boxW + 2 * o;
  px.maskHeight = boxH + 2 * o;
  const bool ringed = !ring.list.empty();
  px.outlineRow = ringed ? px.maskHeight + 2 : 0;
  const int64_t rows = ringed ? int64_t{px.outlineRow} + px.maskHeight : px.maskHeight;
  if (boxW <= 0 || boxH <= 0 || int64_t{px.maskWidth} * rows > kMaxTextPixels) {
    log::warnOnce("label-too-large:" + style.fontPath,
                  log::format("label: text in %s would be %d x %lld pixels; not drawn", style.fontPath.c_str(),
                              px.maskWidth, static_cast<long long>(rows)));
    return {};
  }
  px.image = Image::blank(px.maskWidth, ringed ? px.outlineRow + px.maskHeight : px.maskHeight);
  for (size_t i = 0; i < px.image.pixels.size(); i += 4) std::memset(&px.image.pixels[i], 255, 3);

  const int skip = TTF_FontLineSkip(fill.main());
  const int n = static_cast<int>(layout.lines.size());
  const int tall = (n - 1) * skip + TTF_FontHeight(fill.main());
  int top = 0;
  if (style.vAlign == TextVAlign::Center) top = (boxH - tall) / 2;
  if (style.vAlign == TextVAlign::Bottom) top = boxH - tall;
  for (int i = 0; i < n; ++i) {
    const std::string& line = layout.lines[static_cast<size_t>(i)];
    const int w = widthOf(fill, line);
    int x = 0;
    if (style.hAlign == TextHAlign::Center) x = (boxW - w) / 2;
    if (style.hAlign == TextHAlign::Right) x = boxW - w;
    const int y = top + i * skip;
    stamp(fill, line, px.image, o + x, o + y, 0, px.maskHeight);
    // The outlined face draws each glyph grown by o on every side.
    if (ringed) stamp(ring, line, px.image, x, y, px.outlineRow, px.maskHeight);
  }
  return px;
}

}  // namespace vel
