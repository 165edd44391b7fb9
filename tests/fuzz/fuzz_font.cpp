// Font files through the label's font cache (read from memory by SDL_ttf): any bytes give a face
// (the file's, or the fallback one) that measures and draws text without harm.
#include <SDL_ttf.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/nodes/font_cache.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

namespace fs = std::filesystem;

std::string scratchPath() {
  std::error_code ec;
  const fs::path dir = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
  return (dir / ("velmira-fuzz-font-" + std::to_string(::getpid()) + ".ttf")).string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vel;
  fuzz::quietLogs();
  static const std::string path = scratchPath();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    fuzz::check(static_cast<bool>(out), "the scratch file is written");
  }
  FontCache& fonts = FontCache::instance();
  fonts.clear();
  const int points = 8 + (size > 0 ? data[size - 1] % 64 : 0);
  TTF_Font* font = fonts.font(path, points, size > 1 ? data[size - 2] % 3 : 0);
  fuzz::check(font != nullptr, "a face to draw with, the file's or the fallback");
  // Latin, a combining mark, CJK, an emoji and a lone replacement: glyphs the face may lack.
  const char* text = "Velmira \xC3\x84\xCC\x81 \xE6\xBC\xA2 \xF0\x9F\x98\x80 \xEF\xBF\xBD";
  int w = 0, h = 0;
  if (TTF_SizeUTF8(font, text, &w, &h) == 0) fuzz::check(w >= 0 && h >= 0, "a size is not negative");
  if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255})) SDL_FreeSurface(s);
  if (SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text, SDL_Color{0, 0, 0, 255}, 60)) SDL_FreeSurface(s);
  return 0;
}
