// Labels that fit an area, and labels drawn in the child's language.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/base/translation.h"
#include "engine/base/utf8.h"
#include "engine/nodes/label.h"
#include "tests/engine/nodes/drawable_support.h"

namespace vel {
namespace {

class LabelFitTest : public test::DrawableTest {
 protected:
  void TearDown() override {
    Translation::instance().reset();
    DrawableTest::TearDown();
  }
};

TEST_F(LabelFitTest, TextWiderThanTheAreaIsDrawnSmallerAndStaysTheSameText) {
  auto label = Label::create("WWWWWWWWWWWWWWW", "LoveCalculator.otf", 50);
  const float wide = label->contentSize().width;
  ASSERT_GT(wide, 400) << "the case needs text wider than its area";
  label->setFitArea({400, 0});
  EXPECT_LE(label->contentSize().width, 400);
  EXPECT_GE(label->contentSize().width, 360) << "shrunk no more than it needs";
  EXPECT_EQ(label->text(), "WWWWWWWWWWWWWWW");
  EXPECT_EQ(label->fontSize(), 50);
  EXPECT_LT(label->drawnFontSize(), 50);
  // The pixels are those of the fitted size.
  ASSERT_TRUE(label->texture());
  EXPECT_LE(label->texture()->size().width / label->textureScale(), 402);

  // Text that fits is drawn exactly as without an area.
  auto plain = Label::create("Enter Name", "LoveCalculator.otf", 50);
  const Size before = plain->contentSize();
  plain->setFitArea({400, 50});  // a line is taller than 50: only the width was asked for above
  plain->setFitArea({400, 0});
  EXPECT_EQ(plain->drawnFontSize(), 50);
  EXPECT_EQ(plain->contentSize().width, before.width);
  EXPECT_EQ(plain->contentSize().height, before.height);

  // Made narrower again, and then wider, the text follows.
  label->setString("WW");
  EXPECT_EQ(label->drawnFontSize(), 50);
  EXPECT_LT(label->contentSize().width, 400);
}

TEST_F(LabelFitTest, AHeightFitsWrappedLinesToo) {
  auto label = Label::create("one two three four five six seven", "", 30, {200, 0});
  ASSERT_GT(label->lineCount(), 1u);
  const float tall = label->contentSize().height;
  label->setFitArea({200, tall / 2});
  EXPECT_LE(label->contentSize().height, tall / 2);
  EXPECT_LE(label->contentSize().width, 200);
}

TEST_F(LabelFitTest, AnyTextFitsItsAreaOverManySeeds) {
  // Wide, narrow, accented, Cyrillic and emoji characters, from the game's font and its fallbacks.
  const std::u32string alphabet = U"WMmiIl.ÄÖüßЖЩыяé😀 ";
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    std::mt19937 rng(seed);
    std::string text;
    const int length = std::uniform_int_distribution<int>(1, 15)(rng);
    for (int i = 0; i < length; ++i)
      utf8::append(text, alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(rng)]);
    const float width = std::uniform_real_distribution<float>(120, 500)(rng);
    auto label = Label::create(text, "LoveCalculator.otf", 50);
    label->setFitArea({width, 0});
    EXPECT_LE(label->contentSize().width, width) << "seed " << seed << ": " << text;
    EXPECT_EQ(label->text(), text);
  }
}

TEST_F(LabelFitTest, ATranslatedLabelDrawsTheChildsLanguageAndKeepsItsEnglish) {
  Translation::Table table{"de", "de", {{"First Name", "Erster Vorname der Liebe"}, {"%d%%", "%d %%"}}};
  Translation::instance().use(table);
  auto label = Label::create("First Name", "LoveCalculator.otf", 80);
  auto english = Label::create("First Name", "LoveCalculator.otf", 80);
  EXPECT_EQ(label->shownText(), "First Name") << "not translated until asked";
  label->setTranslated(true);
  label->setFitArea({440, 0});
  EXPECT_EQ(label->text(), "First Name");
  EXPECT_EQ(label->shownText(), "Erster Vorname der Liebe");
  EXPECT_LE(label->contentSize().width, 440);
  EXPECT_NE(label->contentSize().width, english->contentSize().width);
  label->setString("75%");
  EXPECT_EQ(label->shownText(), "75 %");
  // What a child typed is never looked up.
  auto typed = Label::create("First Name", "LoveCalculator.otf", 80);
  EXPECT_EQ(typed->shownText(), "First Name");
}

}  // namespace
}  // namespace vel
