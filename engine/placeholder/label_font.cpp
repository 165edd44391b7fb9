#include "engine/placeholder/label_font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>

#include "engine/base/files.h"
#include "engine/base/log.h"

namespace vel {

void LabelFont::Closer::operator()(TTF_Font* font) const { TTF_CloseFont(font); }

LabelFont::LabelFont(std::string path) : path_(std::move(path)) {}

LabelFont::~LabelFont() {
  font_.reset();
  if (ttfStarted_) TTF_Quit();  // SDL_ttf counts Init and Quit calls
}

bool LabelFont::open() {
  if (triedOpen_) return font_ != nullptr;
  triedOpen_ = true;
  if (TTF_Init() != 0) {
    log::warnOnce("placeholder-font-init", log::format("SDL_ttf does not start: %s", TTF_GetError()));
    return false;
  }
  ttfStarted_ = true;
  size_ = 32;
  // From memory: FreeType reads the face in many small pieces, each a system call on a file.
  if (auto bytes = Files::readWholeFile(path_)) {
    data_ = std::move(*bytes);
    font_.reset(TTF_OpenFontRW(SDL_RWFromConstMem(data_.data(), static_cast<int>(data_.size())), 1, size_));
  }
  if (!font_) {
    log::warnOnce("placeholder-font:" + path_,
                  log::format("placeholder font %s does not open (%s); pictures get no labels", path_.c_str(),
                              TTF_GetError()));
    return false;
  }
  TTF_SetFontHinting(font_.get(), TTF_HINTING_LIGHT);
  return true;
}

bool LabelFont::setSize(int points) {
  if (points == size_) return true;
  if (TTF_SetFontSize(font_.get(), points) != 0) return false;
  size_ = points;
  return true;
}

Image LabelFont::render(std::string_view text, int maxWidth, int maxHeight) {
  std::lock_guard lock(mutex_);
  if (text.empty() || maxWidth < 4 || maxHeight < 4 || !open()) return {};
  std::string s(text);
  // DejaVu's line is about 1.17 em high.
  int points = std::max(4, static_cast<int>(maxHeight / 1.17f));
  int w = 0, h = 0;
  if (!setSize(points) || TTF_SizeUTF8(font_.get(), s.c_str(), &w, &h) != 0) return {};
  if (w > maxWidth) {
    points = std::max(4, points * maxWidth / w);
    if (!setSize(points)) return {};
  }
  SDL_Surface* surface = TTF_RenderUTF8_Blended(font_.get(), s.c_str(), SDL_Color{255, 255, 255, 255});
  if (!surface) return {};
  if (surface->format->BytesPerPixel != 4 || surface->format->Amask == 0) {
    SDL_FreeSurface(surface);
    return {};
  }
  // Blended text is 32-bit with alpha; only the alpha is wanted.
  const uint32_t amask = surface->format->Amask;
  const int ashift = surface->format->Ashift;
  Image mask = Image::blank(surface->w, surface->h);
  SDL_LockSurface(surface);
  for (int y = 0; y < surface->h; ++y) {
    const auto* src = static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
    for (int x = 0; x < surface->w; ++x) {
      uint32_t px;
      std::memcpy(&px, src + x * 4, 4);
      mask.at(x, y)[3] = static_cast<uint8_t>((px & amask) >> ashift);
    }
  }
  SDL_UnlockSurface(surface);
  SDL_FreeSurface(surface);
  return mask;
}

}  // namespace vel
