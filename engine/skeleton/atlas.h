#pragma once
// Text texture atlas (pages of packed regions) as written by common 2D texture packers:
// the classic form (xy/size/orig/offset) and the newer bounds/offsets form.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/geometry.h"

namespace vel {

enum class AtlasFilter { Nearest, Linear, MipMap };

struct AtlasPage {
  std::string name;  // picture file name
  int width = 0, height = 0;
  std::string format;
  AtlasFilter minFilter = AtlasFilter::Linear, magFilter = AtlasFilter::Linear;
  bool repeatX = false, repeatY = false;
  bool pma = false;  // page pixels are premultiplied already
};

struct AtlasRegion {
  std::string name;
  int page = 0;
  int index = -1;
  // Packed rectangle on the page in pixels, top-left origin; width/height are the
  // unrotated size, so a region turned by 90 or 270 occupies height x width on the page.
  int x = 0, y = 0, width = 0, height = 0;
  int degrees = 0;  // 0, 90, 180 or 270
  // Whitespace stripped by the packer: offset of the packed rectangle from the original
  // picture's bottom-left corner, and the original size.
  float offsetX = 0, offsetY = 0;
  int originalWidth = 0, originalHeight = 0;
  // Page coordinates of the packed rectangle's corners (v = 0 is the page's top row).
  float u = 0, v = 0, u2 = 0, v2 = 0;

  // Page uv of a point of the packed rectangle, in unrotated pixels from its top-left corner.
  Vec2 uvOfPacked(float px, float py, const AtlasPage& pg) const;
  // Page uv of a point given in 0..1 over the original picture (s to the right, t down).
  Vec2 uvOfOriginal(float s, float t, const AtlasPage& pg) const;
};

class Atlas {
 public:
  // Parses atlas text; nullopt (and a warning naming `name`) when it is malformed.
  static std::optional<Atlas> parse(std::string_view text, std::string_view name = "atlas");

  const std::vector<AtlasPage>& pages() const { return pages_; }
  const std::vector<AtlasRegion>& regions() const { return regions_; }
  // First region with that name (and that index, unless index is -1); -1 when absent.
  int findRegion(std::string_view name, int index = -1) const;
  // For pages whose size the file leaves out: recomputes the uvs of their regions.
  void setPageSize(int page, int width, int height);

 private:
  void computeUvs(AtlasRegion& r) const;
  std::vector<AtlasPage> pages_;
  std::vector<AtlasRegion> regions_;
};

}  // namespace vel
