#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <cstdlib>

#include "engine/nodes/font_cache.h"
#include "engine/nodes/label.h"
#include "engine/placeholder/placeholder_fonts.h"
#include "tests/engine/nodes/drawable_support.h"

namespace vel {
namespace {

using test::pixelAt;

class LabelTest : public test::DrawableTest {
 protected:
  // Columns (x) of the leftmost and rightmost lit pixel, or -1.
  static std::pair<int, int> litColumns(const Image& img) {
    int lo = -1, hi = -1;
    for (int x = 0; x < img.width; ++x)
      for (int y = 0; y < img.height; ++y) {
        const uint8_t* p = img.at(x, y);
        if (p[0] + p[1] + p[2] > 90) {
          if (lo < 0) lo = x;
          hi = x;
        }
      }
    return {lo, hi};
  }
};

TEST_F(LabelTest, ContentSizeIsTheMeasuredText) {
  // The fallback face, measured directly.
  TTF_Font* f = FontCache::instance().font(PlaceholderFonts::fallbackFontPath(), 20);
  ASSERT_NE(f, nullptr);
  int w = 0, h = 0;
  ASSERT_EQ(TTF_SizeUTF8(f, "Hello", &w, &h), 0);

  auto l = Label::create("Hello", "", 20);
  EXPECT_EQ(l->contentSize(), Size(static_cast<float>(w), static_cast<float>(h)));
  EXPECT_EQ(l->text(), "Hello");
  // Changing the text re-measures at once; the pixels follow when asked for.
  l->setString("Hello Hello");
  EXPECT_GT(l->contentSize().width, static_cast<float>(w) * 1.8f);
  ASSERT_TRUE(l->texture());
  EXPECT_EQ(l->texture()->pixelWidth(), static_cast<int>(l->contentSize().width));
  EXPECT_EQ(l->texture()->pixelHeight(), static_cast<int>(l->contentSize().height));

  l->setString("");
  EXPECT_EQ(l->contentSize(), Size(0, 0));
  EXPECT_FALSE(l->texture());
  EXPECT_EQ(Label::create("", "", 20)->contentSize(), Size(0, 0));
  // Two lines are taller than one.
  auto two = Label::create("Hi\nHi", "", 20);
  EXPECT_EQ(two->lineCount(), 2u);
  EXPECT_GT(two->contentSize().height, static_cast<float>(h) * 1.5f);
}

TEST_F(LabelTest, MissingFontFallsBackAndStillDraws) {
  auto& l = scene_->addChild(Label::create("Ab", "NoSuchFont.ttf", 28));
  EXPECT_EQ(l.fontPath(), PlaceholderFonts::fallbackFontPath());
  l.setPosition(32, 32);
  l.setColor({255, 0, 0});
  Image img = render();
  EXPECT_GT(test::litPixels(img), 20);
  // Lit pixels are red (the tint) and lie inside the content box.
  Rect box = l.boundingBox();
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      auto p = pixelAt(img, x, y);
      if (p[0] + p[1] + p[2] <= 24) continue;
      EXPECT_LT(p[1] + p[2], 8) << x << "," << y;
      EXPECT_TRUE(Rect(box.minX() - 1, box.minY() - 1, box.size.width + 2, box.size.height + 2)
                      .containsPoint({static_cast<float>(x), static_cast<float>(y)}))
          << x << "," << y;
    }
  l.setString("");
  EXPECT_EQ(test::litPixels(render()), 0);
}

TEST_F(LabelTest, OutlineGrowsTheLabelAndKeepsItsOwnColour) {
  auto& l = scene_->addChild(Label::create("H", "", 30));
  const Size plain = l.contentSize();
  l.enableOutline({255, 255, 255, 255}, 3);
  EXPECT_EQ(l.contentSize(), Size(plain.width + 6, plain.height + 6));
  l.setPosition(32, 32);
  l.setColor({255, 0, 0});
  Image img = render();
  int white = 0, red = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      auto p = pixelAt(img, x, y);
      if (p[0] > 240 && p[1] > 240 && p[2] > 240) ++white;
      if (p[0] > 240 && p[1] < 16 && p[2] < 16) ++red;
    }
  EXPECT_GT(white, 20) << "the outline is white, not tinted";
  EXPECT_GT(red, 20) << "the fill takes the node's colour";
  l.disableOutline();
  EXPECT_EQ(l.contentSize(), plain);
}

TEST_F(LabelTest, DimensionsWrapAndAlign) {
  auto& l = scene_->addChild(Label::create("ii ii ii ii", "", 14, {40, 0}));
  EXPECT_GT(l.lineCount(), 1u);
  EXPECT_EQ(l.contentSize().width, 40);
  l.setAnchorPoint({0, 0});
  l.setPosition(12, 8);
  // The box spans x 12..52: left-aligned text starts at its left edge, right-aligned text ends at
  // its right edge, centred text leaves equal margins.
  l.setHorizontalAlignment(TextHAlign::Left);
  auto [leftLo, leftHi] = litColumns(render());
  EXPECT_LE(std::abs(leftLo - 13), 1);
  EXPECT_LT(leftHi, 48);
  l.setHorizontalAlignment(TextHAlign::Right);
  auto [rightLo, rightHi] = litColumns(render());
  EXPECT_LE(std::abs(rightHi - 50), 2);
  EXPECT_GT(rightLo, 16);
  l.setHorizontalAlignment(TextHAlign::Center);
  auto [midLo, midHi] = litColumns(render());
  EXPECT_LE(std::abs((midLo - 12) - (52 - midHi)), 2);
  EXPECT_GT(midLo, leftLo);
  EXPECT_LT(midHi, rightHi);
}

