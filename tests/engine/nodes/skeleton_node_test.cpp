/*
 * Plays skeleton animations on a node in a running scene and checks its drawing, its events and
 * its bounding box. Most tests use a generated placeholder fitted to the window, while the blend
 * test builds a one-square skeleton from text so that its colours can be computed exactly.
 * Stepping moves the animations on and delivers their events, and rendering shows the current
 * pose. Two renders without a step between them are therefore comparable pixel by pixel. Listeners
 * may remove the node during a step, after which its reference must be left alone.
 */
#include "engine/nodes/skeleton_node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/render/texture_cache.h"
#include "engine/skeleton/skeleton_json.h"
#include "engine/skeleton/skeleton_library.h"
#include "tests/engine/nodes/fx_support.h"
#include "tests/engine/skeleton/test_support.h"

namespace vel {
namespace {

using test::kSize;

class SkeletonNodeTest : public test::FxTest {
 protected:
  void SetUp() override {
    FxTest::SetUp();
    // The manifest comes from the source tree, so the tests do not depend on the working
    // directory. An unreadable file becomes an empty text.
    SkeletonLibrary::setManifestText(
        Files::readWholeFile(std::string(VELMIRA_SOURCE_DIR) + "/resources/placeholders.json").value_or(""));
  }
  void TearDown() override {
    // The library is shared by the whole process, so the override has to be taken back for later
    // tests.
    SkeletonLibrary::setManifestText(std::nullopt);
    FxTest::TearDown();
  }

  // The placeholder puppy, scaled and placed so that its current bounds fill most of the window.
  SkeletonNode& addPuppy(std::string_view animation = "0_ideal") {
    SkeletonNode& n = scene_->addChild(SkeletonNode::create("Pat care.json", "Pat care.atlas", 1));
    EXPECT_TRUE(n.isPlaceholder());
    EXPECT_TRUE(n.setAnimation(0, animation, true));
    // Measured after the animation is set and before scaling, in the skeleton's own units. With a
    // 64 pixel window and bounds 400 wide and 200 high, the scale is 0.8 * 64 / 400 = 0.128. The
    // position then brings the centre of the bounds, not the skeleton's origin, to the middle of
    // the window.
    const Rect b = n.skeletonBounds();
    const float s = 0.8f * kSize / std::max(b.size.width, b.size.height);
    n.setScale(s);
    n.setPosition(kSize / 2.f - s * (b.minX() + b.size.width / 2), kSize / 2.f - s * (b.minY() + b.size.height / 2));
    return n;
  }

  float duration(const SkeletonNode& n, std::string_view animation) {
    // The result points into data owned by the asset and is null for an unknown name. That fails
    // the test but still returns 0, as a method with a result cannot use ASSERT.
    const SkeletonClip* a = n.animation().asset().data->findAnimation(animation);
    EXPECT_NE(a, nullptr);
    return a ? a->duration : 0;
  }
};

// Compares colour only and leaves alpha out. Both images must have the same size, since the first
// one's length bounds the loop.
int differingPixels(const Image& a, const Image& b) {
  int n = 0;
  for (size_t i = 0; i < a.pixels.size(); i += 4)
    n += a.pixels[i] != b.pixels[i] || a.pixels[i + 1] != b.pixels[i + 1] || a.pixels[i + 2] != b.pixels[i + 2];
  return n;
}

TEST_F(SkeletonNodeTest, PlaceholderDrawsInsideItsBoundingBox) {
  SkeletonNode& puppy = addPuppy();
  step(0.3f);
  const Image img = render();
  const Rect box = puppy.boundingBox();  // the scene sits at the origin, one unit per pixel
  int inside = 0, outside = 0;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const auto p = test::pixelAt(img, x, y);
      if (p[0] + p[1] + p[2] <= 24) continue;
      // Tests the pixel's centre, as its corner would shift the comparison by half a unit.
      const Vec2 c{x + 0.5f, y + 0.5f};
      // Lit pixels within one unit outside the box count as neither, which allows for edge pixels
      // that are partly covered.
      if (box.containsPoint(c)) ++inside;
      else if (c.x < box.minX() - 1 || c.x > box.maxX() + 1 || c.y < box.minY() - 1 || c.y > box.maxY() + 1)
        ++outside;
    }
  }
  // At least 30 % of the box must be lit, so an almost empty drawing cannot pass just by staying
  // inside.
  EXPECT_GT(inside, static_cast<int>(0.3f * box.size.width * box.size.height));
  EXPECT_EQ(outside, 0);
}

