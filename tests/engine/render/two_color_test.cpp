// Two-colour tinted triangles: drawn colour, batching beside plain draws, stencil content.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/render/texture.h"
#include "tests/engine/render/gl_test_env.h"

namespace vel {
namespace {

using test::kSize;
constexpr uint16_t kQuad[6] = {0, 1, 2, 2, 1, 3};

// A quad over x0..x1 (full height) with premultiplied light colour `light` and dark rgb `dark`
// premultiplied by the light alpha, as the renderer takes them.
std::array<TwoColorVertex, 4> quad(float x0, float x1, Color4F light, Color3B dark) {
  const uint32_t l = packColor(light);
  const uint32_t d = packColor({dark.r / 255.f * light.a, dark.g / 255.f * light.a, dark.b / 255.f * light.a, 1});
  return {{{x0, 0, 0, 0, l, d}, {x1, 0, 1, 0, l, d}, {x0, kSize, 0, 1, l, d}, {x1, kSize, 1, 1, l, d}}};
}

TEST(TwoColor, TexelColourRunsFromDarkAtBlackToLightAtWhite) {
  struct Case {
    const char* name;
    std::array<uint8_t, 4> texel;  // straight
    Color3B light;
    float alpha;  // light alpha
    Color3B dark;
    BlendFunc blend;
    Color4F clear;
    std::array<int, 3> expected;
  };
  const Case cases[] = {
      {"white texel takes the light colour", {255, 255, 255, 255}, {64, 128, 255}, 1, {255, 0, 255},
       BlendFunc::normal(), {0, 0, 0, 1}, {64, 128, 255}},
      {"black texel takes the dark colour", {0, 0, 0, 255}, {64, 128, 255}, 1, {32, 192, 128}, BlendFunc::normal(),
       {0, 0, 0, 1}, {32, 192, 128}},
      // s = 128/255: L * s + D * (1 - s) per channel.
      {"grey texel halfway", {128, 128, 128, 255}, {0, 0, 255}, 1, {255, 0, 0}, BlendFunc::normal(), {0, 0, 0, 1},
       {127, 0, 128}},
      {"each channel on its own", {255, 0, 0, 255}, {64, 128, 255}, 1, {32, 192, 128}, BlendFunc::normal(),
       {0, 0, 0, 1}, {64, 192, 128}},
      // The dark share scales with the texel's alpha: half green over blue, not full green.
      {"texel alpha", {0, 0, 0, 128}, {255, 255, 255}, 1, {0, 255, 0}, BlendFunc::normal(), {0, 0, 1, 1},
       {0, 128, 127}},
      {"light alpha fades the dark colour too", {0, 0, 0, 255}, {255, 255, 255}, .5f, {255, 0, 0},
       BlendFunc::normal(), {0, 0, 1, 1}, {128, 0, 127}},
      {"additive", {0, 0, 0, 255}, {255, 255, 255}, 1, {255, 0, 0}, BlendFunc::additive(), {0, 0, .5f, 1},
       {255, 0, 128}},
      {"black dark colour is the plain tint", {128, 255, 0, 255}, {255, 128, 255}, 1, {0, 0, 0},
       BlendFunc::normal(), {0, 0, 0, 1}, {128, 128, 0}},
  };
  Renderer& r = test::renderer();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto tex = Texture::fromImage(test::solidImage(2, 2, c.texel));
    ASSERT_TRUE(tex);
    const auto q = quad(0, kSize, premultiply(c.light, c.alpha), c.dark);
    r.beginFrame(c.clear);
    r.drawTwoColorTriangles(tex.get(), q, kQuad, Affine::identity(), c.blend);
    r.endFrame();
    EXPECT_TRUE(test::nearRgb(test::pixelAt(r.readFramebuffer(), 32, 32), c.expected));
    EXPECT_EQ(r.lastFrameStats().twoColorDrawCalls, 1);
  }
}

TEST(TwoColor, BatchesWithItsOwnKindAndLeavesPlainDrawsAsTheyWere) {
  Renderer& r = test::renderer();
  // Two black-texel bands: plain draws leave them black, two-colour ones show their dark colour.
  auto black = Texture::fromImage(test::solidImage(1, 1, {0, 0, 0, 255}));
  ASSERT_TRUE(black);
  const Color4F white{1, 1, 1, 1};
  const auto left = quad(0, 16, white, {255, 0, 0}), right = quad(48, 64, white, {0, 0, 255});
  const std::vector<Vertex> mid = {{16, 0, 0, 0, packColor({0, 1, 0, 1})},
                                   {48, 0, 0, 0, packColor({0, 1, 0, 1})},
                                   {16, kSize, 0, 0, packColor({0, 1, 0, 1})},
                                   {48, kSize, 0, 0, packColor({0, 1, 0, 1})}};
  struct Case {
    const char* name;
    bool twoColorSides, plainMiddle;
    int drawCalls, twoColorDrawCalls;
  };
  const Case cases[] = {
      {"two-colour, plain, two-colour", true, true, 3, 2},
      {"two-colour side by side", true, false, 1, 1},
      {"plain only", false, true, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    r.beginFrame({0, 0, 0, 1});
    if (c.twoColorSides) r.drawTwoColorTriangles(black.get(), left, kQuad);
    if (c.plainMiddle) r.drawTriangles(nullptr, mid, kQuad);
    if (c.twoColorSides) r.drawTwoColorTriangles(black.get(), right, kQuad);
    r.endFrame();
    const Image img = r.readFramebuffer();
    EXPECT_EQ(r.lastFrameStats().drawCalls, c.drawCalls);
    EXPECT_EQ(r.lastFrameStats().twoColorDrawCalls, c.twoColorDrawCalls);
    EXPECT_EQ(r.lastFrameStats().triangles, (c.twoColorSides ? 4 : 0) + (c.plainMiddle ? 2 : 0));
    const std::array<int, 3> none{0, 0, 0};
    EXPECT_TRUE(test::nearRgb(test::pixelAt(img, 8, 32), c.twoColorSides ? std::array<int, 3>{255, 0, 0} : none));
    EXPECT_TRUE(test::nearRgb(test::pixelAt(img, 32, 32), c.plainMiddle ? std::array<int, 3>{0, 255, 0} : none));
    EXPECT_TRUE(test::nearRgb(test::pixelAt(img, 56, 32), c.twoColorSides ? std::array<int, 3>{0, 0, 255} : none));
  }
}

TEST(TwoColor, StencilContentClipsByItsAlphaAndWritesNoColour) {
  Renderer& r = test::renderer();
  // Opaque on the left half, clear on the right.
  Image stencil = Image::blank(2, 1);
  stencil.pixels = {0, 0, 0, 255, 0, 0, 0, 0};
  auto tex = Texture::fromImage(stencil, Texture::Filter::Nearest);
  ASSERT_TRUE(tex);
  const auto q = quad(0, kSize, {1, 1, 1, 1}, {255, 255, 255});
  r.beginFrame({0, 0, 0, 1});
  r.beginClip(0.5f);
  r.drawTwoColorTriangles(tex.get(), q, kQuad);  // white where opaque: would show if it drew colour
  r.beginClipContent();
  r.drawQuad(nullptr, Affine::identity(), {0, 0, kSize, kSize}, {}, {1, 0, 0, 1});
  r.endClip();
  r.endFrame();
  const Image img = r.readFramebuffer();
  EXPECT_TRUE(test::nearRgb(test::pixelAt(img, 16, 32), {255, 0, 0}));
  EXPECT_TRUE(test::nearRgb(test::pixelAt(img, 48, 32), {0, 0, 0}));
}

}  // namespace
}  // namespace vel
