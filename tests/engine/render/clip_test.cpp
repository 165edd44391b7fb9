#include <gtest/gtest.h>

#include <memory>

#include "engine/render/render_target.h"
#include "engine/render/texture.h"
#include "tests/engine/render/gl_test_env.h"

namespace vel {
namespace {

using test::kSize;
constexpr Rect kFull{0, 0, kSize, kSize};
constexpr Color4F kRed{1, 0, 0, 1};

// Stencil pictures stretched over the window with nearest filtering: `left` is opaque on the left
// half and alpha 60 on the right; `bottom` is opaque on the bottom half and clear on the top.
struct Stencils {
  std::shared_ptr<Texture> left, bottom;
  Stencils() {
    Image l = Image::blank(2, 1);
    l.pixels = {255, 255, 255, 255, 255, 255, 255, 60};
    left = Texture::fromImage(l, Texture::Filter::Nearest);
    Image b = Image::blank(1, 2);
    b.pixels = {255, 255, 255, 0, 255, 255, 255, 255};  // top row first
    bottom = Texture::fromImage(b, Texture::Filter::Nearest);
  }
};

void fill(Renderer& r, const Texture* tex, Color4F c = {1, 1, 1, 1}) {
  r.drawQuad(tex, Affine::identity(), kFull, tex ? tex->uvRect() : Rect{}, c);
}

// Red where the quadrant (left/right, bottom/top) shows, black elsewhere.
void expectQuadrants(const Image& img, bool bl, bool br, bool tl, bool tr) {
  auto want = [](bool on) { return on ? std::array<int, 3>{255, 0, 0} : std::array<int, 3>{0, 0, 0}; };
  EXPECT_TRUE(test::nearRgb(test::pixelAt(img, 16, 16), want(bl))) << "bottom-left";
  EXPECT_TRUE(test::nearRgb(test::pixelAt(img, 48, 16), want(br))) << "bottom-right";
  EXPECT_TRUE(test::nearRgb(test::pixelAt(img, 16, 48), want(tl))) << "top-left";
  EXPECT_TRUE(test::nearRgb(test::pixelAt(img, 48, 48), want(tr))) << "top-right";
}

TEST(Clip, AlphaThresholdDecidesWhereChildrenShow) {
  struct Case {
    float threshold;
    bool inverted;
    bool left, right;
  };
  // The right half's alpha is 60/255 = 0.235; alpha equal to the threshold is discarded (1 on the left).
  const Case cases[] = {{0.5f, false, true, false}, {0.5f, true, false, true}, {0.2f, false, true, true},
                        {1.f, false, false, false}, {-1.f, true, false, false}};
  Stencils s;
  Renderer& r = test::renderer();
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "threshold " << c.threshold << (c.inverted ? " inverted" : ""));
    r.beginFrame({0, 0, 0, 1});
    r.beginClip(c.threshold, c.inverted);
    fill(r, s.left.get());  // white: would show if stencil content leaked into colour
    r.beginClipContent();
    fill(r, nullptr, kRed);
    r.endClip();
    r.endFrame();
    EXPECT_EQ(r.clipDepth(), 0);
    Image img = r.readFramebuffer();
    expectQuadrants(img, c.left, c.right, c.left, c.right);
  }
}

TEST(Clip, NestedLevelsIntersectAndRestore) {
  struct Case {
    const char* name;
    bool innerInverted;
    bool bl, br, tl, tr;
  };
  const Case cases[] = {{"left and bottom", false, true, false, false, false},
                        {"left and not bottom", true, false, false, true, false}};
  Stencils s;
  Renderer& r = test::renderer();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    r.beginFrame({0, 0, 0, 1});
    r.beginClip(0.5f, false);
    fill(r, s.left.get());
    r.beginClipContent();
    r.beginClip(0.5f, c.innerInverted);
    fill(r, s.bottom.get());
    r.beginClipContent();
    EXPECT_EQ(r.clipDepth(), 2);
    fill(r, nullptr, kRed);
    r.endClip();
    r.endClip();
    r.endFrame();
    expectQuadrants(r.readFramebuffer(), c.bl, c.br, c.tl, c.tr);
  }

  // After the inner level ends, the outer one clips alone; after both, nothing clips.
  r.beginFrame({0, 0, 0, 1});
  r.beginClip(0.5f, false);
  fill(r, s.left.get());
  r.beginClipContent();
  r.beginClip(0.5f, false);
  fill(r, s.bottom.get());
  r.beginClipContent();
  r.endClip();
  fill(r, nullptr, kRed);
  r.endClip();
  r.drawQuad(nullptr, Affine::translation(40, 40), {0, 0, 24, 24}, {}, kRed);
  r.endFrame();
  expectQuadrants(r.readFramebuffer(), true, false, true, true);
}

