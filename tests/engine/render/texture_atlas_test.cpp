#include <gtest/gtest.h>

#include <vector>

#include "engine/render/atlas_packer.h"
#include "engine/render/texture.h"
#include "engine/render/texture_atlas.h"
#include "engine/render/texture_cache.h"
#include "tests/engine/render/gl_test_env.h"

namespace vel {
namespace {

using test::kSize;

// Edges are half-open, so rectangles that only touch do not overlap: one ending at x 10 and one
// starting there give 10 < 10, false.
bool overlap(const PackedRect& a, const PackedRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(AtlasPacker, PlacesWithoutOverlapUntilFullAndGetsWholeAgainWhenEmptied) {
  AtlasPacker p(64, 64);
  // Together these take 3632 of the page's 4096 pixels, but a packer may still fail to place one
  // because of how the free space is cut up. A refusal is therefore skipped, and at least six have
  // to fit.
  const int sizes[][2] = {{30, 20}, {20, 30}, {10, 10}, {34, 44}, {5, 60}, {16, 16}, {16, 16}, {8, 3}};
  std::vector<PackedRect> placed;
  for (const auto& s : sizes) {
    auto r = p.allocate(s[0], s[1]);
    if (!r) continue;
    EXPECT_EQ(r->width, s[0]);
    EXPECT_EQ(r->height, s[1]);
    EXPECT_GE(r->x, 0);
    EXPECT_GE(r->y, 0);
    EXPECT_LE(r->x + r->width, 64);
    EXPECT_LE(r->y + r->height, 64);
    for (const PackedRect& o : placed) EXPECT_FALSE(overlap(*r, o)) << r->x << "," << r->y;
    placed.push_back(*r);
  }
  EXPECT_GE(placed.size(), 6u);
  // One unit wider than the page, then an empty rectangle: both are refused.
  EXPECT_FALSE(p.allocate(65, 1));
  EXPECT_FALSE(p.allocate(0, 4));

  // Freed space is used again: the first slot's size fits where it was.
  const PackedRect first = placed.front();
  p.release(first);
  auto again = p.allocate(first.width, first.height);
  ASSERT_TRUE(again);
  // The released rectangle is replaced by the new one, so that the loop below gives back each live
  // slot exactly once.
  placed.front() = *again;

  for (const PackedRect& r : placed) p.release(r);
  EXPECT_TRUE(p.empty());
  EXPECT_EQ(p.usedArea(), 0);
  // A request for the full page succeeds only if the free space is one piece again.
  EXPECT_TRUE(p.allocate(64, 64));
}

TEST(AtlasPacker, NeighboursFreedInAnyOrderMergeBackIntoOneRectangle) {
  AtlasPacker p(64, 64);
  auto keep = p.allocate(64, 32);  // holds the page, so the merge (not the empty reset) must do it
  std::vector<PackedRect> quarter;
  // Four slots of 16 x 32 use up the half that `keep` leaves, so not even 1 x 1 fits afterwards.
  for (int i = 0; i < 4; ++i) quarter.push_back(*p.allocate(16, 32));
  EXPECT_FALSE(p.allocate(1, 1));
  // Released out of allocation order, so merging cannot depend on the last slot being freed first.
  for (int i : {2, 0, 3, 1}) p.release(quarter[static_cast<size_t>(i)]);
  EXPECT_FALSE(p.empty());
  EXPECT_TRUE(p.allocate(64, 32)) << p.freeRects().size() << " free pieces";
  (void)keep;
}

// Small pages so a handful of pictures fill several.
class TextureAtlasTest : public ::testing::Test {
 protected:
  // Textures left in the cache by earlier tests would keep their pages alive, so the cache is
  // emptied before the settings change. With these settings a 10 x 10 picture takes 14 x 14, two
  // pixels of padding on each side, and a picture 49 wide is too large for a page.
  void SetUp() override {
    saved_ = atlas().settings();
    TextureCache::instance().removeAllTextures();
    atlas().setSettings({128, 48, 2, true});
    ASSERT_EQ(atlas().pageCount(), 0);
  }
  // Runs after the test's local handles are gone. The cache is emptied first, so that no page made
  // with the small settings remains when the saved ones return.
  void TearDown() override {
    TextureCache::instance().removeAllTextures();
    atlas().setSettings(saved_);
  }
  static TextureAtlas& atlas() { return TextureAtlas::instance(); }

  // A picture whose four edges have their own colours, so bleeding and lost edges show.
  static Image edged(int w, int h) {
    Image img = test::solidImage(w, h, {255, 255, 255, 255});
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        uint8_t* p = img.at(x, y);
        // Columns are tested before rows, so the corners take the left and right colours and stay
        // opaque.
        if (x == 0) p[0] = p[1] = 0;                      // left blue
        else if (x == w - 1) p[1] = p[2] = 0;             // right red
        else if (y == 0) p[0] = p[2] = 0;                 // top green
        else if (y == h - 1) p[3] = 0;                    // bottom transparent
      }
    }
    return img;
  }

