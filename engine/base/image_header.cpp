#include "engine/base/image_header.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace vel {
namespace {

struct Bytes {
  const unsigned char* p;
  size_t n;

  bool has(size_t at, size_t len) const { return at <= n && len <= n - at; }
  bool starts(size_t at, std::string_view s) const {
    return has(at, s.size()) && std::memcmp(p + at, s.data(), s.size()) == 0;
  }
  int64_t be16(size_t at) const { return (int64_t{p[at]} << 8) | p[at + 1]; }
  int64_t le16(size_t at) const { return (int64_t{p[at + 1]} << 8) | p[at]; }
  int64_t be32(size_t at) const { return (be16(at) << 16) | be16(at + 2); }
  int64_t le32(size_t at) const { return (le16(at + 2) << 16) | le16(at); }
  int64_t le24(size_t at) const { return (int64_t{p[at + 2]} << 16) | (int64_t{p[at + 1]} << 8) | p[at]; }
};

std::optional<ClaimedSize> png(const Bytes& b) {
  if (!b.starts(0, "\x89PNG\r\n\x1a\n") || !b.starts(12, "IHDR") || !b.has(16, 8)) return std::nullopt;
  return ClaimedSize{b.be32(16), b.be32(20)};
}

std::optional<ClaimedSize> jpeg(const Bytes& b) {
  if (!b.starts(0, "\xFF\xD8")) return std::nullopt;
  size_t at = 2;
  while (b.has(at, 4)) {
    if (b.p[at] != 0xFF) return std::nullopt;
    const unsigned char marker = b.p[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
      at += 2;
      continue;
    }
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (!b.has(at + 5, 4)) return std::nullopt;
      return ClaimedSize{b.be16(at + 7), b.be16(at + 5)};
    }
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // no frame header before the data
    at += 2 + static_cast<size_t>(b.be16(at + 2));
  }
  return std::nullopt;
}

// The logical screen and every frame: a decoder that fails on one frame goes on to the next,
// and a few bytes of frame descriptor can ask for a frame far larger than the screen.
std::optional<ClaimedSize> gif(const Bytes& b) {
  if (!(b.starts(0, "GIF87a") || b.starts(0, "GIF89a")) || !b.has(6, 4)) return std::nullopt;
  ClaimedSize claim{b.le16(6), b.le16(8)};
  if (!b.has(10, 1)) return claim;
  auto colourTable = [&b](size_t flagsAt) { return (b.p[flagsAt] & 0x80) ? size_t{3} << ((b.p[flagsAt] & 7) + 1) : 0; };
  // Sub-blocks up to and past the empty one.
  auto skipBlocks = [&b](size_t at) {
    while (b.has(at, 1) && b.p[at] != 0) at += 1 + size_t{b.p[at]};
    return at + 1;
  };
  size_t at = 13 + colourTable(10);
  while (b.has(at, 1)) {
    const unsigned char block = b.p[at];
    if (block == 0x3B) break;  // the trailer
    if (block == 0x2C) {       // image descriptor: left, top, width, height, flags
      if (!b.has(at + 1, 9)) break;
      claim.width = std::max(claim.width, b.le16(at + 5));
      claim.height = std::max(claim.height, b.le16(at + 7));
      at = skipBlocks(at + 10 + colourTable(at + 9) + 1);  // past the LZW code size and the data
    } else if (block == 0x21) {  // an extension: its label, then sub-blocks
      at = skipBlocks(at + 2);
    } else {
      ++at;  // decoders step over stray bytes between blocks
    }
  }
  return claim;
}

std::optional<ClaimedSize> bmp(const Bytes& b) {
  if (!b.starts(0, "BM") || !b.has(14, 4)) return std::nullopt;
  const int64_t header = b.le32(14);
  if (header == 12 && b.has(18, 4)) return ClaimedSize{b.le16(18), b.le16(20)};
  if (!b.has(18, 8)) return std::nullopt;
  auto s32 = [](int64_t v) { return v >= (int64_t{1} << 31) ? v - (int64_t{1} << 32) : v; };
  const int64_t w = s32(b.le32(18)), h = s32(b.le32(22));  // a negative height is top-down
  return ClaimedSize{w < 0 ? -w : w, h < 0 ? -h : h};
}

