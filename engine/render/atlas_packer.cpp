/*
 * Hands out rectangles of a page from a list of free, non-overlapping ones. allocate() cuts the
 * request from the corner of the best-fitting free rectangle and puts the leftovers back;
 * release() returns a rectangle to the list and joins neighbours. Both update the used area and
 * the allocation count, and a count of zero resets the page. No record of handed-out rectangles is
 * kept, so release() relies on getting back exactly what allocate() returned.
 */
#include "engine/render/atlas_packer.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace vel {

AtlasPacker::AtlasPacker(int width, int height) : width_(width), height_(height) {
  // A page without area starts with an empty free list, so each allocation on it returns nothing.
  if (width > 0 && height > 0) free_.push_back({0, 0, width, height});
}

std::optional<PackedRect> AtlasPacker::allocate(int w, int h) {
  if (w <= 0 || h <= 0) return std::nullopt;
  size_t best = free_.size();
  long long bestArea = std::numeric_limits<long long>::max();
  int bestShort = std::numeric_limits<int>::max();
  for (size_t i = 0; i < free_.size(); ++i) {
    const PackedRect& f = free_[i];
    if (f.width < w || f.height < h) continue;
    const long long a = f.area();
    const int shortSide = std::min(f.width - w, f.height - h);
    // Equal areas are decided by the tighter side. For a 20 x 20 request, 20 x 100 beats 40 x 50:
    // both cover 2000, but the smaller leftovers are 0 and 20.
    if (a < bestArea || (a == bestArea && shortSide < bestShort)) {
      best = i;
      bestArea = a;
      bestShort = shortSide;
    }
  }
  if (best == free_.size()) return std::nullopt;

  // Copied, because the erase below would invalidate a reference into the vector.
  const PackedRect f = free_[best];
  free_.erase(free_.begin() + static_cast<std::ptrdiff_t>(best));
  const PackedRect placed{f.x, f.y, w, h};
  const int restW = f.width - w, restH = f.height - h;
  // Split along the shorter leftover, so the larger leftover stays in one piece.
  PackedRect right, below;
  // For 60 x 30 out of 100 x 100 the leftovers are 40 and 70, so the right piece is 40 x 30 and
  // the lower one keeps the full width at 100 x 70.
  if (restW < restH) {
    right = {f.x + w, f.y, restW, h};
    below = {f.x, f.y + h, f.width, restH};
  } else {
    right = {f.x + w, f.y, restW, f.height};
    below = {f.x, f.y + h, w, restH};
  }
  if (right.width > 0 && right.height > 0) free_.push_back(right);
  if (below.width > 0 && below.height > 0) free_.push_back(below);
  used_ += placed.area();
  ++allocations_;
  return placed;
}

void AtlasPacker::release(const PackedRect& r) {
  if (r.width <= 0 || r.height <= 0 || allocations_ == 0) return;
  used_ -= r.area();
  --allocations_;
  if (allocations_ == 0) {
    // Whatever order the pieces merged in, an empty page is one free rectangle again.
    free_.assign(1, {0, 0, width_, height_});
    used_ = 0;
    return;
  }
  free_.push_back(r);
  mergeFree();
}

void AtlasPacker::mergeFree() {
  // Free rectangles never overlap; two that share a whole edge form one rectangle.
  bool merged = true;
  // Starts over after each merge, because the grown rectangle may now share a whole edge with one
  // that was already passed.
  while (merged) {
    merged = false;
    for (size_t i = 0; i < free_.size() && !merged; ++i) {
      for (size_t j = i + 1; j < free_.size(); ++j) {
        PackedRect& a = free_[i];
        const PackedRect& b = free_[j];
        if (a.x == b.x && a.width == b.width && (a.y + a.height == b.y || b.y + b.height == a.y)) {
          a = {a.x, std::min(a.y, b.y), a.width, a.height + b.height};
        } else if (a.y == b.y && a.height == b.height && (a.x + a.width == b.x || b.x + b.width == a.x)) {
          a = {std::min(a.x, b.x), a.y, a.width + b.width, a.height};
        } else {
          continue;
        }
        free_.erase(free_.begin() + static_cast<std::ptrdiff_t>(j));
        merged = true;
        break;
      }
    }
  }
}

}  // namespace vel
