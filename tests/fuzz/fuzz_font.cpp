// Font files through a label's text path (the font cache, read from memory by SDL_ttf, then the
// layout and the pixels): any bytes give text laid out and drawn, in the file's face or the fallback.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/nodes/font_cache.h"
#include "engine/nodes/text_layout.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

namespace fs = std::filesystem;

// A new name each run, so the cache never serves the last input; the cache is emptied only now
// and then, so the fallback files it also holds are not read again every run.
struct Scratch {
  std::string folder;
  uint64_t runs = 0;
  std::string last;
  Scratch() {
    std::error_code ec;
    folder = (fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path()).string();
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove(last, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  // Writes the input under a fresh name; true when the cache should be emptied first.
  bool write(const uint8_t* data, size_t size) {
    std::error_code ec;
    if (!last.empty()) fs::remove(last, ec);
    last = folder + "/velmira-fuzz-font-" + std::to_string(::getpid()) + "-" + std::to_string(runs) + ".ttf";
    std::ofstream out(last, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    vel::fuzz::check(static_cast<bool>(out), "the scratch file is written");
    return runs++ % 64 == 0;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vel;
  fuzz::quietLogs();
  log::resetWarnOnce();  // its names would pile up, one per run
  static Scratch scratch;
  const bool emptyCache = scratch.write(data, size);
  const std::string& path = scratch.last;
  if (emptyCache) FontCache::instance().clear();
  // The label's own path: its layout at the font's size, then its pixels at a scale.
  const uint8_t last = size > 0 ? data[size - 1] : 0;
  TextStyle style;
  style.fontPath = path;
  style.fontSize = 8.f + static_cast<float>(last % 64);
  style.outline = last % 3;
  style.dimensions = {last & 0x40 ? 120.f : 0.f, 0};
  style.hAlign = static_cast<TextHAlign>(last % 3);
  // Latin, a combining mark, CJK, an emoji and a lone replacement: glyphs the face may lack.
  const std::string text = "Velmira \xC3\x84\xCC\x81\n\xE6\xBC\xA2 \xF0\x9F\x98\x80 \xEF\xBF\xBD";
  const TextLayout layout = layoutText(text, style);
  fuzz::check(!layout.lines.empty(), "a file that is no font reads as the fallback face");
  fuzz::check(layout.size.width >= 0 && layout.size.height >= 0, "a size is not negative");
  const TextPixels px = renderText(layout, style, last & 0x80 ? 2.f : 1.f);
  fuzz::check(px.image.pixels.size() == static_cast<size_t>(px.image.width) * px.image.height * 4, "pixels match their size");
  fuzz::check(px.image.empty() || px.maskWidth == px.image.width, "one mask wide");
  return 0;
}