  // The picture magnified over most of the window, so linear filtering reaches its edges.
  static Image drawn(const Texture& t) {
    Renderer& r = test::renderer();
    r.beginFrame({0.2f, 0.2f, 0.2f, 1});
    // An 8 x 8 picture covers 4 to 60 on both axes, leaving a grey border. A larger one runs past
    // the top and right of the window, so only its lower left part is read back.
    r.drawQuad(&t, Affine::translation(4, 4) * Affine::scaling(7, 7), {0, 0, t.size().width, t.size().height},
               t.uvRect(), {1, 1, 1, 1});
    r.endFrame();
    return r.readFramebuffer();
  }

  // Largest difference in any channel. Both pictures need the same size, because the loop runs
  // over `a` and indexes `b` with it.
  static int maxDifference(const Image& a, const Image& b) {
    int worst = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) worst = std::max(worst, std::abs(a.pixels[i] - b.pixels[i]));
    return worst;
  }

  TextureAtlas::Settings saved_;
};

TEST_F(TextureAtlasTest, SpriteOnAPageShowsTheSamePixelsAsItsOwnTexture) {
  // A loud neighbour packed first: without padding its colour would bleed into the picture's edge.
  auto neighbour = atlas().add(test::solidImage(8, 8, {255, 0, 255, 255}));
  const Image picture = edged(8, 8);
  auto onPage = atlas().add(picture);
  ASSERT_TRUE(onPage && neighbour);
  ASSERT_TRUE(onPage->inAtlas());
  // The same GL texture name means that both pictures lie on one page, so bleeding between them is
  // possible.
  EXPECT_EQ(onPage->glId(), neighbour->glId());
  EXPECT_EQ(onPage->size(), Size(8, 8));
  auto own = Texture::fromImage(picture);
  ASSERT_FALSE(own->inAtlas());

  const Image a = drawn(*onPage), b = drawn(*own);
  EXPECT_LE(maxDifference(a, b), 1);
  // Sub-rectangles map into the page too: the right half shows red at its right edge.
  EXPECT_TRUE(test::nearRgb(test::pixelAt(a, 4 + 55, 4 + 28), {255, 0, 0}, 3));
}

