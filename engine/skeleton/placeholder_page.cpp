#include "engine/skeleton/placeholder_page.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cctype>
#include <memory>
#include <numeric>

namespace vel {
namespace {

// The desktop's DejaVu, else a phone's Roboto.
const char* labelFontPath() {
  static const char* const path = [] {
    for (const char* p : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/system/fonts/Roboto-Regular.ttf"})
      if (SDL_RWops* rw = SDL_RWFromFile(p, "rb")) {
        SDL_RWclose(rw);
        return p;
      }
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  }();
  return path;
}
constexpr int kGap = 2;
// Label sizes in pixels: below the first a long label gives way to its abbreviation.
constexpr int kReadableSize = 12, kSmallestSize = 7;

struct FontCloser {
  void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
struct SurfaceFreer {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

// Labels need SDL_ttf only while a page is painted; without the font the boxes stay plain.
class LabelPainter {
 public:
  LabelPainter() { started_ = TTF_Init() == 0; }
  ~LabelPainter() {
    fonts_.clear();
    if (started_) TTF_Quit();
  }
  LabelPainter(const LabelPainter&) = delete;
  LabelPainter& operator=(const LabelPainter&) = delete;

  void paint(Image& img, const PageBox& box) {
    if (!started_ || box.label.empty()) return;
    // The whole label while it stays readable, else its initials and numbers while they do, so
    // a small piece still shows its number large; only then either one as small as it takes.
    const std::string shortLabel = abbreviate(box.label);
    std::string text;
    TTF_Font* font = nullptr;
    for (int smallest : {kReadableSize, kSmallestSize}) {
      for (const std::string* candidate : {&box.label, &shortLabel}) {
        if (font) break;
        font = fit(*candidate, box, smallest);
        text = *candidate;
      }
    }
    if (!font) return;
    std::unique_ptr<SDL_Surface, SurfaceFreer> raw(TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255}));
    if (!raw) return;
    std::unique_ptr<SDL_Surface, SurfaceFreer> s(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!s || SDL_LockSurface(s.get()) != 0) return;
    int ox = box.x + (box.width - s->w) / 2, oy = box.y + (box.height - s->h) / 2;
    for (int y = 0; y < s->h; ++y) {
      const auto* row = static_cast<const uint32_t*>(static_cast<const void*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch));
      for (int x = 0; x < s->w; ++x) {
        int px = ox + x, py = oy + y;
        if (px < box.x || py < box.y || px >= box.x + box.width || py >= box.y + box.height) continue;
        float cover = static_cast<float>(row[x] >> 24) / 255.f;
        uint8_t* p = img.at(px, py);
        for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(static_cast<float>(p[c]) * (1 - cover) + 25.f * cover);
      }
    }
    SDL_UnlockSurface(s.get());
  }

 private:
  static std::string abbreviate(const std::string& label) {
    // "Dress 12 Right Hand" -> "D12RH": initials and numbers.
    std::string out;
    bool start = true;
    for (char c : label) {
      bool digit = std::isdigit(static_cast<unsigned char>(c)) != 0;
      if (digit) out += c;
      else if (start && c != ' ') out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      start = c == ' ';
    }
    return out;
  }

  TTF_Font* font(int size) {
    for (auto& [s, f] : fonts_)
      if (s == size) return f.get();
    std::unique_ptr<TTF_Font, FontCloser> f(TTF_OpenFont(labelFontPath(), size));
    TTF_Font* p = f.get();
    fonts_.emplace_back(size, std::move(f));
    return p;
  }

  TTF_Font* fit(const std::string& text, const PageBox& box, int smallest) {
    for (int size = std::min(box.height * 7 / 10, 28); size >= smallest; size -= 1 + size / 8) {
      TTF_Font* f = font(size);
      int w = 0, h = 0;
      if (f && TTF_SizeUTF8(f, text.c_str(), &w, &h) == 0 && w <= box.width - 2 && TTF_FontAscent(f) <= box.height)
        return f;
    }
    return nullptr;
  }

  bool started_ = false;
  std::vector<std::pair<int, std::unique_ptr<TTF_Font, FontCloser>>> fonts_;
};

uint8_t byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

void fillBox(Image& img, const PageBox& b) {
  Color4F edge{b.color.r * 0.6f, b.color.g * 0.6f, b.color.b * 0.6f, b.color.a};
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      bool border = x == 0 || y == 0 || x == b.width - 1 || y == b.height - 1;
      const Color4F& c = border ? edge : b.color;
      uint8_t* p = img.at(b.x + x, b.y + y);
      p[0] = byte(c.r);
      p[1] = byte(c.g);
      p[2] = byte(c.b);
      p[3] = byte(c.a);
    }
}

}  // namespace

Image paintBoxPage(std::vector<PageBox>& boxes) {
  int widest = 0;
  double area = 0;
  for (const auto& b : boxes) {
    widest = std::max(widest, b.width);
    area += static_cast<double>(b.width + kGap) * (b.height + kGap);
  }
  // Roughly square, in steps of 64 pixels.
  int side = static_cast<int>(std::sqrt(area * 1.2)) + 63;
  int pageW = std::max({64, widest + 2 * kGap, side / 64 * 64});
  // Shelves of boxes sorted tallest first.
  std::vector<size_t> order(boxes.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return boxes[a].height > boxes[b].height; });
  int x = kGap, y = kGap, shelf = 0;
  for (size_t i : order) {
    PageBox& b = boxes[i];
    if (x + b.width + kGap > pageW) {
      x = kGap;
      y += shelf + kGap;
      shelf = 0;
    }
    b.x = x;
    b.y = y;
    x += b.width + kGap;
    shelf = std::max(shelf, b.height);
  }
  int pageH = (y + shelf + kGap + 3) / 4 * 4;
  Image img = Image::blank(pageW, std::max(pageH, 4));
  LabelPainter labels;
  for (const auto& b : boxes) {
    fillBox(img, b);
    labels.paint(img, b);
  }
  return img;
}

}  // namespace vel
