/*
 * Turns raw GL blend numbers into a BlendFunc: 0x0302 with 1 becomes additive(), while 0x0308 is
 * out of range and gives normal().
 */
#include "engine/render/render_types.h"

namespace vel {

bool isValidBlendFactor(int e) { return e == 0 || e == 1 || (e >= 0x0300 && e <= 0x0307); }

BlendFunc BlendFunc::fromStraightGL(int src, int dst) {
  if (!isValidBlendFactor(src) || !isValidBlendFactor(dst)) return normal();
  auto s = static_cast<BlendFactor>(src);
  auto d = static_cast<BlendFactor>(dst);
  if (s == BlendFactor::SrcAlpha) s = BlendFactor::One;
  return {s, d};
}

}  // namespace vel
