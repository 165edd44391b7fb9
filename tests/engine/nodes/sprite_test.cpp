/*
 * Checks sprites by drawing them into a small window and reading pixels, quad counts and draw
 * calls back, and by asking the node for its state. A test typically puts pictures into the
 * texture cache under a name, creates sprites by that name, hangs them on scene_ and renders.
 * Coordinates given to pixelAt grow upwards like node positions, while the rows of an Image grow
 * downwards. The texture cache, search paths, placeholder manifest and renderer are shared between
 * tests, so a test that changes a setting there puts it back.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/files.h"
#include "engine/nodes/sprite.h"
#include "engine/placeholder/placeholder_images.h"
#include "engine/render/image_io.h"
#include "tests/engine/nodes/drawable_support.h"

namespace vel {
namespace {

using test::nearRgb;
using test::pixelAt;

// Adds nothing to its base and gives these tests a suite name of their own; scene_ comes from
// DrawableTest.
class SpriteTest : public test::DrawableTest {};

// A 16 x 16 white picture scaled by 2 at the window's centre covers 16..48 on both axes.
Sprite& addWhiteSprite(Node& parent) {
  // The caller must have cached white16.png first: an unknown name yields a placeholder, 100 x 100
  // when no manifest entry fits, and the span of 16..48 would no longer hold. The parent owns the
  // sprite, so the returned reference is good until the sprite is removed.
  auto& s = parent.addChild(Sprite::create("white16.png"));
  s.setPosition(32, 32);
  s.setScale(2);
  return s;
}

TEST_F(SpriteTest, TintAndOpacityMultiplyThePicture) {
  cachePicture("white16.png", 16, 16, {255, 255, 255, 255});
  cachePicture("grey16.png", 16, 16, {128, 128, 128, 255});
  struct Case {
    const char* picture;
    Color3B tint;
    uint8_t opacity, parentOpacity;
    std::array<int, 3> inside;
  };
  // The window behind the sprite is black, so opacity 128 leaves 255 x 128 / 255 = 128 in a full
  // channel, and the grey picture keeps its 128 wherever the tint is 255.
  const Case cases[] = {
      {"white16.png", {255, 0, 0}, 255, 255, {255, 0, 0}},
      {"white16.png", {0, 255, 0}, 128, 255, {0, 128, 0}},
      {"grey16.png", {255, 255, 0}, 255, 255, {128, 128, 0}},
      {"white16.png", {0, 0, 255}, 255, 128, {0, 0, 128}},  // cascaded from the parent
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picture);
    auto& parent = scene_->addChild(Node::create());
    parent.setCascadeOpacityEnabled(true);
    parent.setOpacity(c.parentOpacity);
    auto& s = addWhiteSprite(parent);
    // Swaps the white picture for the case's own. Both are 16 x 16, so the covered square stays
    // the same.
    s.setTexture(c.picture);
    s.setColor(c.tint);
    s.setOpacity(c.opacity);
    Image img = render();
    EXPECT_TRUE(nearRgb(pixelAt(img, 32, 32), c.inside));
    // Two pixels in from the top-left corner of the square; the next two probes lie two pixels
    // beyond its left and top edges.
    EXPECT_TRUE(nearRgb(pixelAt(img, 18, 46), c.inside));
    EXPECT_TRUE(nearRgb(pixelAt(img, 14, 32), {0, 0, 0})) << "outside the scaled content";
    EXPECT_TRUE(nearRgb(pixelAt(img, 32, 50), {0, 0, 0}));
    // Without this the next case would be blended over this sprite instead of over black.
    parent.removeFromParent();
  }
}

TEST_F(SpriteTest, FlipsMirrorThePicture) {
  // Red on the left, blue on the right; nearest filtering keeps the halves sharp.
  Image pic = test::solidImage(2, 2, {255, 0, 0, 255});
  for (int y = 0; y < 2; ++y) {
    uint8_t* p = pic.at(1, y);
    p[0] = 0;
    p[2] = 255;
  }
  pic.at(0, 0)[1] = 255;  // top-left texel yellow, to see the vertical flip
  TextureCache::instance().addImage(pic, "quad.png")->setFilter(Texture::Filter::Nearest);
  struct Case {
    bool flipX, flipY;
    std::array<int, 3> topLeft, bottomRight;
  };
  // With both flips the top-left probe sees the bottom-right texel, which is blue, and the
  // bottom-right probe sees the yellow one.
  const Case cases[] = {{false, false, {255, 255, 0}, {0, 0, 255}},
                        {true, false, {0, 0, 255}, {255, 0, 0}},
                        {false, true, {255, 0, 0}, {0, 0, 255}},
                        {true, true, {0, 0, 255}, {255, 255, 0}}};
  auto& s = scene_->addChild(Sprite::create("quad.png"));
  s.setPosition(32, 32);
  // Each texel grows to 16 x 16 units, so the picture covers 16..48 and the probes at (20, 44) and
  // (44, 20) fall well inside the top-left and bottom-right texels.
  s.setScale(16);  // 32 x 32 units
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.flipX << c.flipY);
    s.setFlippedX(c.flipX);
    s.setFlippedY(c.flipY);
    Image img = render();
    EXPECT_TRUE(nearRgb(pixelAt(img, 20, 44), c.topLeft));
    EXPECT_TRUE(nearRgb(pixelAt(img, 44, 20), c.bottomRight));
  }
}

TEST_F(SpriteTest, SpritesSharingATextureGoOutInOneDrawCall) {
  cachePicture("a.png", 2, 2, {255, 255, 255, 255});
  cachePicture("b.png", 2, 2, {255, 255, 255, 255});
  for (int i = 0; i < 300; ++i) {
    auto& s = scene_->addChild(Sprite::create("a.png"));
    s.setPosition(static_cast<float>(i % 64), static_cast<float>(i / 8));
    // Position, rotation and tint differ between sprites, and none of them may split the batch.
    s.setRotation(static_cast<float>(i));
    s.setColor({static_cast<uint8_t>(i), 100, 200});
  }
  render();
  EXPECT_EQ(drawCalls(), 1);
  EXPECT_EQ(test::renderer().lastFrameStats().quads, 300);
  // Another small picture shares the atlas page, so it joins the run...
  scene_->addChild(Sprite::create("b.png"), 0);
  // Z-order 1 draws these after the b.png sprite, so the sequence is a, b, a; it would take three
  // calls if b.png had a texture of its own.
  for (int i = 0; i < 10; ++i) scene_->addChild(Sprite::create("a.png"), 1);
  render();
  EXPECT_EQ(drawCalls(), 1);
  // ...and one too large for the atlas, on a texture of its own, splits it.
  cachePicture("big.png", 600, 2, {255, 255, 255, 255});
  // Drawn after the other sprites at z-order 0 and before the ten at 1, so the frame becomes
  // atlas, big.png, atlas.
  scene_->addChild(Sprite::create("big.png"), 0);
  render();
  EXPECT_EQ(drawCalls(), 3);
}

TEST_F(SpriteTest, TransparentMarginIsLeftOutWithoutChangingAPixel) {
  // An off-centre coloured block in a transparent 16 x 16 picture. The reference is the same picture
  // with one nearly transparent black texel in a corner: its content is the whole picture, and over
  // a black window it draws the same pixels.
  Image pic = Image::blank(16, 16);
  for (int y = 2; y < 9; ++y) {
    for (int x = 3; x < 7; ++x) {
      uint8_t* p = pic.at(x, y);
      p[0] = static_cast<uint8_t>(40 * x);
      p[1] = static_cast<uint8_t>(25 * y);
      p[2] = 200;
      p[3] = static_cast<uint8_t>(120 + 15 * x);
    }
  }
  Image whole = pic;
  whole.at(15, 15)[3] = 1;
  auto trimmed = TextureCache::instance().addImage(pic, "margin.png");
  auto full = TextureCache::instance().addImage(whole, "whole.png");
  // The block fills columns 3..6 and rows 2..8. One texel is kept around it, which gives x 2, y 1,
  // width 6 and height 9. In the other picture the content reaches the last column and row, so no
  // margin is added there.
  EXPECT_EQ(trimmed->contentRect(), (PackedRect{2, 1, 6, 9}));
  EXPECT_EQ(full->contentRect(), (PackedRect{2, 1, 14, 15}));  // out to the corner texel

  struct Case {
    bool flipX, flipY;
    Rect textureRect;  // empty: the whole picture
    float rotation;
  };
  const Case cases[] = {{false, false, {}, 0},
                        {true, false, {}, 0},
                        {false, true, {}, 17},
                        {true, true, {}, 0},
                        {false, false, {4, 0, 12, 10}, 0},  // cuts into the block
                        {true, true, {1, 3, 9, 12}, 30}};
  auto& s = scene_->addChild(Sprite::create("margin.png"));
  s.setPosition(32, 32);
  test::renderer().setCountPixels(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.flipX << c.flipY << " rect " << c.textureRect.size.width);
    Image shots[2];
    double pixels[2] = {};
    for (int k = 0; k < 2; ++k) {
      s.setTexture(k == 0 ? "margin.png" : "whole.png");
      // setTexture resets the rect to the whole picture, so the case's rect must be set after it,
      // once for each picture.
      if (c.textureRect.size.width > 0) s.setTextureRect(c.textureRect);
      // Scale 3.6 makes the whole picture 57.6 units wide, 3.2 to 60.8 when unrotated, so texel
      // edges mostly fall between whole pixels.
      s.setScale(64.f / 16 * 0.9f);
      s.setRotation(c.rotation);
      s.setFlippedX(c.flipX);
      s.setFlippedY(c.flipY);
      shots[k] = render();
      pixels[k] = test::renderer().lastFrameStats().pixels;
    }
    int worst = 0;
    for (size_t i = 0; i < shots[0].pixels.size(); ++i)
      worst = std::max(worst, std::abs(shots[0].pixels[i] - shots[1].pixels[i]));
    EXPECT_LE(worst, 1);
    // Two blank shots would match perfectly, so something must really have been drawn.
    EXPECT_GT(test::litPixels(shots[0]), 100);
    // For the whole picture, 6 x 9 texels against 14 x 15 is about a quarter; the limit of 0.7
    // leaves room for the cases with a smaller texture rect.
    EXPECT_LT(pixels[0], pixels[1] * 0.7);
  }
  test::renderer().setCountPixels(false);
}

TEST_F(SpriteTest, ChangingThePictureKeepsEverythingElse) {
  cachePicture("white16.png", 16, 16, {255, 255, 255, 255});
  cachePicture("wide.png", 30, 10, {255, 0, 0, 255});
  auto& parent = scene_->addChild(Node::create());
  auto& s = parent.addChild(Sprite::create("white16.png"), 3, 42);
  s.setPosition(10, 20);
  s.setScale(1.5f, 0.5f);
  s.setRotation(30);
  s.setAnchorPoint({0, 1});
  s.setColor({1, 2, 3});
  s.setOpacity(77);
  s.setFlippedX(true);

  s.setTexture("wide.png");
  // File name, size, texture rect and texture follow the new picture; the rest of the state must
  // come through untouched.
  EXPECT_EQ(s.fileName(), "wide.png");
  EXPECT_EQ(s.contentSize(), Size(30, 10));
  EXPECT_EQ(s.textureRect(), Rect(0, 0, 30, 10));
  EXPECT_EQ(s.position(), Vec2(10, 20));
  EXPECT_EQ(s.scaleX(), 1.5f);
  EXPECT_EQ(s.scaleY(), 0.5f);
  EXPECT_EQ(s.rotation(), 30);
  EXPECT_EQ(s.anchorPoint(), Vec2(0, 1));
  EXPECT_EQ(s.color(), (Color3B{1, 2, 3}));
  EXPECT_EQ(s.opacity(), 77);
  EXPECT_TRUE(s.isFlippedX());
  EXPECT_EQ(s.parent(), &parent);
  EXPECT_EQ(s.localZOrder(), 3);
  EXPECT_EQ(s.tag(), 42);
  EXPECT_EQ(s.texture(), TextureCache::instance().find("wide.png"));
}

// Frame animations (Animate) show their frames through Node::setDisplayFrame.
TEST_F(SpriteTest, DisplayFrameSwapsThePicture) {
  cachePicture("f1.png", 16, 16, {255, 0, 0, 255});
  cachePicture("f2.png", 8, 8, {0, 255, 0, 255});
  auto& s = scene_->addChild(Sprite::create("f1.png"));
  s.setPosition(32, 32);
  EXPECT_TRUE(nearRgb(pixelAt(render(), 32, 32), {255, 0, 0}));
  s.setDisplayFrame("f2.png");
  EXPECT_EQ(s.fileName(), "f2.png");
  EXPECT_EQ(s.contentSize(), Size(8, 8));
  Image img = render();
  EXPECT_TRUE(nearRgb(pixelAt(img, 32, 32), {0, 255, 0}));
  // The 8 x 8 picture covers 28..36. At x = 26 the probe is outside it but inside the 24..40 of
  // the first picture, so a stale size would show up here.
  EXPECT_TRUE(nearRgb(pixelAt(img, 26, 32), {0, 0, 0})) << "drawn at the new picture's size";
}

TEST_F(SpriteTest, EmptySpriteDrawsNothingButIsANode) {
  auto& parent = scene_->addChild(Node::create());
  auto& s = parent.addChild(Sprite::createEmpty());
  s.setPosition(12, 34);
  s.setScale(2, 3);
  EXPECT_EQ(s.parent(), &parent);
  EXPECT_EQ(s.position(), Vec2(12, 34));
  EXPECT_EQ(s.scaleY(), 3);
  EXPECT_EQ(s.contentSize(), Size(0, 0));
  EXPECT_FALSE(s.texture());
  EXPECT_TRUE(s.fileName().empty());
  // An empty name gives a sprite without a texture, not a placeholder.
  EXPECT_EQ(Sprite::create("")->texture(), nullptr);
  Image img = render();
  EXPECT_EQ(test::renderer().lastFrameStats().quads, 0);
  EXPECT_EQ(test::litPixels(img), 0);
  // It can take a picture later like any sprite.
  cachePicture("white16.png", 16, 16, {255, 255, 255, 255});
  s.setTexture("white16.png");
  EXPECT_EQ(s.contentSize(), Size(16, 16));
}

TEST_F(SpriteTest, MissingPictureBecomesAPlaceholderOfTheManifestSize) {
  PlaceholderManifest m;
  PictureEntry panel;
  panel.width = 40;
  panel.height = 20;
  // The %d stands for the 7 in the name asked for below, so one entry serves a numbered series.
  m.add("Test_Panel_%d.png", panel);
  PlaceholderImages::instance().setManifest(std::move(m));
  auto s = Sprite::create("Test_Panel_7.png");
  ASSERT_TRUE(s->texture());
  EXPECT_EQ(s->contentSize(), Size(40, 20));
  EXPECT_EQ(s->fileName(), "Test_Panel_7.png");
  // A name that fits no entry still gets a picture, of 100 x 100.
  EXPECT_EQ(Sprite::create("Unknown_Thing.png")->contentSize(), Size(100, 100));
  EXPECT_EQ(Sprite::create("Test_Panel_7.png")->texture(), s->texture()) << "cached like a real picture";
  PlaceholderImages::instance().setManifest({});
}

TEST_F(SpriteTest, LiveSpriteSurvivesEmptyingTheCache) {
  // A real file found by bare name through a search folder.
  const std::string dir = ::testing::TempDir() + "velmira_sprite/";
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(savePngFile(test::solidImage(4, 4, {0, 255, 0, 255}), dir + "green.png"));
  Files& files = Files::instance();
  const auto oldPaths = files.searchPaths();
  files.setSearchPaths({dir});

  auto& s = scene_->addChild(Sprite::create("green.png"));
  s.setPosition(32, 32);
  s.setScale(8);
  auto before = s.texture();
  ASSERT_TRUE(before);
  // Drops the test's own hold on the texture, so once the cache is emptied it is the sprite that
  // keeps it alive.
  before.reset();
  TextureCache::instance().removeAllTextures();
  TextureCache::instance().removeUnusedTextures();
  EXPECT_EQ(TextureCache::instance().count(), 0u);
  EXPECT_TRUE(nearRgb(pixelAt(render(), 32, 32), {0, 255, 0}));
  // Asking again loads the file afresh; the live sprite keeps working.
  auto again = Sprite::create("green.png");
  EXPECT_EQ(again->contentSize(), Size(4, 4));
  EXPECT_TRUE(nearRgb(pixelAt(render(), 32, 32), {0, 255, 0}));

  files.setSearchPaths(oldPaths);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vel