TEST_F(SkeletonNodeTest, GeneratedPagesAreUploadedOncePerAsset) {
  addPuppy();
  render();
  // Counted after a frame, so that textures uploaded while drawing are already part of the
  // baseline.
  const size_t textures = TextureCache::instance().count();
  addPuppy("11_Eating");
  const Image two = render();
  EXPECT_EQ(TextureCache::instance().count(), textures);
  EXPECT_GT(test::renderer().lastFrameStats().triangles, 0);
  EXPECT_GT(test::FxTest::litPixels(two), 0);
}

TEST_F(SkeletonNodeTest, SlotColourAlphaHidesAndShowsTheSlot) {
  SkeletonNode& puppy = addPuppy();
  const Image shown = render();
  // Opened before the bad slot name is used, to catch its warning.
  test::WarningLog log;

  EXPECT_TRUE(puppy.setSlotColor("head", {1, 1, 1, 0}));
  const Image hidden = render();
  EXPECT_GT(differingPixels(shown, hidden), 100);
  EXPECT_LT(test::FxTest::litPixels(hidden), test::FxTest::litPixels(shown));

  EXPECT_TRUE(puppy.setSlotColor("head", {1, 1, 1, 1}));
  // An exact match is possible because no step has run since the first render, so the pose is the
  // same.
  EXPECT_EQ(differingPixels(shown, render()), 0);

  EXPECT_FALSE(puppy.setSlotColor("no such slot", {1, 1, 1, 0}));
  EXPECT_EQ(puppy.findSlot("no such slot"), -1);
  EXPECT_EQ(differingPixels(shown, render()), 0);
  // The name was asked for twice, by setSlotColor and by findSlot, yet it is reported once.
  EXPECT_EQ(log.count("no such slot"), 1u);
}

TEST_F(SkeletonNodeTest, ObeysVisibilityOpacityAndColour) {
  SkeletonNode& puppy = addPuppy();
  const int lit = test::FxTest::litPixels(render());
  ASSERT_GT(lit, 200);

  puppy.setVisible(false);
  EXPECT_EQ(test::FxTest::litPixels(render()), 0);
  // Each setting is put back before the next is tried, so that a blank picture has just one
  // possible cause.
  puppy.setVisible(true);

  puppy.setOpacity(0);
  EXPECT_EQ(test::FxTest::litPixels(render()), 0);
  puppy.setOpacity(255);

  puppy.setColor({255, 0, 0});
  const Image red = render();
  int litRed = 0;
  for (size_t i = 0; i < red.pixels.size(); i += 4) {
    // A pure red tint multiplies green and blue by 0; the 2 leaves room for rounding.
    EXPECT_LE(red.pixels[i + 1], 2);
    EXPECT_LE(red.pixels[i + 2], 2);
    litRed += red.pixels[i] > 24;
  }
  // The baseline summed three channels against the same threshold and red alone is weaker, so
  // fewer pixels pass and half is enough.
  EXPECT_GT(litRed, lit / 2);
}

// One white square on a slot of the given blend mode, tinted through the slot colour.
std::shared_ptr<const SkeletonAsset> squareAsset(const char* blend) {
  const std::string json = std::string(R"({"skeleton": {"spine": "4.1.00"}, "bones": [{"name": "root"}],
    "slots": [{"name": "sq", "bone": "root", "attachment": "sq", "blend": ")") + blend + R"("}],
    "skins": [{"name": "default", "attachments": {"sq": {"sq": {"width": 40, "height": 40}}}}]})";
  auto asset = std::make_shared<SkeletonAsset>();
  asset->jsonName = std::string("square-") + blend;
  // The atlas must be filled before the skeleton is parsed, because the parser is handed a pointer
  // to it to find the region sq.
  asset->atlas = Atlas::parse("square.png\nsize: 4,4\nsq\n  bounds: 0,0,4,4\n").value_or(Atlas{});
  asset->data = std::make_shared<const SkeletonData>(parseSkeletonJson(json, &asset->atlas, 1, asset->jsonName));
  // The atlas text names one page, and this image is the picture for it.
  asset->pageImages.push_back(test::solidImage(4, 4, {255, 255, 255, 255}));
  return asset;
}