// Levels one after another at the same depth: each shows its children only inside its own
// stencil, whatever the level before it wrote there (inverted or not, small or whole-window).
TEST(Clip, SuccessiveLevelsDoNotSeeEarlierStencil) {
  struct Step {
    Rect stencil;  // a white quad: the stencil content
    bool inverted;
  };
  struct Case {
    const char* name;
    Step first, second;
    bool bl, br, tl, tr;  // where the second level's red shows
  };
  constexpr Rect kBottomLeft{0, 0, 32, 32}, kTopRight{32, 32, 32, 32}, kLeft{0, 0, 32, 64};
  const Case cases[] = {
      {"corner then corner", {kBottomLeft, false}, {kTopRight, false}, false, false, false, true},
      {"inverted then corner", {kBottomLeft, true}, {kTopRight, false}, false, false, false, true},
      {"corner then inverted", {kBottomLeft, false}, {kTopRight, true}, true, true, true, false},
      {"whole window then half", {kFull, false}, {kLeft, false}, true, false, true, false},
  };
  Renderer& r = test::renderer();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    r.beginFrame({0, 0, 0, 1});
    for (const Step* step : {&c.first, &c.second}) {
      r.beginClip(-1, step->inverted);
      r.drawQuad(nullptr, Affine::identity(), step->stencil, {}, {1, 1, 1, 1});
      r.beginClipContent();
      // Only the second level's children are drawn, so its red is all the picture shows.
      if (step == &c.second) fill(r, nullptr, kRed);
      r.endClip();
    }
    r.endFrame();
    expectQuadrants(r.readFramebuffer(), c.bl, c.br, c.tl, c.tr);
  }
}

// A frame whose clear is skipped (an opaque picture over the whole window) keeps the last frame's
// stencil; a level left open there (logged) must not leak into this frame's clipping.
TEST(Clip, SkippedClearLeavesNoStaleStencil) {
  Stencils s;
  Renderer& r = test::renderer();
  const auto black = Texture::fromImage(test::solidImage(4, 4, {0, 0, 0, 255}));
  ASSERT_TRUE(black);
  r.beginFrame({0, 0, 0, 1});
  r.beginClip(0.5f, false);
  fill(r, s.left.get());
  r.beginClipContent();
  r.endFrame();  // the level is never ended

  r.beginFrame({0, 0, 0, 1});
  fill(r, black.get());
  r.beginClip(0.5f, false);
  fill(r, s.bottom.get());
  r.beginClipContent();
  fill(r, nullptr, kRed);
  r.endClip();
  r.endFrame();
  EXPECT_TRUE(r.lastFrameStats().clearSkipped);
  expectQuadrants(r.readFramebuffer(), true, true, false, false);
}

// The stencil bit is erased where the content was drawn, in the target's own pixels: a view whose
// logical size differs from its pixels, with content near the edges, leaves nothing behind.
TEST(Clip, ErasingFollowsTheViewScale) {
  Renderer& r = test::renderer();
  r.setView({16, 16}, {0, 0, kSize, kSize});  // 4 pixels a unit
  r.beginFrame({0, 0, 0, 1});
  r.beginClip(-1, false);
  r.drawQuad(nullptr, Affine::identity(), {-2, -2, 10.5f, 10.5f}, {}, {1, 1, 1, 1});  // past the edge
  r.beginClipContent();
  r.endClip();
  r.beginClip(-1, false);
  r.drawQuad(nullptr, Affine::identity(), {8.2f, 8.2f, 9, 9}, {}, {1, 1, 1, 1});
  r.beginClipContent();
  r.drawQuad(nullptr, Affine::identity(), {0, 0, 16, 16}, {}, kRed);
  r.endClip();
  r.endFrame();
  r.resetView();
  const Image img = r.readFramebuffer();
  expectQuadrants(img, false, false, false, true);
  // Inside the first level's content but outside the second's: still black.
  EXPECT_TRUE(test::nearRgb(test::pixelAt(img, 32, 32), {0, 0, 0}));
  EXPECT_TRUE(test::nearRgb(test::pixelAt(img, 1, 1), {0, 0, 0}));
}