// P1 to P6: magic, then width and height as decimal words, with '#' comments between.
std::optional<ClaimedSize> pnm(const Bytes& b) {
  if (!b.has(0, 2) || b.p[0] != 'P' || b.p[1] < '1' || b.p[1] > '6') return std::nullopt;
  size_t at = 2;
  int64_t v[2] = {0, 0};
  for (int64_t& value : v) {
    while (at < b.n) {
      const unsigned char c = b.p[at];
      if (c == '#') {
        while (at < b.n && b.p[at] != '\n' && b.p[at] != '\r') ++at;
      } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
        ++at;
      } else {
        break;
      }
    }
    if (at >= b.n || b.p[at] < '0' || b.p[at] > '9') return std::nullopt;
    while (at < b.n && b.p[at] >= '0' && b.p[at] <= '9') {
      value = value * 10 + (b.p[at++] - '0');
      if (value > (int64_t{1} << 40)) value = int64_t{1} << 40;  // plenty to refuse, no overflow
    }
  }
  return ClaimedSize{v[0], v[1]};
}

std::optional<ClaimedSize> qoi(const Bytes& b) {
  if (!b.starts(0, "qoif") || !b.has(4, 8)) return std::nullopt;
  return ClaimedSize{b.be32(4), b.be32(8)};
}

std::optional<ClaimedSize> webp(const Bytes& b) {
  if (!b.starts(0, "RIFF") || !b.starts(8, "WEBP")) return std::nullopt;
  if (b.starts(12, "VP8X") && b.has(24, 6)) return ClaimedSize{b.le24(24) + 1, b.le24(27) + 1};
  if (b.starts(12, "VP8L") && b.has(21, 4)) {
    const int64_t bits = b.le32(21);
    return ClaimedSize{(bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1};
  }
  if (b.starts(12, "VP8 ") && b.has(26, 4)) return ClaimedSize{b.le16(26) & 0x3FFF, b.le16(28) & 0x3FFF};
  return std::nullopt;
}

std::optional<ClaimedSize> pcx(const Bytes& b) {
  if (!b.has(0, 12) || b.p[0] != 0x0A || b.p[1] > 5 || b.p[2] > 1) return std::nullopt;
  const int64_t w = b.le16(8) - b.le16(4) + 1, h = b.le16(10) - b.le16(6) + 1;
  return ClaimedSize{w < 0 ? 0 : w, h < 0 ? 0 : h};
}

std::optional<ClaimedSize> xcf(const Bytes& b) {
  if (!b.starts(0, "gimp xcf ")) return std::nullopt;
  const void* nul = b.n > 9 ? std::memchr(b.p + 9, 0, b.n - 9) : nullptr;
  if (!nul) return std::nullopt;
  const size_t at = static_cast<size_t>(static_cast<const unsigned char*>(nul) - b.p) + 1;
  if (!b.has(at, 8)) return std::nullopt;
  return ClaimedSize{b.be32(at), b.be32(at + 4)};
}

std::optional<ClaimedSize> iff(const Bytes& b) {
  if (!b.starts(0, "FORM") || !(b.starts(8, "ILBM") || b.starts(8, "PBM ")) || !b.starts(12, "BMHD") || !b.has(20, 4))
    return std::nullopt;
  return ClaimedSize{b.be16(20), b.be16(22)};
}

}  // namespace

const char* shippedPictureFormat(const void* data, size_t size) {
  if (!data) return nullptr;
  const Bytes b{static_cast<const unsigned char*>(data), size};
  if (b.starts(0, "\x89PNG\r\n\x1a\n")) return "PNG";
  if (b.starts(0, "\xFF\xD8\xFF")) return "JPG";
  if (b.starts(0, "GIF87a") || b.starts(0, "GIF89a")) return "GIF";
  if (b.starts(0, "BM")) return "BMP";
  return nullptr;
}

std::optional<ClaimedSize> claimedImageSize(const void* data, size_t size) {
  if (!data) return std::nullopt;
  const Bytes b{static_cast<const unsigned char*>(data), size};
  for (auto probe : {png, jpeg, gif, bmp, pnm, qoi, webp, pcx, xcf, iff})
    if (auto s = probe(b)) return s;
  return std::nullopt;
}

}  // namespace vel