TEST_F(TextureAtlasTest, LargePicturesAndFilteredOnesKeepTexturesOfTheirOwn) {
  auto big = atlas().add(test::solidImage(49, 10, {1, 2, 3, 255}));
  ASSERT_TRUE(big);
  EXPECT_FALSE(big->inAtlas());

  const Image picture = edged(8, 8);
  auto t = atlas().add(picture);
  ASSERT_TRUE(t->inAtlas());
  // Drawn before the filter changes, as the reference that shows below that the change had a
  // visible effect.
  const Image before = drawn(*t);
  // In GL the filter belongs to the whole texture, so a page cannot give one picture nearest
  // filtering without changing its neighbours too.
  t->setFilter(Texture::Filter::Nearest);  // copied off the page on the GPU
  EXPECT_FALSE(t->inAtlas());
  EXPECT_EQ(t->size(), Size(8, 8));
  auto own = Texture::fromImage(picture, Texture::Filter::Nearest);
  EXPECT_EQ(maxDifference(drawn(*t), drawn(*own)), 0);
  EXPECT_GT(maxDifference(drawn(*t), before), 0);  // nearest really is on
  // `t` was the only picture on the page, which goes once it has left; `big` never had a slot.
  EXPECT_EQ(atlas().pageCount(), 0);
}

TEST_F(TextureAtlasTest, UploadingANewSizeMovesThePictureAndFreesTheOldSlot) {
  auto t = atlas().add(test::solidImage(10, 10, {255, 0, 0, 255}));
  // Read before the upload, while the 10 x 10 picture still holds its slot.
  const long long small = atlas().usedPixels();
  t->upload(test::solidImage(20, 12, {0, 255, 0, 255}));
  EXPECT_TRUE(t->inAtlas());
  EXPECT_EQ(t->size(), Size(20, 12));
  // The new slot is 20 + 4 by 12 + 4, or 384 pixels. Had the old one stayed, its 196 would be
  // added.
  EXPECT_EQ(atlas().usedPixels(), 24 * 16);
  EXPECT_EQ(small, 14 * 14);
  EXPECT_TRUE(test::nearRgb(test::pixelAt(drawn(*t), 60, 40), {0, 255, 0}));
  t->upload(test::solidImage(100, 12, {0, 0, 255, 255}));  // too wide for the atlas now
  EXPECT_FALSE(t->inAtlas());
  EXPECT_EQ(atlas().usedPixels(), 0);
  EXPECT_TRUE(test::nearRgb(test::pixelAt(drawn(*t), 30, 40), {0, 0, 255}));
}

TEST_F(TextureAtlasTest, PurgingAScenesPicturesFreesItsPagesSoMemoryDoesNotGrow) {
  TextureCache& cache = TextureCache::instance();
  // Kept by a node across scenes, like the furniture's pictures.
  auto kept = cache.addImage(test::solidImage(40, 40, {9, 9, 9, 255}), "kept");
  for (int scene = 0; scene < 5; ++scene) {
    std::vector<std::shared_ptr<Texture>> drawnByScene;
    for (int i = 0; i < 12; ++i) {
      const std::string key = "scene" + std::to_string(scene) + "-" + std::to_string(i);
      drawnByScene.push_back(cache.addImage(test::solidImage(30 + i, 40, {255, 0, 0, 255}), key));
      ASSERT_TRUE(drawnByScene.back()->inAtlas());
    }
    EXPECT_GE(atlas().pageCount(), 3) << "scene " << scene;
    // The spill pages are smaller: all of them take less than three whole pages.
    EXPECT_LE(atlas().pagePixels(), 3 * 128 * 128) << "scene " << scene;
    drawnByScene.clear();
    cache.removeUnusedTextures();  // what a scene change does
    EXPECT_EQ(atlas().pageCount(), 1) << "scene " << scene;
    EXPECT_EQ(atlas().usedPixels(), 44 * 44);
  }
  kept.reset();
  cache.removeAllTextures();
  EXPECT_EQ(atlas().pageCount(), 0);
}

