#include "engine/base/picture_budget.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/log.h"

namespace vel {

PictureBudget& PictureBudget::instance() {
  static PictureBudget budget;
  return budget;
}

PictureBudget::Fit PictureBudget::fit(std::string_view name, int width, int height, size_t inUse) const {
  const size_t want = bytesOf(width, height);
  const size_t room = std::max(inUse < limit_ ? limit_ - inUse : size_t{0}, kSmallestBytes);
  if (want <= room) return {width, height, false};
  const double k = std::sqrt(static_cast<double>(room) / static_cast<double>(want));
  Fit f{std::max(1, static_cast<int>(width * k)), std::max(1, static_cast<int>(height * k)), true};
  log::warnOnce("picture-budget",
                log::format("pictures: %.*s (%d x %d) and later ones are kept scaled down; decoded and generated "
                            "pictures may take %zu MB together",
                            static_cast<int>(name.size()), name.data(), width, height, limit_ >> 20));
  return f;
}

Image PictureBudget::keep(std::string_view name, Image image, size_t inUse) const {
  const Fit f = fit(name, image.width, image.height, inUse);
  if (!f.scaled) return image;
  return scaled(image, f.width, f.height);
}

Image PictureBudget::scaled(const Image& src, int width, int height) {
  Image out = Image::blank(width, height);
  if (src.empty() || src.pixels.size() < bytesOf(src.width, src.height)) return out;
  // Each output pixel averages the block of source pixels it covers (at least one).
  for (int y = 0; y < height; ++y) {
    const int y0 = static_cast<int>(static_cast<long long>(y) * src.height / height);
    const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long long>(y + 1) * src.height / height));
    for (int x = 0; x < width; ++x) {
      const int x0 = static_cast<int>(static_cast<long long>(x) * src.width / width);
      const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<long long>(x + 1) * src.width / width));
      // Colour weighted by alpha, so transparent pixels do not darken the edges.
      uint64_t r = 0, g = 0, b = 0, a = 0;
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx) {
          const uint8_t* p = src.at(sx, sy);
          r += uint64_t{p[0]} * p[3];
          g += uint64_t{p[1]} * p[3];
          b += uint64_t{p[2]} * p[3];
          a += p[3];
        }
      const uint64_t n = static_cast<uint64_t>(y1 - y0) * static_cast<uint64_t>(x1 - x0);
      uint8_t* o = out.at(x, y);
      if (a > 0) {
        o[0] = static_cast<uint8_t>((r + a / 2) / a);
        o[1] = static_cast<uint8_t>((g + a / 2) / a);
        o[2] = static_cast<uint8_t>((b + a / 2) / a);
      }
      o[3] = static_cast<uint8_t>((a + n / 2) / n);
    }
  }
  return out;
}

}  // namespace vel
