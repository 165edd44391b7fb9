#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/render/texture.h"
#include "tests/engine/render/gl_test_env.h"

namespace vel {
namespace {

using test::kSize;
constexpr Rect kFull{0, 0, kSize, kSize};

struct ColorCase {
  const char* name;
  std::array<uint8_t, 4> texel;  // straight
  Color3B tint;
  float opacity;
  BlendFunc blend;
  Color4F clear;
  std::array<int, 3> expected;
};

TEST(Renderer, TintOpacityAndBlendGiveExpectedColour) {
  const ColorCase cases[] = {
      {"tint", {255, 255, 255, 255}, {255, 128, 0}, 1.f, BlendFunc::normal(), {0, 0, 0, 1}, {255, 128, 0}},
      {"opacity over blue", {255, 255, 255, 255}, {255, 255, 255}, .5f, BlendFunc::normal(), {0, 0, 1, 1},
       {128, 128, 255}},
      // The texture is premultiplied on upload: a half-transparent red texel adds half red.
      {"texel alpha", {255, 0, 0, 128}, {255, 255, 255}, 1.f, BlendFunc::normal(), {0, 0, 0, 1}, {128, 0, 0}},
      {"tint times texel", {255, 128, 255, 255}, {0, 255, 128}, 1.f, BlendFunc::normal(), {0, 0, 0, 1},
       {0, 128, 128}},
      {"additive", {255, 255, 255, 255}, {0, 128, 0}, 1.f, BlendFunc::additive(), {.5f, 0, 0, 1}, {128, 128, 0}},
      // A particle file's GL_SRC_ALPHA / GL_ONE on premultiplied data must not apply alpha twice.
      {"straight src-alpha one", {255, 255, 255, 255}, {255, 255, 255}, .5f, BlendFunc::fromStraightGL(0x0302, 1),
       {0, 0, .5f, 1}, {128, 128, 255}},
      {"straight src-alpha over", {255, 255, 255, 255}, {255, 255, 255}, .5f,
       BlendFunc::fromStraightGL(0x0302, 0x0303), {0, 0, 0, 1}, {128, 128, 128}},
  };
  Renderer& r = test::renderer();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto tex = Texture::fromImage(test::solidImage(2, 2, c.texel));
    ASSERT_TRUE(tex);
    r.beginFrame(c.clear);
    r.drawQuad(tex.get(), Affine::identity(), kFull, tex->uvRect(), premultiply(c.tint, c.opacity), c.blend);
    r.endFrame();
    EXPECT_TRUE(test::nearRgb(test::pixelAt(r.readFramebuffer(), 32, 32), c.expected));
  }
}

// The start-up warm-up leaves no trace: the next frame shows its own clear and quad only, and its
// figures count that frame's draws alone.
TEST(Renderer, WarmUpLeavesNoTraceInTheNextFrame) {
  Renderer& r = test::renderer();
  r.warmUp();
  auto tex = Texture::fromImage(test::solidImage(2, 2, {255, 0, 0, 255}));
  ASSERT_TRUE(tex);
  r.beginFrame({0, 0, 1, 1});
  r.drawQuad(tex.get(), Affine::identity(), Rect{0, 0, kSize / 2, kSize}, tex->uvRect(),
             premultiply({255, 255, 255}, 1.f));
  r.endFrame();
  EXPECT_EQ(r.lastFrameStats().drawCalls, 1);
  EXPECT_EQ(r.lastFrameStats().quads, 1);
  const Image window = r.readFramebuffer();
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{4, 4}, std::pair{kSize / 4, kSize / 2}})
    EXPECT_TRUE(test::nearRgb(test::pixelAt(window, x, y), {255, 0, 0})) << x << "," << y;
  for (const auto& [x, y] : {std::pair{kSize - 1, 0}, std::pair{kSize * 3 / 4, kSize / 2}})
    EXPECT_TRUE(test::nearRgb(test::pixelAt(window, x, y), {0, 0, 255})) << x << "," << y;
}

TEST(Renderer, PlacesGeometryInYUpPixels) {
  Renderer& r = test::renderer();
  r.beginFrame({0, 0, 0, 1});
  // A 16 x 16 red quad moved to (8, 8): bottom-left of the window.
  r.drawQuad(nullptr, Affine::translation(8, 8), {0, 0, 16, 16}, {0, 0, 1, 1}, {1, 0, 0, 1});
  // Two green triangles over the top band, given in local space and moved up by the transform.
  std::vector<Vertex> band = {{0, 0, 0, 0, packColor({0, 1, 0, 1})},  {64, 0, 0, 0, packColor({0, 1, 0, 1})},
                              {0, 8, 0, 0, packColor({0, 1, 0, 1})},  {64, 8, 0, 0, packColor({0, 1, 0, 1})}};
  const uint16_t idx[] = {0, 1, 2, 2, 1, 3};
  r.drawTriangles(nullptr, band, idx, Affine::translation(0, 56));
  r.endFrame();
  Image img = r.readFramebuffer();
  EXPECT_TRUE(test::nearRgb(test::pixelAt(img, 12, 12), {255, 0, 0}));
  EXPECT_TRUE(test::nearRgb(test::pixelAt(img, 30, 30), {0, 0, 0}));
  EXPECT_TRUE(test::nearRgb(test::pixelAt(img, 12, 60), {0, 255, 0}));
  EXPECT_TRUE(test::nearRgb(test::pixelAt(img, 12, 50), {0, 0, 0}));
  EXPECT_EQ(r.lastFrameStats().drawCalls, 1);  // untextured quads and triangles share the white texture
}