TEST_F(TextureAtlasTest, CompactingGathersASceneSplitOverTwoPagesOntoOne) {
  // The old scene fills most of a page, so the new one, built while the old still runs, spills
  // onto a second page, which takes a quarter of the first's memory.
  std::vector<std::shared_ptr<Texture>> oldScene, newScene;
  for (int i = 0; i < 4; ++i) oldScene.push_back(atlas().add(test::solidImage(44, 44, {9, 9, 9, 255})));
  for (const auto& [w, h] : {std::pair{20, 20}, std::pair{40, 30}}) {
    Image img = edged(w, h);
    img.at(5, 5)[0] = static_cast<uint8_t>(60 * newScene.size());
    newScene.push_back(atlas().add(img));
  }
  ASSERT_EQ(atlas().pageCount(), 2);
  EXPECT_EQ(atlas().pagePixels(), 128 * 128 + 64 * 64);
  std::vector<Image> before;
  for (const auto& t : newScene) before.push_back(drawn(*t));
  EXPECT_NE(newScene.front()->glId(), newScene.back()->glId());

  oldScene.clear();  // the old scene is released
  atlas().compact();
  EXPECT_EQ(atlas().pageCount(), 1);
  EXPECT_EQ(atlas().pagePixels(), 128 * 128);
  for (size_t i = 0; i < newScene.size(); ++i) {
    EXPECT_TRUE(newScene[i]->inAtlas());
    EXPECT_EQ(newScene[i]->glId(), newScene.front()->glId());
    EXPECT_EQ(maxDifference(drawn(*newScene[i]), before[i]), 0) << i;
  }
  // Still packed soundly: the freed space takes new pictures, and dropping them all empties the atlas.
  EXPECT_TRUE(atlas().add(test::solidImage(40, 40, {1, 1, 1, 255}))->inAtlas());
  newScene.clear();
  EXPECT_EQ(atlas().pageCount(), 0);
}

// Pictures placed between an old scene's leave holes too small for the spill page's picture; packed
// afresh they fit one page. The copies go a share per frame, a picture dropped meanwhile frees its
// place, and nothing new goes onto the pages being emptied.
TEST_F(TextureAtlasTest, CompactingRepacksAFragmentedPageAFewPicturesAFrame) {
  TextureAtlas::Settings s = atlas().settings();
  s.movePixelsPerFrame = 2 * 32 * 32;
  atlas().setSettings(s);
  std::vector<std::shared_ptr<Texture>> oldScene, newScene;
  for (int i = 0; i < 16; ++i) {
    auto t = atlas().add(test::solidImage(28, 28, {static_cast<uint8_t>(i * 15), 90, static_cast<uint8_t>(255 - i * 15), 255}));
    (i % 2 ? newScene : oldScene).push_back(std::move(t));
  }
  newScene.push_back(atlas().add(edged(44, 44)));
  ASSERT_EQ(atlas().pageCount(), 2);
  std::vector<Image> before;
  for (const auto& t : newScene) before.push_back(drawn(*t));
  const unsigned full = newScene.front()->glId(), spill = newScene.back()->glId();

  oldScene.clear();
  atlas().compact();
  EXPECT_EQ(atlas().pageCount(), 3) << "the new page beside the two being emptied";
  EXPECT_EQ(newScene.front()->glId(), full) << "nothing copied inside compact()";
  auto arrived = atlas().add(test::solidImage(20, 20, {1, 2, 3, 255}));
  EXPECT_NE(arrived->glId(), full);
  EXPECT_NE(arrived->glId(), spill);
  newScene[3].reset();  // dropped before its turn

  int frames = 0;
  while (atlas().moveSome()) ++frames;
  EXPECT_GE(frames, 3) << "eight pictures, two a frame";
  EXPECT_EQ(atlas().pageCount(), 1);
  EXPECT_EQ(atlas().pagePixels(), 128 * 128);
  EXPECT_EQ(atlas().usedPixels(), 7 * 32 * 32 + 48 * 48 + 24 * 24);
  for (size_t i = 0; i < newScene.size(); ++i) {
    if (!newScene[i]) continue;
    EXPECT_EQ(newScene[i]->glId(), arrived->glId()) << i;
    EXPECT_EQ(maxDifference(drawn(*newScene[i]), before[i]), 0) << i;
  }
}