// A character the label's font lacks is drawn by the next font that has it, not as an empty box.
TEST_F(LabelTest, CharactersTheFontLacksComeFromTheNextFontThatHasThem) {
  const auto& fallbacks = PlaceholderFonts::glyphFallbackPaths();
  ASSERT_GE(fallbacks.size(), 2u) << "DejaVu and an emoji font (fonts-symbola) are installed";
  TextStyle own, emoji;
  own.fontPath = PlaceholderFonts::fallbackFontPath();
  emoji.fontPath = fallbacks.back();
  own.fontSize = emoji.fontSize = 40;
  const std::string smile = "\xF0\x9F\x92\x96";  // U+1F496, a sparkling heart
  ASSERT_FALSE(TTF_GlyphIsProvided32(FontCache::instance().font(own.fontPath, 40), 0x1F496));

  auto width = [](std::string_view text, const TextStyle& style) { return layoutText(text, style).box.width; };
  EXPECT_EQ(width(smile, own), width(smile, emoji));
  EXPECT_EQ(width("Hi" + smile + "!", own), width("Hi", own) + width(smile, emoji) + width("!", own));

  // The same ink as the emoji font's own rendering.
  auto ink = [](const TextPixels& px) {
    long sum = 0;
    for (size_t i = 3; i < px.image.pixels.size(); i += 4) sum += px.image.pixels[i];
    return sum;
  };
  const long fallen = ink(renderText(layoutText(smile, own), own));
  const long direct = ink(renderText(layoutText(smile, emoji), emoji));
  EXPECT_GT(direct, 40 * 40 * 40);
  EXPECT_NEAR(static_cast<double>(fallen), static_cast<double>(direct), direct * 0.05);

  // A label in a missing font shows it too.
  auto& l = scene_->addChild(Label::create(smile, "NoSuchFont.ttf", 40));
  EXPECT_EQ(l.contentSize().width, width(smile, emoji));
}

// A font file whose metrics claim glyphs hundreds of times their size (found by the font fuzzer):
// the label measures what the font says but is never drawn from gigabytes of pixels.
TEST_F(LabelTest, AFontClaimingGiantGlyphsIsNotDrawnFromGiantPictures) {
  TextStyle style;
  style.fontPath = std::string(VELMIRA_SOURCE_DIR) + "/tests/fixtures/fonts/huge_metrics.ttf";
  style.fontSize = 40;
  const TextLayout layout = layoutText("Velmira", style);
  ASSERT_FALSE(layout.lines.empty());
  const TextPixels px = renderText(layout, style, 2);
  EXPECT_LE(static_cast<double>(px.image.width) * px.image.height, 8.0 * (1 << 20));
  EXPECT_EQ(px.image.pixels.size(), static_cast<size_t>(px.image.width) * px.image.height * 4);
  // An ordinary font is drawn as before.
  style.fontPath = PlaceholderFonts::fallbackFontPath();
  EXPECT_FALSE(renderText(layoutText("Velmira", style), style, 2).image.empty());
}

// Text in a stand-in face is wider than its own font's would be; it must not run off the window.
TEST_F(LabelTest, StandInTextStaysInsideTheWindowsSides) {
  const float kWindow = static_cast<float>(test::kSize);
  auto& own = scene_->addChild(Label::create("Second Name", "", 9));
  auto& stand = scene_->addChild(Label::create("Second Name", "NoSuchFont.ttf", 9));
  ASSERT_GT(stand.contentSize().width, kWindow * 0.8f);
  ASSERT_LT(stand.contentSize().width, kWindow * 0.99f);
  EXPECT_TRUE(stand.usesStandInFont());
  EXPECT_FALSE(own.usesStandInFont());
  const Size size = stand.contentSize();
  struct Case {
    float x;
    bool inside;  // all of it on screen; else the own-font label runs off
  };
  for (const Case c : {Case{kWindow * 0.4f, false}, Case{kWindow * 0.62f, false}, Case{kWindow * 0.5f, true}}) {
    for (Label* l : {&own, &stand}) l->setVisible(false);
    for (Label* l : {&own, &stand}) {
      l->setPosition(c.x, kWindow / 2);
      l->setVisible(true);
      const auto [lo, hi] = litColumns(render());
      l->setVisible(false);
      if (l == &stand) {
        EXPECT_GT(lo, 0) << c.x;
        EXPECT_LT(hi, test::kSize - 1) << c.x;
      } else if (!c.inside) {
        EXPECT_TRUE(lo <= 0 || hi >= test::kSize - 1) << "the fixture runs off the window at " << c.x;
      }
    }
  }
  EXPECT_EQ(stand.contentSize(), size) << "only the drawing is narrowed";
}

TEST_F(LabelTest, EnlargedLabelIsRenderedAtItsScale) {
  auto& l = scene_->addChild(Label::create("Hi", "", 12));
  l.setPosition(32, 32);
  render();
  EXPECT_EQ(l.textureScale(), 1);
  const Size size = l.contentSize();
  l.setScale(2);
  render();
  EXPECT_EQ(l.textureScale(), 2);
  EXPECT_EQ(l.contentSize(), size) << "the content size stays in node units";
  ASSERT_TRUE(l.texture());
  EXPECT_GE(l.texture()->pixelWidth(), static_cast<int>(size.width * 2) - 2);
}

}  // namespace
}  // namespace vel
