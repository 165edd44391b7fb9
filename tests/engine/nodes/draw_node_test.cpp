/*
 * Draws shapes with DrawNode into a small window and checks single pixels, vertex counts and draw
 * calls. Shapes are appended to the node's own geometry and appear on the next render, where the
 * node's position, opacity and colour are applied. Sample points sit just inside or just outside
 * an edge, so a wrong radius, cap or triangulation changes a checked pixel. The last two tests
 * look at the cost: shapes share a draw call until the vertex limit forces a split.
 */
#include "engine/nodes/draw_node.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/nodes/fx_support.h"

namespace vel {
namespace {

using test::FxTest;
using test::nearRgb;
using test::pixelAt;

constexpr Color4F kRed{1, 0, 0, 1};

class DrawNodeTest : public FxTest {
 protected:
  DrawNode& add() { return scene_->addChild(DrawNode::create()); }
};

TEST_F(DrawNodeTest, SegmentCoversItsLineWithRoundEndsOnly) {
  // The 4 is a radius: the band spans y from 28 to 36, so row 34 is lit and row 37 is not.
  add().drawSegment({12, 32}, {52, 32}, 4, kRed);
  Image img = render();
  for (int x : {12, 20, 32, 44, 51}) {
    SCOPED_TRACE(x);
    EXPECT_TRUE(nearRgb(pixelAt(img, x, 32), {255, 0, 0}));
    EXPECT_TRUE(nearRgb(pixelAt(img, x, 34), {255, 0, 0}));
    EXPECT_TRUE(nearRgb(pixelAt(img, x, 37), {0, 0, 0}));  // beyond the half-width
  }
  // Past each end the cap reaches the radius on the axis but not into a square's corners.
  EXPECT_TRUE(nearRgb(pixelAt(img, 9, 32), {255, 0, 0}));
  EXPECT_TRUE(nearRgb(pixelAt(img, 54, 31), {255, 0, 0}));
  // The centre of this pixel is 3.5 away from the line's end on both axes, about 4.9 in all. That
  // is beyond the radius of 4, yet a square cap would cover it.
  EXPECT_TRUE(nearRgb(pixelAt(img, 8, 35), {0, 0, 0}));
  EXPECT_TRUE(nearRgb(pixelAt(img, 55, 28), {0, 0, 0}));
  EXPECT_TRUE(nearRgb(pixelAt(img, 6, 32), {0, 0, 0}));
  EXPECT_TRUE(nearRgb(pixelAt(img, 58, 32), {0, 0, 0}));
  EXPECT_TRUE(nearRgb(pixelAt(img, 32, 50), {0, 0, 0}));
}

TEST_F(DrawNodeTest, DotIsRoundAndFollowsTheNodeTransform) {
  DrawNode& node = add();
  node.drawDot({22, 32}, 6, {0, 1, 0, 1});
  // The dot was recorded first and still moves, since its points are kept in the node's space and
  // transformed at render time.
  node.setPosition(10, 0);
  Image img = render();
  EXPECT_TRUE(nearRgb(pixelAt(img, 32, 32), {0, 255, 0}));
  EXPECT_TRUE(nearRgb(pixelAt(img, 36, 32), {0, 255, 0}));
  EXPECT_TRUE(nearRgb(pixelAt(img, 32, 27), {0, 255, 0}));
  EXPECT_TRUE(nearRgb(pixelAt(img, 37, 37), {0, 0, 0}));  // the bounding square's corner
  EXPECT_TRUE(nearRgb(pixelAt(img, 22, 32), {0, 0, 0}));  // where it would be without the move
}

TEST_F(DrawNodeTest, BlendsPremultipliedOverWhite) {
  struct Case {
    const char* name;
    Color4F color;
    uint8_t opacity;
    Color3B tint;
    std::array<int, 3> expected;
  };
  // Half of (0, 0.5, 1) over white: g = 0.25 + 0.5; unpremultiplied data would give 255.
  const Case cases[] = {
      {"half-transparent dot", {0, .5f, 1, .5f}, 255, Color3B::white(), {128, 191, 255}},
      {"opaque dot, half node opacity", {0, .5f, 1, 1}, 128, Color3B::white(), {127, 191, 255}},
      {"node colour tints", {1, 1, 1, 1}, 255, {255, 0, 0}, {255, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the dot of the previous row, which would otherwise blend into the same pixel.
    scene_->removeAllChildren();
    DrawNode& node = add();
    node.drawDot({32, 32}, 10, c.color);
    node.setOpacity(c.opacity);
    node.setColor(c.tint);
    // The background is white here, and the tolerance of 3 absorbs the rounding of the blend.
    EXPECT_TRUE(nearRgb(pixelAt(render({1, 1, 1, 1}), 32, 32), c.expected, 3));
  }
}

TEST_F(DrawNodeTest, ConcavePolygonLeavesItsNotchEmptyInEitherWinding) {
  // A U opening upwards; a fan from the first corner would fill the notch at (32, 30).
  std::vector<Vec2> u = {{8, 8}, {56, 8}, {56, 56}, {40, 56}, {40, 24}, {24, 24}, {24, 56}, {8, 56}};
  // Triangulation that relied on one winding would fail for the other, so the same outline is
  // drawn in both directions.
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "clockwise" : "counter-clockwise");
    scene_->removeAllChildren();
    std::vector<Vec2> pts = u;
    if (reversed) std::reverse(pts.begin(), pts.end());
    // Here the 4 is the border's full width, unlike the radius of a segment: the left edge at x =
    // 8 is covered from 6 to 10, which leaves pixel 5 black.
    add().drawPolygon(pts, kRed, 4, {0, 0, 1, 1});
    Image img = render();
    EXPECT_TRUE(nearRgb(pixelAt(img, 32, 30), {0, 0, 0}));
    EXPECT_TRUE(nearRgb(pixelAt(img, 32, 44), {0, 0, 0}));
    // Both arms, the base and a point near the corner just inside the border.
    for (auto [x, y] : {std::pair{16, 40}, {48, 40}, {32, 16}, {12, 12}}) {
      EXPECT_TRUE(nearRgb(pixelAt(img, x, y), {255, 0, 0})) << x << "," << y;
    }
    EXPECT_TRUE(nearRgb(pixelAt(img, 8, 32), {0, 0, 255}));   // the border straddles the edge
    EXPECT_TRUE(nearRgb(pixelAt(img, 5, 32), {0, 0, 0}));
  }
}

TEST_F(DrawNodeTest, GeometryOnlyGrowsAndGoesOutInOneDrawCall) {
  DrawNode& node = add();
  node.drawSolidRect({0, 0}, {64, 8}, {0, 0, 1, 1});
  // The remainder keeps x between 2 and 61, so the shapes stay within the window.
  for (int i = 0; i < 200; ++i) {
    node.drawDot({static_cast<float>(i % 60 + 2), 40}, 2, kRed);
    node.drawSegment({2, 20}, {static_cast<float>(i % 60 + 2), 30}, 1, kRed);
  }
  const size_t before = node.vertexCount();
  node.drawDot({32, 56}, 3, kRed);
  EXPECT_GT(node.vertexCount(), before);
  Image img = render();
  // The rectangle, the 200 dots and segments and the last dot all go out together. The two pixels
  // below belong to the first and the last shape, so neither end of the geometry was lost.
  EXPECT_EQ(test::renderer().lastFrameStats().drawCalls, 1);
  EXPECT_TRUE(nearRgb(pixelAt(img, 32, 4), {0, 0, 255}));
  EXPECT_TRUE(nearRgb(pixelAt(img, 32, 56), {255, 0, 0}));

  // Must empty what is rendered as well as the count, so no pixel may stay lit.
  node.clear();
  EXPECT_EQ(node.vertexCount(), 0u);
  EXPECT_EQ(test::FxTest::litPixels(render()), 0);
  node.drawDot({32, 32}, 4, kRed);  // usable again after clearing
  EXPECT_TRUE(nearRgb(pixelAt(render(), 32, 32), {255, 0, 0}));
}

TEST_F(DrawNodeTest, SplitsIntoDrawCallsOnlyAtTheVertexLimit) {
  DrawNode& node = add();
  // 8 vertices a segment: 10,000 segments need two calls of at most 65,536 vertices.
  for (int i = 0; i < 10000; ++i) node.drawSegment({1, 1}, {2, 2}, .5f, kRed);
  EXPECT_EQ(node.vertexCount(), 80000u);
  render();
  EXPECT_EQ(test::renderer().lastFrameStats().drawCalls, 2);
  // The total over both calls shows that the split neither drops nor repeats vertices.
  EXPECT_EQ(test::renderer().lastFrameStats().vertices, 80000);
}

}  // namespace
}  // namespace vel