// --- opaque pictures ------------------------------------------------------------------------------

TEST_F(TextureAtlasTest, OpaquePicturesDrawUnblendedAndAFullWindowOneSkipsTheClear) {
  auto opaque = atlas().add(test::solidImage(8, 8, {0, 0, 255, 255}));
  Image holed = test::solidImage(8, 8, {0, 0, 255, 255});
  // One texel just below full alpha is enough for the picture to stop counting as opaque.
  holed.at(3, 3)[3] = 254;
  auto see = atlas().add(holed);
  EXPECT_TRUE(opaque->opaque());
  EXPECT_FALSE(see->opaque());

  Renderer& r = test::renderer();
  const Affine cover = Affine::scaling(kSize / 8.f, kSize / 8.f);
  struct Case {
    const char* name;
    const Texture* texture;
    Affine m;
    Color4F color;
    bool skipped;
    // Draw calls made with blending off. This needs only opaque pixels, while skipping the clear
    // also needs the window covered: the half-window and rotated quads are unblended but still
    // need the clear.
    int unblended;
  };
  const Case cases[] = {
      {"opaque over the window", opaque.get(), cover, {1, 1, 1, 1}, true, 1},
      {"not quite opaque", see.get(), cover, {1, 1, 1, 1}, false, 0},
      {"faded", opaque.get(), cover, premultiply(Color4F{1, 1, 1, .5f}), false, 0},
      {"half the window", opaque.get(), Affine::scaling(kSize / 8.f, kSize / 16.f), {1, 1, 1, 1}, false, 1},
      {"rotated", opaque.get(), Affine::rotationDegrees(5) * cover, {1, 1, 1, 1}, false, 1},
  };
  for (const Case& c : cases) {
    r.beginFrame({1, 0, 0, 1});
    r.drawQuad(c.texture, c.m, {0, 0, 8, 8}, c.texture->uvRect(), c.color);
    r.endFrame();
    EXPECT_EQ(r.lastFrameStats().clearSkipped, c.skipped) << c.name;
    EXPECT_EQ(r.lastFrameStats().unblendedDrawCalls, c.unblended) << c.name;
    const Image shot = r.readFramebuffer();
    // Cleared where the quad does not reach, the quad's blue where it does.
    if (std::string(c.name) == "half the window") {
      // Scaled by 4 in height, the quad ends at y 32, so y 50 shows the red clear.
      EXPECT_TRUE(test::nearRgb(test::pixelAt(shot, 10, 50), {255, 0, 0})) << c.name;
    }
    // The faded case mixes half blue with half of the red clear, giving (128, 0, 128).
    EXPECT_TRUE(test::nearRgb(test::pixelAt(shot, 32, 10), c.color.a < 1 ? std::array<int, 3>{128, 0, 128}
                                                                        : std::array<int, 3>{0, 0, 255}))
        << c.name;
  }
}

TEST_F(TextureAtlasTest, DrawsWhollyOutsideTheWindowNeitherDrawNorForceTheClear) {
  auto opaque = atlas().add(test::solidImage(8, 8, {0, 0, 255, 255}));
  auto soft = atlas().add(test::solidImage(8, 8, {255, 255, 255, 128}));
  Renderer& r = test::renderer();
  r.beginFrame({1, 0, 0, 1});
  // Spans x -20 to -12, wholly left of the window. If it counted as a draw, the opaque quad would
  // no longer come first and the clear could not be skipped.
  r.drawQuad(soft.get(), Affine::translation(-20, 10), {0, 0, 8, 8}, soft->uvRect(), {1, 1, 1, 1});
  const Vertex far[3] = {{100, 100, 0, 0}, {120, 100, 0, 0}, {100, 130, 0, 0}};
  r.drawTriangles(nullptr, far);
  r.drawQuad(opaque.get(), Affine::scaling(kSize / 8.f, kSize / 8.f), {0, 0, 8, 8}, opaque->uvRect(), {1, 1, 1, 1});
  r.drawQuad(soft.get(), Affine::translation(kSize + 1.f, 0), {0, 0, 8, 8}, soft->uvRect(), {1, 1, 1, 1});
  r.endFrame();
  EXPECT_TRUE(r.lastFrameStats().clearSkipped);
  EXPECT_EQ(r.lastFrameStats().drawCalls, 1);
  // The two soft quads and the opaque one; the triangle is not counted as a quad.
  EXPECT_EQ(r.lastFrameStats().quads, 3);  // submitted, whether drawn or not
  EXPECT_TRUE(test::nearRgb(test::pixelAt(r.readFramebuffer(), 1, 1), {0, 0, 255}));
}

