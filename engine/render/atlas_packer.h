#pragma once
// Rectangle packing for one atlas page: guillotine splits of a free list, best-area fit.
// Released rectangles go back on the free list and merge with free neighbours that share a whole
// edge, so a scene's pictures leaving give their space to the next scene's; an emptied page is
// whole again. No GL here.
#include <optional>
#include <vector>

namespace vel {

struct PackedRect {
  int x = 0, y = 0, width = 0, height = 0;
  constexpr bool operator==(const PackedRect&) const = default;
  long long area() const { return static_cast<long long>(width) * height; }
};

class AtlasPacker {
 public:
  AtlasPacker(int width, int height);

  // A free rectangle of exactly w x h, or nothing when none is left that large.
  std::optional<PackedRect> allocate(int w, int h);
  // Gives back what allocate() handed out (each rectangle once).
  void release(const PackedRect& r);

  int width() const { return width_; }
  int height() const { return height_; }
  long long usedArea() const { return used_; }
  bool empty() const { return allocations_ == 0; }
  const std::vector<PackedRect>& freeRects() const { return free_; }

 private:
  void mergeFree();

  int width_, height_;
  std::vector<PackedRect> free_;
  long long used_ = 0;
  int allocations_ = 0;
};

}  // namespace vel
