// A name typed into a field fits the field, and only the placeholder is in the child's language.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/translation.h"
#include "engine/nodes/label.h"
#include "engine/widgets/text_field.h"
#include "engine/widgets/text_input.h"
#include "tests/engine/widgets/widget_fixture.h"

namespace vel::test {
namespace {

class TextFieldFitTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    TextInput::setHandler([] {}, [] {});
  }
  void TearDown() override {
    WidgetTest::TearDown();
    TextInput::setHandler({}, {});
    Translation::instance().reset();
  }
  // A field as the love calculator has it: 400 x 50 at (290, 950), at most 15 characters.
  TextField& addField(Size area, size_t maxLength) {
    auto& f = scene->addChild(TextField::create("Enter Name", "LoveCalculator.otf", 50));
    f.setPosition({290, 950});
    f.setTextAreaSize(area);
    f.setHorizontalAlignment(TextHAlign::Center);
    f.setMaxLength(maxLength);
    return f;
  }
  static void type(TextField& f, const std::string& text) {
    tap(f.position());
    director().textInput(text);
    step();
  }
};

TEST_F(TextFieldFitTest, WideNamesFitTheAreaWithTheCursorAndStayAsTyped) {
  struct Case {
    Size area;
    size_t maxLength;
    const char* typed;
  };
  const Case cases[] = {
      {{400, 50}, 15, "WWWWWWWWWWWWWWW"},  // love calculator
      {{400, 50}, 15, "MMMMMMM MMMMMMM"},
      {{320, 50}, 8, "WWWWWWWW"},  // diary
      {{320, 50}, 8, "ЖЖЖЖЩЩЩЩ"},
  };
  for (const Case& c : cases) {
    TextField& f = addField(c.area, c.maxLength);
    type(f, c.typed);
    ASSERT_TRUE(f.isFocused()) << c.typed;
    EXPECT_EQ(f.string(), c.typed);
    EXPECT_EQ(f.label().text(), c.typed);
    EXPECT_EQ(f.label().shownText(), c.typed);
    const Rect text = f.label().boundingBox();
    EXPECT_GE(text.minX(), 0) << c.typed;
    EXPECT_LE(text.maxX(), c.area.width) << c.typed;
    EXPECT_EQ(f.contentSize().width, c.area.width);
    f.setFocused(false);
    f.removeFromParent();
    step();
  }
}

TEST_F(TextFieldFitTest, ThePlaceholderIsTranslatedAndWhatIsTypedIsNot) {
  Translation::instance().use({"de", "de", {{"Enter Name", "Bitte hier deinen Namen eingeben"}}});
  TextField& f = addField({400, 50}, 40);
  EXPECT_EQ(f.placeholder(), "Enter Name");
  EXPECT_EQ(f.label().shownText(), "Bitte hier deinen Namen eingeben");
  EXPECT_LE(f.label().boundingBox().maxX(), 400);
  EXPECT_GE(f.label().boundingBox().minX(), 0);
  type(f, "Enter Name");  // the same words, typed, stay as typed
  EXPECT_EQ(f.label().shownText(), "Enter Name");
  f.setString("");
  EXPECT_EQ(f.label().shownText(), "Bitte hier deinen Namen eingeben");
}

}  // namespace
}  // namespace vel::test
