#include "engine/nodes/font_cache.h"

#include <SDL_ttf.h>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/placeholder/placeholder_fonts.h"

namespace vel {

void FontCache::Closer::operator()(TTF_Font* f) const { TTF_CloseFont(f); }

FontCache& FontCache::instance() {
  static FontCache cache;
  return cache;
}

FontCache::~FontCache() {
  fonts_.clear();
  if (started_) TTF_Quit();  // SDL_ttf counts Init and Quit calls
}

bool FontCache::start() {
  if (started_) return true;
  if (failed_) return false;
  if (TTF_Init() != 0) {
    failed_ = true;
    log::warnOnce("label-ttf-init", log::format("SDL_ttf does not start: %s", TTF_GetError()));
    return false;
  }
  started_ = true;
  return true;
}

void FontCache::clear() {
  fonts_.clear();
  files_.clear();
}

void FontCache::releaseUnused() {
  std::erase_if(fonts_, [this](const auto& entry) { return entry.second.used + 1 < period_; });
  ++period_;
}

TTF_Font* FontCache::font(const std::string& path, int points, int outline) {
  if (points <= 0 || !start()) return nullptr;
  auto key = std::make_tuple(path, points, outline);
  if (auto it = fonts_.find(key); it != fonts_.end()) {
    it->second.used = period_;
    return it->second.font.get();
  }

  auto& bytes = files_[path];
  if (!bytes) {
    auto data = Files::readWholeFile(path);
    if (!data) {
      files_.erase(path);
      log::warnOnce("label-font:" + path, "label: cannot read font " + path);
      return nullptr;
    }
    bytes = std::make_shared<const std::string>(std::move(*data));
  }
  TTF_Font* f = TTF_OpenFontRW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1, points);
  if (!f) {
    log::warnOnce("label-font:" + path, log::format("label: font %s does not open (%s)", path.c_str(), TTF_GetError()));
    // A file that is not a font reads as the fallback face, as a missing one does.
    const std::string& fallback = PlaceholderFonts::fallbackFontPath();
    return path != fallback ? font(fallback, points, outline) : nullptr;
  }
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  if (outline > 0) TTF_SetFontOutline(f, outline);
  fonts_.emplace(key, Face{std::unique_ptr<TTF_Font, Closer>(f), period_});
  return f;
}

}  // namespace vel
