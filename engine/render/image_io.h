#pragma once
// Picture files <-> vel::Image through SDL2_image. Thread-safe (no GL), so PNG encoding can run on
// a worker thread.
#include <cstddef>
#include <optional>
#include <string>

#include "engine/base/image.h"

namespace vel {

// PNG, JPEG and whatever else SDL2_image decodes; straight alpha, top row first.
std::optional<Image> loadImageFile(const std::string& path);
std::optional<Image> decodeImage(const void* data, size_t size);
bool savePngFile(const Image& image, const std::string& path);

void premultiplyAlpha(Image& image);
void unpremultiplyAlpha(Image& image);
void flipRows(Image& image);

}  // namespace vel
