#pragma once
// Decoding of textures embedded in particle descriptions: base64 text of gzip or zlib data
// that holds an encoded picture (PNG, or anything else SDL2_image reads).
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/image.h"

namespace vel {

// Whitespace is skipped; any other character outside the alphabet, or a dangling final
// character, fails.
std::optional<std::string> decodeBase64(std::string_view text);

// Inflates gzip or zlib data (told apart by their headers); fails unless the stream is complete.
std::optional<std::string> inflateAuto(std::string_view data);

// Decodes encoded picture bytes into RGBA8, straight alpha.
std::optional<Image> decodeImageBytes(std::string_view bytes);

struct EmbeddedTexture {
  std::optional<Image> image;
  std::string error;
};
EmbeddedTexture decodeEmbeddedTexture(std::string_view base64Text);

}  // namespace vel