TEST_F(TextureAtlasTest, ASolidQuadJoiningABlendedBatchKeepsBlendingOn) {
  auto opaque = atlas().add(test::solidImage(8, 8, {0, 0, 255, 255}));
  auto soft = atlas().add(test::solidImage(8, 8, {255, 255, 255, 128}));
  // The quads can share a batch only if both pictures lie on the same page.
  ASSERT_EQ(opaque->glId(), soft->glId());
  Renderer& r = test::renderer();
  r.beginFrame({0, 0, 0, 1});
  r.drawQuad(opaque.get(), Affine::identity(), {0, 0, 32, 64}, opaque->uvRect(), {1, 1, 1, 1});
  // Covers x 16 to 48 while the blue quad covers 0 to 32, so the samples at 8, 24 and 40 hit blue
  // alone, the overlap, and white over the clear.
  r.drawQuad(soft.get(), Affine::identity(), {16, 0, 32, 64}, soft->uvRect(), {1, 1, 1, 1});
  r.endFrame();
  EXPECT_EQ(r.lastFrameStats().drawCalls, 1);
  // The batch begins with an opaque quad, but the soft one that joins it needs blending. Without
  // it the overlap would read (128, 128, 128) and lose the blue beneath.
  EXPECT_EQ(r.lastFrameStats().unblendedDrawCalls, 0);
  const Image shot = r.readFramebuffer();
  EXPECT_TRUE(test::nearRgb(test::pixelAt(shot, 8, 8), {0, 0, 255}));
  EXPECT_TRUE(test::nearRgb(test::pixelAt(shot, 24, 8), {128, 128, 255}));  // blended over the blue
  EXPECT_TRUE(test::nearRgb(test::pixelAt(shot, 40, 8), {128, 128, 128}));  // blended over the clear
}

TEST_F(TextureAtlasTest, PixelCountIsTheAreaInsideTheTarget) {
  Renderer& r = test::renderer();
  r.setCountPixels(true);
  r.beginFrame({0, 0, 0, 1});
  r.drawQuad(nullptr, Affine::identity(), {0, 0, kSize, kSize}, {0, 0, 1, 1}, {1, 1, 1, 1});
  // Only x 32 to 64 and y 0 to 64 lie inside the window, so this adds 2048 pixels rather than its
  // full area.
  r.drawQuad(nullptr, Affine::translation(kSize / 2.f, -100), {0, 0, kSize, 1000}, {0, 0, 1, 1}, {1, 1, 1, 1});
  const Vertex tri[3] = {{0, 0, 0, 0}, {kSize, 0, 0, 0}, {0, kSize, 0, 0}};
  r.drawTriangles(nullptr, tri);
  r.endFrame();
  // The renderer is shared by all tests, so counting is switched off again.
  r.setCountPixels(false);
  // 4096 for the full quad, 2048 for the clipped one and 2048 for the triangle make 8192, twice
  // the window.
  EXPECT_NEAR(r.lastFrameStats().pixels, kSize * kSize * 2.0, 1.0);
}

}  // namespace
}  // namespace vel
