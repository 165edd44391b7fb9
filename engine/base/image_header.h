#pragma once
// The size a picture file claims, read from its header without decoding it, so a few bytes that
// claim billions of pixels are refused before any decoder allocates for them.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace vel {

struct ClaimedSize {
  int64_t width = 0;
  int64_t height = 0;
};

// PNG, JPEG, GIF, BMP, PNM, QOI, WebP, PCX, XCF and IFF (LBM) headers; nullopt for other
// formats or a header too short to say.
std::optional<ClaimedSize> claimedImageSize(const void* data, size_t size);

// "PNG", "JPG", "GIF" or "BMP" when the bytes start like one; nullptr otherwise. These are what
// pictures ship as; SDL2_image's other loaders (XCF, PCX, LBM, TGA, ...) are old and have been
// seen to crash on a few crafted bytes, so the game's loader never hands them anything.
const char* shippedPictureFormat(const void* data, size_t size);

// What any picture may be, whatever the GPU: a side of 32768 and 64 M pixels (256 MB decoded).
constexpr int64_t kMaxImageSide = 32768;
constexpr int64_t kMaxImagePixels = int64_t{64} << 20;
inline bool withinImageLimits(ClaimedSize s) {
  return s.width <= kMaxImageSide && s.height <= kMaxImageSide && s.width * s.height <= kMaxImagePixels;
}

}  // namespace vel