TEST(Renderer, BatchesConsecutiveDrawsWithTheSameState) {
  auto a = Texture::fromImage(test::solidImage(1, 1, {255, 0, 0, 255}));
  auto b = Texture::fromImage(test::solidImage(1, 1, {0, 255, 0, 255}));
  ASSERT_TRUE(a && b);
  struct Draw {
    const Texture* tex;
    BlendFunc blend;
  };
  struct Case {
    const char* name;
    std::vector<Draw> pattern;
    int repeat;
    int drawCalls;
  };
  const BlendFunc n = BlendFunc::normal(), add = BlendFunc::additive();
  const Case cases[] = {
      {"one texture", {{a.get(), n}}, 2000, 1},
      {"alternating textures", {{a.get(), n}, {b.get(), n}}, 50, 100},
      {"runs of textures", {{a.get(), n}, {a.get(), n}, {b.get(), n}, {b.get(), n}}, 1, 2},
      {"blend change splits", {{a.get(), n}, {a.get(), add}, {a.get(), n}}, 1, 3},
      // 16-bit indices: one draw call holds at most 16384 quads.
      {"vertex buffer full", {{a.get(), n}}, 20000, 2},
  };
  Renderer& r = test::renderer();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    r.beginFrame({0, 0, 0, 1});
    for (int i = 0; i < c.repeat; ++i)
      for (const auto& d : c.pattern)
        r.drawQuad(d.tex, Affine::translation(static_cast<float>(i % kSize), 0), {0, 0, 1, 1}, {0, 0, 1, 1},
                   {1, 1, 1, 1}, d.blend);
    r.endFrame();
    EXPECT_EQ(r.lastFrameStats().drawCalls, c.drawCalls);
    EXPECT_EQ(r.lastFrameStats().quads, c.repeat * static_cast<int>(c.pattern.size()));
  }
}

TEST(Renderer, FullBatchStillDrawsEveryQuad) {
  Renderer& r = test::renderer();
  r.beginFrame({0, 0, 0, 1});
  // 16384 invisible quads fill the first batch; the red one must land in the second.
  for (int i = 0; i < Renderer::kMaxVertices / 4; ++i) r.drawQuad(nullptr, Affine::identity(), {0, 0, 1, 1}, {}, {0, 0, 0, 0});
  r.drawQuad(nullptr, Affine::identity(), kFull, {}, {1, 0, 0, 1});
  r.endFrame();
  EXPECT_EQ(r.lastFrameStats().drawCalls, 2);
  EXPECT_TRUE(test::nearRgb(test::pixelAt(r.readFramebuffer(), 40, 40), {255, 0, 0}));
}

TEST(Renderer, QuadAfterADenseMeshStartsANewBatchWhenTheIndicesAreFull) {
  // Few vertices, every index slot used: the quad's six indices do not fit behind them.
  const uint32_t clear = packColor({0, 0, 0, 0});
  std::vector<Vertex> mesh = {{0, 0, 0, 0, clear}, {1, 0, 0, 0, clear}, {0, 1, 0, 0, clear}};
  std::vector<uint16_t> idx(Renderer::kMaxIndices);
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<uint16_t>(i % 3);
  Renderer& r = test::renderer();
  r.beginFrame({0, 0, 0, 1});
  r.drawTriangles(nullptr, mesh, idx);
  r.drawQuad(nullptr, Affine::identity(), kFull, {}, {0, 1, 0, 1});
  r.endFrame();
  EXPECT_EQ(r.lastFrameStats().drawCalls, 2);
  EXPECT_TRUE(test::nearRgb(test::pixelAt(r.readFramebuffer(), 40, 40), {0, 255, 0}));
}

TEST(Renderer, TextureReleasedBeforeFlushIsStillDrawn) {
  Renderer& r = test::renderer();
  r.beginFrame({0, 0, 0, 1});
  {
    auto tex = Texture::fromImage(test::solidImage(1, 1, {0, 0, 255, 255}));
    r.drawQuad(tex.get(), Affine::identity(), kFull, tex->uvRect(), {1, 1, 1, 1});
  }
  r.endFrame();
  EXPECT_TRUE(test::nearRgb(test::pixelAt(r.readFramebuffer(), 32, 32), {0, 0, 255}));
}

}  // namespace
}  // namespace vel