// A rectangle clip shows exactly the pixels a stencil of the same rectangle shows, edges that
// fall inside pixels included, under a scaled and moved view.
TEST(RectClip, ShowsThePixelsOfTheSameStencilRectangle) {
  const Rect rects[] = {{4, 4, 8, 8}, {2.3f, 5.6f, 7.45f, 3.1f}, {-3, 9.9f, 30, 2.2f}, {0, 0, 16, 16}};
  Renderer& r = test::renderer();
  r.setView({16, 16}, {0, 0, kSize, kSize});  // 4 pixels a unit
  const Affine place = Affine::translation(0.5f, -0.25f);
  for (const Rect& rect : rects) {
    SCOPED_TRACE(::testing::Message() << rect.minX() << "," << rect.minY() << " " << rect.size.width << "x"
                                      << rect.size.height);
    Image viaStencil, viaRect;
    for (const bool stencil : {true, false}) {
      r.beginFrame({0, 0, 0, 1});
      if (stencil) {
        r.beginClip(-1);
        r.drawQuad(nullptr, place, rect, {}, {1, 1, 1, 1});
        r.beginClipContent();
      } else {
        r.beginRectClip(place, rect);
        EXPECT_EQ(r.rectClipDepth(), 1);
      }
      r.drawQuad(nullptr, Affine::identity(), {0, 0, 16, 16}, {}, kRed);
      if (stencil) r.endClip();
      else r.endRectClip();
      r.endFrame();
      (stencil ? viaStencil : viaRect) = r.readFramebuffer();
    }
    EXPECT_EQ(r.rectClipDepth(), 0);
    int differ = 0, shown = 0;
    for (size_t i = 0; i < viaRect.pixels.size(); i += 4) {
      differ += viaRect.pixels[i] != viaStencil.pixels[i];
      shown += viaRect.pixels[i] > 128;
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(shown, 0);
  }
  r.resetView();
}

// Nested rectangles intersect, a stencil level inside one clips further, a render target begun
// inside is not clipped (its clear included), and after the ends nothing clips.
TEST(RectClip, NestsWithItselfStencilAndTargets) {
  Stencils s;
  Renderer& r = test::renderer();
  auto rt = RenderTarget::create(kSize, kSize);
  ASSERT_TRUE(rt);
  r.beginFrame({0, 0, 0, 1});
  r.beginRectClip(Affine::identity(), {0, 0, 64, 32});  // bottom half
  r.beginRectClip(Affine::identity(), {0, 0, 32, 64});  // and left half
  EXPECT_EQ(r.rectClipDepth(), 2);
  fill(r, nullptr, kRed);
  rt->begin(r, Color4F{0, 0, 0, 1});
  EXPECT_EQ(r.rectClipDepth(), 0);
  fill(r, nullptr, kRed);
  rt->end(r);
  r.endRectClip();
  r.beginClip(0.5f, false);  // the left-half stencil, inside the bottom half
  fill(r, s.left.get());
  r.beginClipContent();
  r.drawQuad(nullptr, Affine::identity(), {0, 0, 64, 64}, {}, {0, 0, 1, 1});  // blue
  r.endClip();
  r.endRectClip();
  r.drawQuad(nullptr, Affine::translation(32, 32), {0, 0, 32, 32}, {}, kRed);
  r.endFrame();
  const Image img = r.readFramebuffer();
  EXPECT_TRUE(test::nearRgb(test::pixelAt(img, 16, 16), {0, 0, 255})) << "bottom-left";
  EXPECT_TRUE(test::nearRgb(test::pixelAt(img, 48, 16), {0, 0, 0})) << "bottom-right";
  EXPECT_TRUE(test::nearRgb(test::pixelAt(img, 16, 48), {0, 0, 0})) << "top-left";
  EXPECT_TRUE(test::nearRgb(test::pixelAt(img, 48, 48), {255, 0, 0})) << "top-right";
  expectQuadrants(rt->readPixels(), true, true, true, true);
}

// What lies wholly outside the rectangle is dropped before it reaches a draw call.
TEST(RectClip, DropsSubmissionsOutsideIt) {
  Renderer& r = test::renderer();
  const Vertex tri[3] = {{40, 40, 0, 0, 0xffffffffu}, {60, 40, 0, 0, 0xffffffffu}, {40, 60, 0, 0, 0xffffffffu}};
  struct Case {
    const char* name;
    Rect clip;
    int drawCalls;
  };
  const Case cases[] = {{"outside", {0, 0, 30, 30}, 0}, {"overlapping", {0, 0, 45, 45}, 1}, {"empty", {10, 10, 0, 0}, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    r.beginFrame({0, 0, 0, 1});
    fill(r, nullptr, {0, 0, 0, 1});  // the frame's own first draw call
    r.beginRectClip(Affine::identity(), c.clip);
    r.drawQuad(nullptr, Affine::identity(), {40, 40, 20, 20}, {}, kRed);
    r.drawTriangles(nullptr, tri);
    r.endRectClip();
    r.endFrame();
    EXPECT_EQ(r.lastFrameStats().drawCalls, 1 + c.drawCalls);
    EXPECT_EQ(r.lastFrameStats().quads, 2);
  }
}

TEST(Clip, RenderTargetHasItsOwnStencil) {
  Stencils s;
  auto rt = RenderTarget::create(kSize, kSize);
  ASSERT_TRUE(rt);
  ASSERT_TRUE(rt->hasStencil());
  Renderer& r = test::renderer();
  r.beginFrame({0, 0, 0, 1});
  r.beginClip(0.5f, false);
  fill(r, s.left.get());
  r.beginClipContent();
  // Inside the target the window's clip does not apply, and a clip of its own works.
  rt->begin(r, Color4F{0, 0, 0, 1});
  EXPECT_EQ(r.clipDepth(), 0);
  r.beginClip(0.5f, false);
  fill(r, s.bottom.get());
  r.beginClipContent();
  fill(r, nullptr, kRed);
  r.endClip();
  rt->end(r);
  // Back in the window, still clipped to the left half.
  fill(r, nullptr, kRed);
  r.endClip();
  r.endFrame();
  expectQuadrants(rt->readPixels(), true, true, false, false);
  expectQuadrants(r.readFramebuffer(), true, false, true, false);
}

}  // namespace
}  // namespace vel
