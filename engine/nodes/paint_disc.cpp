/*
 * Draws a white disc whose rim alpha comes from each texel centre's distance to the middle, and
 * shares one such texture through the texture cache under a fixed key.
 */
#include "engine/nodes/paint_disc.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"

namespace vel {

Image makePaintDisc(int diameter) {
  Image img = Image::blank(diameter, diameter);
  const float r = diameter * 0.5f;
  for (int y = 0; y < diameter; ++y) {
    for (int x = 0; x < diameter; ++x) {
      const float dx = x + 0.5f - r, dy = y + 0.5f - r;
      // For diameter 128 the texel at (127, 64) lies about 63.5 from the centre, giving coverage
      // near 0.5 and alpha 127.
      const float coverage = std::clamp(r - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
      uint8_t* p = img.at(x, y);
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(coverage * 255.f + 0.5f);
    }
  }
  return img;
}

std::shared_ptr<Texture> paintDiscTexture() {
  static const std::string kKey = "nodes:paint-disc";
  TextureCache& cache = TextureCache::instance();
  if (auto t = cache.find(kKey)) return t;
  return cache.addImage(makePaintDisc(kPaintDiscSize), kKey);
}

}  // namespace vel
