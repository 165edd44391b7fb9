#pragma once
// What the decoded and generated pictures kept at one time may take. A loader asks before it
// keeps a picture: while the pictures already kept leave room it is kept as it is; beyond that
// it is kept scaled down, keeping its shape (one warning per run), so hostile or careless files
// (a few 8192 x 8192 pictures, a manifest asking that size for every name) cannot take the
// machine's memory.
#include <cstddef>
#include <string_view>

#include "engine/base/image.h"

namespace vel {

class PictureBudget {
 public:
  // Several times what the largest scene keeps.
  static constexpr size_t kDefaultBytes = size_t{256} << 20;
  // However full the budget, a picture may keep this much, so something still shows.
  static constexpr size_t kSmallestBytes = size_t{64} << 10;

  static PictureBudget& instance();

  void setLimit(size_t bytes) { limit_ = bytes; }
  size_t limit() const { return limit_; }

  struct Fit {
    int width = 0, height = 0;
    bool scaled = false;
  };
  // The size a width x height picture may be kept at when `inUse` bytes are kept already
  // (4 bytes a pixel). Warns once when it first has to scale.
  Fit fit(std::string_view name, int width, int height, size_t inUse) const;
  // `image` itself when it fits, else a copy scaled down (an average of the pixels it covers).
  Image keep(std::string_view name, Image image, size_t inUse) const;

  static size_t bytesOf(int width, int height) {
    return width > 0 && height > 0 ? static_cast<size_t>(width) * static_cast<size_t>(height) * 4 : 0;
  }
  static Image scaled(const Image& image, int width, int height);

 private:
  size_t limit_ = kDefaultBytes;
};

}  // namespace vel
