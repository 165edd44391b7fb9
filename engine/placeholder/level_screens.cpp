#include "engine/placeholder/level_screens.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>

#include "engine/base/files.h"

namespace vel {
namespace {

// A level screen is a small picture; anything larger is not one of ours.
constexpr size_t kMaxLevelScreenBytes = size_t{1} << 20;
constexpr int kMaxLevelScreenSide = 1024;

}  // namespace

std::string levelScreenPath(const std::string& resourceRoot, int level) {
  char name[48];
  std::snprintf(name, sizeof name, "placeholders/levels/level_%02d.png", level);
  return resourceRoot.empty() ? std::string(name) : resourceRoot + "/" + name;
}

std::optional<Image> loadLevelScreen(const std::string& resourceRoot, int level) {
  // The PNG loader sets itself up on first use; once, here, so worker threads only ever read it.
  static const int pngReady = IMG_Init(IMG_INIT_PNG);
  if (!(pngReady & IMG_INIT_PNG)) return std::nullopt;
  const Files::Read file = Files::readRegularFile(levelScreenPath(resourceRoot, level), kMaxLevelScreenBytes);
  if (!file.ok()) return std::nullopt;
  SDL_RWops* rw = SDL_RWFromConstMem(file.text.data(), static_cast<int>(file.text.size()));
  if (!rw) return std::nullopt;
  SDL_Surface* decoded = IMG_LoadTyped_RW(rw, 1, "PNG");
  if (!decoded) return std::nullopt;
  SDL_Surface* rgba = decoded;
  if (decoded->format->format != SDL_PIXELFORMAT_RGBA32) {
    rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
  }
  if (!rgba) return std::nullopt;
  std::optional<Image> out;
  if (rgba->w > 0 && rgba->h > 0 && rgba->w <= kMaxLevelScreenSide && rgba->h <= kMaxLevelScreenSide) {
    Image img = Image::blank(rgba->w, rgba->h);
    for (int y = 0; y < rgba->h; ++y)
      std::memcpy(img.at(0, y), static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                  static_cast<size_t>(rgba->w) * 4);
    out = std::move(img);
  }
  SDL_FreeSurface(rgba);
  return out;
}

}  // namespace vel
