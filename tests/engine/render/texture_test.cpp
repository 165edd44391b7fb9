#include <gtest/gtest.h>

#include <array>
#include <tuple>
#include <utility>

#include "engine/render/texture.h"
#include "engine/render/texture_atlas.h"
#include "tests/engine/render/gl_test_env.h"

namespace vel {
namespace {

using test::kSize;
constexpr Rect kFull{0, 0, kSize, kSize};

// 64 x 640, clear but for a red block at x 20..44, rows 300..340 (top row first).
Image sparsePicture() {
  Image img = Image::blank(64, 640);
  for (int y = 300; y < 340; ++y)
    for (int x = 20; x < 44; ++x) {
      uint8_t* p = img.at(x, y);
      p[0] = 255, p[3] = 255;
    }
  // Clear texels keep a colour of their own, which must never show.
  for (int y = 0; y < 640; y += 7) img.at(3, y)[1] = 255;
  return img;
}

// The picture drawn as the whole would draw: the block where it is, the margin transparent
// however far the quad reaches into it.
void expectDrawnAsTheWhole(const Texture& texture) {
  const Texture* tex = &texture;
  EXPECT_EQ(tex->pixelWidth(), 64);
  EXPECT_EQ(tex->pixelHeight(), 640);
  EXPECT_EQ(tex->gpuBytes(), size_t{26} * 42 * 4);  // the block and its one-texel clear ring

  Renderer& r = test::renderer();
  // Rows 288..352 of the picture fill the window: the block lands at x 20..44, y-up 12..52.
  const Rect rows{0, 288, 64, 64};
  for (const auto& [name, blend, outside] :
       {std::tuple{"normal", BlendFunc::normal(), std::array<int, 3>{0, 0, 255}},
        std::tuple{"replacing", BlendFunc::opaque(), std::array<int, 3>{0, 0, 0}}}) {
    SCOPED_TRACE(name);
    r.beginFrame({0, 0, 1, 1});
    r.drawQuad(tex, Affine::identity(), kFull, tex->uvRect(rows), premultiply({255, 255, 255}, 1.f), blend);
    r.endFrame();
    const Image window = r.readFramebuffer();
    for (const auto& [x, y] : {std::pair{21, 13}, std::pair{32, 32}, std::pair{42, 50}})
      EXPECT_TRUE(test::nearRgb(test::pixelAt(window, x, y), {255, 0, 0})) << x << "," << y;
    for (const auto& [x, y] : {std::pair{3, 32}, std::pair{17, 32}, std::pair{47, 32}, std::pair{32, 8},
                               std::pair{32, 56}, std::pair{63, 63}})
      EXPECT_TRUE(test::nearRgb(test::pixelAt(window, x, y), outside)) << x << "," << y;
  }

  // Mesh uvs run 0..1 over the picture; the bounds map the content's corners onto the stored part.
  const Rect ub = tex->glUvBounds();
  EXPECT_NEAR(ub.origin.x + 19.f / 64 * ub.size.width, 0.f, 1e-5);
  EXPECT_NEAR(ub.origin.x + 45.f / 64 * ub.size.width, 1.f, 1e-5);
  EXPECT_NEAR(ub.origin.y + 299.f / 640 * ub.size.height, 0.f, 1e-5);
  EXPECT_NEAR(ub.origin.y + 341.f / 640 * ub.size.height, 1.f, 1e-5);
}

// A picture of its own keeps only its content on the GPU and draws exactly as the whole would.
// Both ways in: a copy of the picture, and the picture used up (too large for an atlas page).
TEST(Texture, PictureOfItsOwnIsHeldCroppedAndDrawsAsTheWhole) {
  for (bool usedUp : {false, true}) {
    SCOPED_TRACE(usedUp ? "used up" : "copied");
    const Image picture = sparsePicture();
    auto tex = usedUp ? TextureAtlas::instance().add(sparsePicture(), "sparse") : Texture::fromImage(picture);
    ASSERT_TRUE(tex);
    ASSERT_FALSE(tex->inAtlas());
    expectDrawnAsTheWhole(*tex);
  }
}

// Content that reaches the edges (and opaque pictures) are held whole.
TEST(Texture, ContentReachingTheEdgesIsHeldWhole) {
  Image img = sparsePicture();
  img.at(0, 0)[3] = 255;
  img.at(63, 639)[3] = 255;
  auto tex = Texture::fromImage(img);
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->gpuBytes(), size_t{64} * 640 * 4);
  EXPECT_EQ(tex->glUvBounds(), (Rect{0, 0, 1, 1}));
}

}  // namespace
}  // namespace vel
