// Any bytes through the loader every texture goes through (vel::decodeImage): a picture either
// decodes whole, within the size limits, or is refused. The corpus holds every format SDL2_image
// knows, so the refusal of the formats that are never shipped is fuzzed as well.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/image_header.h"
#include "engine/render/image_io.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/sdl_image_hooks.h"

namespace {
constexpr int64_t kLargestFuzzedPixels = 256 * 256;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vel;
  fuzz::quietLogs();
  // A header may claim any size up to the limits (64 M pixels) and the decoders allocate and clear
  // all of it before they find the data short: nearly every run then went to page faults (about
  // 350 runs a second). Large legal pictures take the same code as small ones, so they are left
  // out; claims beyond the limits still reach decodeImage, which must refuse them unallocated.
  if (auto claimed = claimedImageSize(data, size);
      claimed && withinImageLimits(*claimed) && claimed->width * claimed->height > kLargestFuzzedPixels)
    return 0;
  std::string reason;
  std::optional<Image> img = decodeImage(data, size, &reason);
  if (!img) {
    fuzz::check(!reason.empty(), "a refused picture says why");
    return 0;
  }
  fuzz::check(!img->empty(), "a decoded picture has pixels");
  fuzz::check(img->pixels.size() == static_cast<size_t>(img->width) * img->height * 4, "picture buffer matches its size");
  fuzz::check(withinImageLimits({img->width, img->height}), "a decoded picture is within the limits");
  fuzz::check(shippedPictureFormat(data, size) != nullptr, "only shipped formats are decoded");
  if (auto claimed = claimedImageSize(data, size))
    fuzz::check(withinImageLimits(*claimed), "a picture whose header claims too much is never decoded");
  return 0;
}
