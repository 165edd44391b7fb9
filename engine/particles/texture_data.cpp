#include "engine/particles/texture_data.h"

#include <SDL_image.h>
#include <zlib.h>

#include <array>
#include <cstring>

#include "engine/base/image_header.h"

namespace vel {
namespace {

constexpr size_t kMaxInflated = 64u << 20;  // a particle texture is never this big

constexpr std::array<int8_t, 256> base64Table() {
  std::array<int8_t, 256> t{};
  for (auto& v : t) v = -1;
  const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(abc[i])] = static_cast<int8_t>(i);
  return t;
}

}  // namespace

std::optional<std::string> decodeBase64(std::string_view text) {
  static constexpr auto table = base64Table();
  std::string out;
  out.reserve(text.size() * 3 / 4);
  uint32_t acc = 0;
  int bits = 0, sextets = 0;
  bool padding = false;
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    if (c == '=') {
      padding = true;
      continue;
    }
    if (padding || table[c] < 0) return std::nullopt;  // data after padding, or a foreign character
    acc = (acc << 6) | static_cast<uint32_t>(table[c]);
    bits += 6;
    ++sextets;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xFF));
    }
  }
  if (sextets % 4 == 1) return std::nullopt;  // six bits cannot end a byte
  return out;
}

std::optional<std::string> inflateAuto(std::string_view data) {
  if (data.empty()) return std::nullopt;
  z_stream zs{};
  // 15 window bits + 32: zlib detects a gzip or zlib header by itself.
  if (inflateInit2(&zs, 15 + 32) != Z_OK) return std::nullopt;
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  std::string out;
  std::array<char, 16384> chunk{};
  int rc = Z_OK;
  while (rc == Z_OK) {
    zs.next_out = reinterpret_cast<Bytef*>(chunk.data());
    zs.avail_out = static_cast<uInt>(chunk.size());
    rc = inflate(&zs, Z_NO_FLUSH);
    out.append(chunk.data(), chunk.size() - zs.avail_out);
    if (out.size() > kMaxInflated) rc = Z_MEM_ERROR;
    // No progress with input left means the stream is cut short.
    if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) rc = Z_BUF_ERROR;
  }
  inflateEnd(&zs);
  if (rc != Z_STREAM_END) return std::nullopt;
  return out;
}

std::optional<Image> decodeImageBytes(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  // A few embedded bytes may claim billions of pixels; they are refused before any decoder allocates.
  if (auto claimed = claimedImageSize(bytes.data(), bytes.size()); claimed && !withinImageLimits(*claimed))
    return std::nullopt;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return std::nullopt;
  SDL_Surface* loaded = IMG_Load_RW(rw, 1);
  if (!loaded) return std::nullopt;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return std::nullopt;
  if (rgba->w <= 0 || rgba->h <= 0) {  // some loaders hand back an empty surface
    SDL_FreeSurface(rgba);
    return std::nullopt;
  }
  Image img = Image::blank(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  const auto* src = static_cast<const uint8_t*>(rgba->pixels);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(img.at(0, y), src + static_cast<size_t>(y) * rgba->pitch, static_cast<size_t>(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return img;
}

EmbeddedTexture decodeEmbeddedTexture(std::string_view base64Text) {
  auto packed = decodeBase64(base64Text);
  if (!packed) return {std::nullopt, "embedded texture is not valid base64"};
  auto raw = inflateAuto(*packed);
  if (!raw) return {std::nullopt, "embedded texture is not complete gzip or zlib data"};
  auto img = decodeImageBytes(*raw);
  if (!img) return {std::nullopt, "embedded texture is not a readable picture"};
  return {std::move(img), {}};
}

}  // namespace vel
