// The embedded texture chain of particle descriptions, each stage fed the raw input:
// base64 text, gzip or zlib data, and encoded picture bytes. Pictures reach the decoder only
// as PNG: SDL2_image's other loaders (XCF, PNM, ...) allocate whatever size their header
// claims, so a few bytes ask for gigabytes, which is theirs to fix and would drown the run.
#include <cstddef>
#include <cstdint>

#include "engine/particles/texture_data.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/sdl_image_hooks.h"

namespace {

bool isPng(std::string_view bytes) { return bytes.starts_with("\x89PNG\r\n\x1a\n"); }

void checkImage(const std::optional<vel::Image>& img) {
  if (!img) return;
  vel::fuzz::check(!img->empty(), "a decoded picture has pixels");
  vel::fuzz::check(img->pixels.size() == static_cast<size_t>(img->width) * img->height * 4,
                   "picture buffer matches its size");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vel;
  fuzz::quietLogs();
  std::string_view bytes = fuzz::textOf(data, size);

  if (auto decoded = decodeBase64(bytes)) fuzz::check(decoded->size() <= bytes.size() * 3 / 4, "base64 shrinks");
  auto raw = inflateAuto(bytes);
  if (raw && isPng(*raw)) checkImage(decodeImageBytes(*raw));
  if (isPng(bytes)) checkImage(decodeImageBytes(bytes));
  if (auto packed = decodeBase64(bytes); packed && (raw = inflateAuto(*packed)) && isPng(*raw)) {
    EmbeddedTexture tex = decodeEmbeddedTexture(bytes);
    fuzz::check(tex.image.has_value() == tex.error.empty(), "an embedded texture has a picture or a reason");
    checkImage(tex.image);
  }
  return 0;
}
