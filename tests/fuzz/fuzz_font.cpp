// Font files through a label's text path (the font cache, read from memory by SDL_ttf, then the
// layout and the pixels): any bytes give text laid out and drawn, in the file's face or the fallback.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/nodes/font_cache.h"
#include "engine/nodes/text_layout.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vel;
  fuzz::quietLogs();
  log::resetWarnOnce();  // its names would pile up, one per run
  // A new name each run, so the cache never serves the last input; the cache is emptied only now
  // and then, so the fallback files it also holds are not read again every run.
  static vel::fuzz::ScratchFile scratch("font", ".ttf");
  const bool emptyCache = scratch.write(data, size);
  const std::string& path = scratch.path();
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
