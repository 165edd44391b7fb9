#pragma once
// Picture files <-> vel::Image through SDL2_image. Thread-safe (no GL), so PNG encoding can run on
// a worker thread.
#include <cstddef>
#include <optional>
#include <string>

#include "engine/base/image.h"

namespace vel {

// A picture file beyond this is refused unread.
constexpr size_t kMaxImageFileBytes = size_t{256} << 20;

// PNG, JPEG, GIF and BMP (what pictures ship as; other formats are refused unread); straight
// alpha, top row first. A picture whose
// header claims more than kMaxImageSide per side or kMaxImagePixels in all is refused before it
// is decoded. On failure `reason` (when given) says why, for the caller's one warning: "claims
// 100000 x 100000 pixels, ...", "cannot be decoded".
std::optional<Image> loadImageFile(const std::string& path, std::string* reason = nullptr);
std::optional<Image> decodeImage(const void* data, size_t size, std::string* reason = nullptr);
// PNG bytes of the picture; nullopt for an empty or inconsistent picture.
std::optional<std::string> encodePng(const Image& image);
// Encodes in memory and writes through a temporary file renamed over `path` (Files::writeAtomically):
// readers never see a half-written picture, and a failed write (a full disk) leaves nothing at
// `path` and says why in `reason`. Logs nothing; the caller owns the one warning.
bool savePngFile(const Image& image, const std::string& path, std::string* reason = nullptr);

void premultiplyAlpha(Image& image);
void unpremultiplyAlpha(Image& image);
void flipRows(Image& image);

}  // namespace vel
