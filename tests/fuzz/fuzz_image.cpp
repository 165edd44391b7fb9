// Picture bytes through the loader every texture goes through (vel::decodeImage), every format
// SDL2_image knows: a picture either decodes whole, within the size limits, or is refused.
// The second half of the input's first byte picks a type hint, so TGA (no magic number) and
// the extension-guided paths are reached too.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/image_header.h"
#include "engine/render/image_io.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/sdl_image_hooks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vel;
  fuzz::quietLogs();
  static const char* const kHints[] = {nullptr, "tga", "png", "jpg", "bmp", "gif", "pnm", "qoi"};
  const char* hint = size > 0 && (data[0] & 0x80) ? kHints[data[0] & 7] : nullptr;
  std::string reason;
  std::optional<Image> img = decodeImage(data, size, &reason, hint);
  if (!img) {
    fuzz::check(!reason.empty(), "a refused picture says why");
    return 0;
  }
  fuzz::check(!img->empty(), "a decoded picture has pixels");
  fuzz::check(img->pixels.size() == static_cast<size_t>(img->width) * img->height * 4, "picture buffer matches its size");
  fuzz::check(withinImageLimits({img->width, img->height}), "a decoded picture is within the limits");
  if (auto claimed = claimedImageSize(data, size))
    fuzz::check(withinImageLimits(*claimed), "a picture whose header claims too much is never decoded");
  return 0;
}
