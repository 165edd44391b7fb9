/*
 * Renders clipping nodes into a 64 x 64 window and reads pixels back to see which quadrants let a
 * red layer through. Two tiny textures serve as stencils, one split left and right, the other
 * bottom and top, so the expected picture follows from which halves pass the alpha threshold. On
 * this basis the tests cover thresholds, inversion, nesting, moving the node, and replacing or
 * leaving out the stencil.
 */
#include <gtest/gtest.h>

#include "engine/nodes/clipping_node.h"
#include "engine/nodes/layer_color.h"
#include "engine/nodes/sprite.h"
#include "tests/engine/nodes/drawable_support.h"

namespace vel {
namespace {

using test::nearRgb;
using test::pixelAt;

class ClippingNodeTest : public test::DrawableTest {
 protected:
  void SetUp() override {
    DrawableTest::SetUp();
    // Left half opaque, right half alpha 60 (top row first, 2 x 1 texels, nearest).
    Image lr = Image::blank(2, 1);
    // The colour is white throughout and just the alpha differs, so any difference in clipping
    // comes from alpha.
    lr.pixels = {255, 255, 255, 255, 255, 255, 255, 60};
    // Linear filtering would blend the two alphas across the stretched sprite and blur the edge
    // between the halves.
    TextureCache::instance().addImage(lr, "stencil_lr.png")->setFilter(Texture::Filter::Nearest);
    // Bottom half opaque, top half clear.
    Image bt = Image::blank(1, 2);
    bt.pixels = {255, 255, 255, 0, 255, 255, 255, 255};
    TextureCache::instance().addImage(bt, "stencil_bt.png")->setFilter(Texture::Filter::Nearest);
  }
  // A stencil sprite stretched over the whole 64 x 64 window.
  static std::unique_ptr<Sprite> fullStencil(const char* name) {
    auto s = Sprite::create(name);
    s->setAnchorPoint({0, 0});
    // The 2 x 1 texture is scaled by 32 and 64, the 1 x 2 one by 64 and 32; with the anchor at the
    // origin both fill the window exactly.
    s->setScale(64 / s->contentSize().width, 64 / s->contentSize().height);
    return s;
  }
  // Samples the middle of each quadrant, with y counted from the bottom. Red means the layer
  // shows, black that it was clipped.
  static void expectQuadrants(const Image& img, bool bl, bool br, bool tl, bool tr) {
    auto want = [](bool on) { return on ? std::array<int, 3>{255, 0, 0} : std::array<int, 3>{0, 0, 0}; };
    EXPECT_TRUE(nearRgb(pixelAt(img, 16, 16), want(bl))) << "bottom-left";
    EXPECT_TRUE(nearRgb(pixelAt(img, 48, 16), want(br))) << "bottom-right";
    EXPECT_TRUE(nearRgb(pixelAt(img, 16, 48), want(tl))) << "top-left";
    EXPECT_TRUE(nearRgb(pixelAt(img, 48, 48), want(tr))) << "top-right";
  }
};

TEST_F(ClippingNodeTest, ChildrenShowWhereTheStencilAlphaIsAboveTheThreshold) {
  struct Case {
    float threshold;
    bool inverted;
    bool left, right;
  };
  // The right half's alpha is 0.235; the default threshold 1 takes the stencil's whole quad.
  const Case cases[] = {{0.5f, false, true, false}, {0.5f, true, false, true}, {0.f, false, true, true},
                        {1.f, false, true, true},   {1.f, true, false, false}};
  auto& clip = scene_->addChild(ClippingNode::create(fullStencil("stencil_lr.png")));
  clip.addChild(LayerColor::create({255, 0, 0, 255}));
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "threshold " << c.threshold << (c.inverted ? " inverted" : ""));
    // The same node serves all rows, so both settings are written each time.
    clip.setAlphaThreshold(c.threshold);
    clip.setInverted(c.inverted);
    Image img = render();
    expectQuadrants(img, c.left, c.right, c.left, c.right);
  }
}

TEST_F(ClippingNodeTest, NestedClipsIntersectAndLaterSiblingsAreUnclipped) {
  auto& outer = scene_->addChild(ClippingNode::create(fullStencil("stencil_lr.png")));
  outer.setAlphaThreshold(0.5f);
  auto& inner = outer.addChild(ClippingNode::create(fullStencil("stencil_bt.png")));
  // The clear top half has alpha 0, which is not above a threshold of 0, so the bottom half
  // passes. Together with the outer left half that leaves the bottom-left quadrant.
  inner.setAlphaThreshold(0);
  inner.addChild(LayerColor::create({255, 0, 0, 255}));
  expectQuadrants(render(), true, false, false, false);
  // The inversion stays within the outer clip: the top half shows, but still just on the left.
  inner.setInverted(true);
  expectQuadrants(render(), false, false, true, false);
  // A sibling drawn after the clipping node covers everything again.
  auto& after = scene_->addChild(LayerColor::create({255, 0, 0, 255}));
  expectQuadrants(render(), true, true, true, true);
  // Its red would otherwise cover the window and hide the result of the move below.
  after.removeFromParent();
  // Moving the clipping node moves its stencil with it.
  inner.setInverted(false);
  // Shifted up by 32, the inner stencil's bottom half covers y from 32 to 64, so the visible patch
  // moves from (16, 16) to (16, 48).
  outer.setPosition(0, 32);
  Image img = render();
  EXPECT_TRUE(nearRgb(pixelAt(img, 16, 48), {255, 0, 0}));
  EXPECT_TRUE(nearRgb(pixelAt(img, 16, 16), {0, 0, 0}));
}

TEST_F(ClippingNodeTest, StencilFollowsTheLifecycleAndCanBeReplaced) {
  auto clip = ClippingNode::create(fullStencil("stencil_lr.png"));
  // The clipping node keeps ownership. Moving the unique_ptr into the scene doesn't move the node
  // itself, so this pointer stays valid until the stencil is replaced.
  Node* first = clip->stencil();
  ClippingNode& c = scene_->addChild(std::move(clip));
  EXPECT_TRUE(first->isRunning());
  // Setting a stencil on a running node must start it at once, as no later enter event would do
  // so. After this line first is no longer used.
  Node* second = c.setStencil(fullStencil("stencil_bt.png"));
  EXPECT_TRUE(second->isRunning());
  c.setAlphaThreshold(0);
  c.addChild(LayerColor::create({255, 0, 0, 255}));
  expectQuadrants(render(), true, true, false, false);
  c.removeFromParent();
  // Read right after the removal, while the deferred destruction still keeps the node and its
  // stencil alive.
  EXPECT_FALSE(second->isRunning());
  // Without a stencil the children are not clipped.
  auto bare = ClippingNode::create();
  bare->addChild(LayerColor::create({255, 0, 0, 255}));
  scene_->addChild(std::move(bare));
  expectQuadrants(render(), true, true, true, true);
}

}  // namespace
}  // namespace vel