TEST_F(SkeletonNodeTest, BlendModesMixWithTheBackground) {
  const float bg = 0.4f, a = 0.5f;
  const float c[3] = {0.8f, 0.4f, 0.2f};
  struct Case {
    const char* blend;
    float (*mix)(float premul, float alpha, float dst);
  };
  // Expected results for red, where the colour times alpha is 0.8 * 0.5 = 0.4 over 0.4: normal 0.4
  // + 0.2 = 0.6 or 153, additive 0.8 or 204, multiply 0.16 + 0.2 = 0.36 or 92, screen 0.4 + 0.24 =
  // 0.64 or 163.
  const Case cases[] = {
      {"normal", [](float p, float al, float d) { return p + d * (1 - al); }},
      {"additive", [](float p, float, float d) { return p + d; }},
      {"multiply", [](float p, float al, float d) { return p * d + d * (1 - al); }},
      {"screen", [](float p, float, float d) { return p + d * (1 - p); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.blend);
    SkeletonNode& n = scene_->addChild(SkeletonNode::create(squareAsset(k.blend)));
    ASSERT_GE(n.findSlot("sq"), 0);
    n.setSlotColor("sq", {c[0], c[1], c[2], a});
    n.setPosition(kSize / 2.f, kSize / 2.f);
    const Image img = render({bg, bg, bg, 1});
    std::array<int, 3> want{};
    for (int i = 0; i < 3; ++i) want[static_cast<size_t>(i)] = static_cast<int>(std::lround(255 * k.mix(c[i] * a, a, bg)));
    EXPECT_TRUE(test::nearRgb(test::pixelAt(img, kSize / 2, kSize / 2), want, 3));
    // The 40 unit square centred on the window ends well short of this corner, which keeps the
    // clear colour: 255 * 0.4 = 102.
    EXPECT_TRUE(test::nearRgb(test::pixelAt(img, 2, 2), {102, 102, 102}, 2));  // outside the square
    // Otherwise the next square would blend over this one instead of the plain background.
    n.removeFromParent();
  }
}

TEST_F(SkeletonNodeTest, CompletionFiresOncePerLoopAndNeverAfterRemoval) {
  SkeletonNode& puppy = addPuppy();
  const float d = duration(puppy, "0_ideal");
  ASSERT_GT(d, 0);
  // Heap counters freed after removal: a late callback is a use-after-free under ASan.
  auto completes = std::make_unique<int>(0);
  auto ends = std::make_unique<int>(0);
  puppy.setCompleteListener([c = completes.get()](int track, std::string_view name) {
    EXPECT_EQ(track, 0);
    EXPECT_EQ(name, "0_ideal");
    ++*c;
  });
  puppy.setEndListener([e = ends.get()](int, std::string_view) { ++*e; });

  // Passes end at one, two and three durations. The extra half keeps the count at 3 however the
  // frames round, and a loop that goes on reports no end.
  step(3.5f * d);
  EXPECT_EQ(*completes, 3);
  EXPECT_EQ(*ends, 0);

  puppy.removeFromParent();
  completes.reset();
  ends.reset();
  step(3 * d);  // the node is released during these frames
}

TEST_F(SkeletonNodeTest, ListenerMayRemoveItsNode) {
  SkeletonNode& puppy = addPuppy();
  ASSERT_TRUE(puppy.setAnimation(0, "7_Ball Play", false));
  ASSERT_TRUE(puppy.addAnimation(0, "0_ideal", true));
  int completes = 0, ends = 0;
  // Set after the animations are in place, so that replacing the puppy's first loop cannot be
  // counted.
  puppy.setCompleteListener([&completes, &puppy](int, std::string_view) {
    ++completes;
    // The node is taken out while it is still reporting its own events, so it has to survive until
    // this call returns.
    puppy.removeFromParent();
  });
  puppy.setEndListener([&ends](int, std::string_view) { ++ends; });
  // One long frame: the first completion, then the end, the next start and a loop of the queued
  // animation, all reported after the removal and so never delivered.
  const float frame = duration(puppy, "7_Ball Play") + 1.5f * duration(puppy, "0_ideal");
  // With the step as long as the whole span, the loop runs once and all events fall into a single
  // update.
  step(frame, frame);
  // Without the removal there would be two completions, one for each animation, and one end.
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(scene_->childCount(), 0u);
  step(1);
}

TEST_F(SkeletonNodeTest, QueuedAnimationsFollowInTurn) {
  SkeletonNode& puppy = addPuppy("7_Ball Play");
  // addPuppy started this animation as a loop; it is set again without looping so that it ends and
  // lets the queue move on.
  ASSERT_TRUE(puppy.setAnimation(0, "7_Ball Play", false));
  ASSERT_TRUE(puppy.addAnimation(0, "0_ideal", true));
  const float first = duration(puppy, "7_Ball Play");
  step(first * 0.5f);
  EXPECT_EQ(puppy.currentAnimationName(0), "7_Ball Play");
  // Ends 0.1 s past the first animation's length, so the frame rounding cannot decide which one is
  // current.
  step(first * 0.5f + 0.1f);
  EXPECT_EQ(puppy.currentAnimationName(0), "0_ideal");

  // A delayed entry cuts its looping predecessor short, counted from the predecessor's start.
  ASSERT_TRUE(puppy.setAnimation(0, "0_ideal", true));
  ASSERT_TRUE(puppy.addAnimation(0, "10_jump", false, 0.5f));
  ASSERT_TRUE(puppy.addAnimation(0, "11_Eating", true));
  // 0.4 s is before the 0.5 s delay and the next step reaches 0.6 s, just after it.
  step(0.4f);
  EXPECT_EQ(puppy.currentAnimationName(0), "0_ideal");
  step(0.2f);
  EXPECT_EQ(puppy.currentAnimationName(0), "10_jump");
  // The jump began about 0.1 s ago, so this runs some 0.2 s past its end.
  step(duration(puppy, "10_jump") + 0.1f);
  EXPECT_EQ(puppy.currentAnimationName(0), "11_Eating");

  // Setting an animation drops pending delayed ones.
  ASSERT_TRUE(puppy.addAnimation(0, "9_Baloon", true, 0.2f));
  ASSERT_TRUE(puppy.setAnimation(0, "0_ideal2", true));
  // Longer than the 0.2 s delay, so an entry left pending would have taken over by now.
  step(0.5f);
  EXPECT_EQ(puppy.currentAnimationName(0), "0_ideal2");
}

TEST_F(SkeletonNodeTest, UnknownAnimationWarnsOnceAndChangesNothing) {
  SkeletonNode& puppy = addPuppy();
  test::WarningLog log;
  EXPECT_FALSE(puppy.setAnimation(0, "Dance", true));
  EXPECT_FALSE(puppy.addAnimation(0, "Dance", true));
  EXPECT_FALSE(puppy.addAnimation(0, "Dance", true, 1));
  EXPECT_EQ(puppy.currentAnimationName(0), "0_ideal");
  // Three refused calls, with and without a delay, share a single warning.
  EXPECT_EQ(log.count("Dance"), 1u);
  // Two full passes give a wrongly queued entry the chance to show itself.
  step(2 * duration(puppy, "0_ideal"));
  EXPECT_EQ(puppy.currentAnimationName(0), "0_ideal");
}

TEST_F(SkeletonNodeTest, BoundingBoxFollowsTheNodeTransform) {
  auto n = SkeletonNode::create("Pat care.json", "Pat care.atlas", 1);
  const Rect b = n->skeletonBounds();
  // A box of real size is needed, as an empty one would meet most of the cases whatever the
  // transform did.
  ASSERT_GT(b.size.width, 50);
  ASSERT_GT(b.size.height, 50);
  struct Case {
    const char* what;
    Vec2 position;
    float scaleX, scaleY, rotation;
    bool flipX;
    Rect expected;
  };
  // Scaling is about the node's origin and comes before the move. A clockwise quarter turn takes
  // (x, y) to (y, -x), so (30, 10) lands on (10, -30): the old bottom becomes the left edge, the
  // negated right edge becomes the bottom, and width and height swap. Flipping negates x, so the
  // old right edge becomes the left.
  const Case cases[] = {
      {"origin", {0, 0}, 1, 1, 0, false, b},
      {"moved", {100, -40}, 1, 1, 0, false, {b.minX() + 100, b.minY() - 40, b.size.width, b.size.height}},
      {"scaled", {10, 20}, 0.5f, 2, 0, false,
       {10 + 0.5f * b.minX(), 20 + 2 * b.minY(), 0.5f * b.size.width, 2 * b.size.height}},
      {"turned clockwise", {0, 0}, 1, 1, 90, false, {b.minY(), -b.maxX(), b.size.height, b.size.width}},
      {"flipped", {0, 0}, 1, 1, 0, true, {-b.maxX(), b.minY(), b.size.width, b.size.height}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All transform settings are written in each pass, so nothing carries over from the case
    // before.
    n->setPosition(c.position);
    n->setScale(c.scaleX, c.scaleY);
    n->setRotation(c.rotation);
    n->setFlippedX(c.flipX);
    const Rect got = static_cast<const Node&>(*n).boundingBox();  // as touch tests see it
    EXPECT_NEAR(got.minX(), c.expected.minX(), 0.01f);
    EXPECT_NEAR(got.minY(), c.expected.minY(), 0.01f);
    EXPECT_NEAR(got.size.width, c.expected.size.width, 0.01f);
    EXPECT_NEAR(got.size.height, c.expected.size.height, 0.01f);
  }
}

}  // namespace
}  // namespace vel
