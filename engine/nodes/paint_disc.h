#pragma once
// The white anti-aliased disc that draw nodes and streak ends sample: round ends come from its
// rim, flat fills from its solid centre.
#include <memory>

#include "engine/base/image.h"

namespace vel {

class Texture;

// Diameter in texels; large enough that the rim stays about a pixel wide at brush sizes.
inline constexpr int kPaintDiscSize = 128;

// White disc, straight alpha falling from 1 to 0 across the rim's last texel.
Image makePaintDisc(int diameter);
// Shared through the texture cache (re-made after the cache was emptied); null without GL.
std::shared_ptr<Texture> paintDiscTexture();

}  // namespace vel
