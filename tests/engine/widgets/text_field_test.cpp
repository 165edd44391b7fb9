/*
 * Sends taps, text and key presses through the director's queue and checks what a text field makes
 * of them: its focus, its string, its label and its cursor. Typed text and backspace name no
 * target, so a test has to tap a field before they have an effect. The focus is shared between
 * fields, and the handlers installed in SetUp count how often text input starts and stops. Each
 * input helper also runs a frame, because queued input is handled only then.
 */
#include "engine/widgets/text_field.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine/base/utf8.h"
#include "engine/nodes/label.h"
#include "engine/widgets/text_input.h"
#include "tests/engine/widgets/widget_fixture.h"

namespace vel::test {
namespace {

using ::testing::ElementsAre;

// A field at (384, 700): text area 320 x 50, touch area 400 x 60 (184..584 x 670..730).
class TextFieldTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    TextInput::setHandler([this] { ++starts; }, [this] { ++stops; });
    field = &addField({384, 700});
  }
  // The handlers capture this fixture and its counters, so they are replaced with empty ones
  // before it is destroyed.
  void TearDown() override {
    WidgetTest::TearDown();
    TextInput::setHandler({}, {});
  }
  // The text area spans 224..544 x 675..725, less than the touch area, so a tap can hit the field
  // outside its text.
  TextField& addField(Vec2 pos) {
    auto& f = scene->addChild(TextField::create("Enter Name", "", 30));
    f.setPosition(pos);
    f.setTextAreaSize({320, 50});
    f.setTouchSize({400, 60});
    f.setTextColor({0, 0, 0, 255});
    f.setHorizontalAlignment(TextHAlign::Center);
    f.setMaxLength(8);
    return f;
  }
  static void type(const std::string& text) {
    director().textInput(text);
    step();
  }
  static void backspace() {
    director().keyPressed(KeyCode::Backspace);
    step();
  }

  TextField* field = nullptr;
  int starts = 0, stops = 0;
};

TEST_F(TextFieldTest, TapFocusesTypingGoesInTapElsewhereEnds) {
  type("x");  // not focused: ignored
  EXPECT_EQ(field->string(), "");
  tap({560, 725});  // inside the touch area, outside the text area
  ASSERT_TRUE(field->isFocused());
  EXPECT_EQ(TextField::focused(), field);
  EXPECT_EQ(starts, 1);
  EXPECT_TRUE(field->isCursorShown());
  type("abc");
  EXPECT_EQ(field->string(), "abc");
  EXPECT_EQ(field->label().text(), "abc");

  // Elsewhere is a button that swallows its touches: the field still lets go.
  Events events;
  addButton(*scene, {384, 300}, events);
  tap({384, 300});
  // The button hears the whole touch, so ending the focus does not use the touch up.
  EXPECT_THAT(events, ElementsAre(kBegan, kEnded));
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(TextField::focused(), nullptr);
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(field->isCursorShown());
  type("d");
  EXPECT_EQ(field->string(), "abc");
}

TEST_F(TextFieldTest, ShrunkToNothingItTakesNoFocus) {
  // A zero scale has no inverse, so a touch cannot be mapped into the field's own space. Taken
  // unmapped, (100, 20) would fall inside a 400 x 60 area near the origin.
  field->setScale(0);
  tap({100, 20});  // where its touch area lies when read without the transform
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(starts, 0);
  field->setScale(1);
  tap({384, 700});
  EXPECT_TRUE(field->isFocused());
}

TEST_F(TextFieldTest, MaximumCountsCharactersAndRefusesInvalidText) {
  struct Case {
    size_t max;
    std::vector<std::string> typed;
    std::string expected;
  };
  // The limit counts characters, not bytes: in the third row "a" and one four-byte emoji make two
  // characters in five bytes, and the second emoji is dropped whole. In the fourth row the broken
  // pieces add nothing, so "ab" and "cd" exactly fill the 4.
  const Case cases[] = {
      {8, {"abcdefgh", "i"}, "abcdefgh"},                       // a ninth character is refused
      {3, {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"}, "\xC3\xA9\xC3\xA9\xC3\xA9"},  // "éééé" cut to "ééé"
      {2, {"a", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80"}, "a\xF0\x9F\x98\x80"},    // emoji kept whole
      {4, {"ab", "\xC3", "\xFF", "\xE2\x82", "\xED\xA0\x80", "cd"}, "abcd"},  // broken bytes refused
      {0, {"\xF0\x9F\x98\x80", "0123456789"}, "\xF0\x9F\x98\x80" "0123456789"},  // no limit
  };
  tap({384, 700});
  for (const Case& c : cases) {
    field->setString("");
    field->setMaxLength(c.max);
    for (const std::string& t : c.typed) type(t);
    EXPECT_EQ(field->string(), c.expected) << "max " << c.max;
    EXPECT_TRUE(utf8::isValid(field->string()));
  }
  // setString follows the same rules.
  field->setMaxLength(3);
  // The field still holds the last case, an emoji and ten digits, which the new maximum cuts to
  // three characters. The invalid string is refused whole, so not even its valid "ab" gets in.
  EXPECT_FALSE(field->setString("ab\xC3"));
  EXPECT_EQ(field->string(), "\xF0\x9F\x98\x80" "01");
  // Text that is merely too long is cut and still returns true.
  EXPECT_TRUE(field->setString("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"));
  EXPECT_EQ(field->string(), "\xC3\xA9\xC3\xA9\xC3\xA9");
}

TEST_F(TextFieldTest, BackspaceRemovesOneCharacter) {
  std::vector<std::string> deleted;
  field->setEventCallback([&](TextField&, TextFieldEvent e, const std::string& piece) {
    if (e == TextFieldEvent::Delete) deleted.push_back(piece);
  });
  field->setString("a\xC3\xA9\xF0\x9F\x98\x80");
  backspace();  // not focused: nothing
  EXPECT_EQ(field->string(), "a\xC3\xA9\xF0\x9F\x98\x80");
  tap({384, 700});
  backspace();
  EXPECT_EQ(field->string(), "a\xC3\xA9");
  // Two characters are left for three backspaces; the last finds an empty string and reports no
  // Delete.
  backspace();
  backspace();
  backspace();
  EXPECT_EQ(field->string(), "");
  EXPECT_THAT(deleted, ElementsAre("\xF0\x9F\x98\x80", "\xC3\xA9", "a"));
}

TEST_F(TextFieldTest, InsertEventCanRewriteTheText) {
  std::vector<std::string> inserted;
  // The piece is already in the text when this runs, and the setString below raises no second
  // Insert, or the list checked at the end would be longer.
  field->setEventCallback([&](TextField& f, TextFieldEvent e, const std::string& piece) {
    if (e != TextFieldEvent::Insert) return;
    inserted.push_back(piece);
    std::string s = f.string();
    for (char& ch : s)
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    f.setString(s);
  });
  tap({384, 700});
  type("abc");
  EXPECT_EQ(field->string(), "ABC");
  type("d\xC3\xA9");
  // Five characters are held and the maximum is 8, so three of these fit and the event reports
  // just "fgh".
  type("fghij");
  EXPECT_EQ(field->string(), "ABCD\xC3\xA9" "FGH");
  EXPECT_THAT(inserted, ElementsAre("abc", "d\xC3\xA9", "fgh"));
}

TEST_F(TextFieldTest, PlaceholderIsDimmerAndCursorBlinks) {
  EXPECT_EQ(field->label().text(), "Enter Name");
  EXPECT_LT(field->label().opacity(), 255);
  tap({384, 700});
  type("Zoe");
  EXPECT_EQ(field->label().text(), "Zoe");
  EXPECT_EQ(field->label().opacity(), 255);
  EXPECT_EQ(field->label().color(), (Color3B{0, 0, 0}));

  // The frames spent on typing are part of a blink already, so the test compares with the state
  // found here instead of assuming one.
  const bool shown = field->isCursorShown();
  step(30);
  EXPECT_NE(field->isCursorShown(), shown);
  step(30);
  EXPECT_EQ(field->isCursorShown(), shown);
  field->setCursorEnabled(false);
  EXPECT_FALSE(field->isCursorShown());
}

TEST_F(TextFieldTest, FocusMovesBetweenFieldsWithoutStoppingInput) {
  auto& second = addField({384, 400});
  tap({384, 700});
  tap({384, 400});
  EXPECT_FALSE(field->isFocused());
  EXPECT_TRUE(second.isFocused());
  // Moving the focus is not a stop followed by a start: text input stays on throughout.
  EXPECT_EQ(stops, 0);
  EXPECT_TRUE(TextInput::isActive());
  type("q");
  EXPECT_EQ(second.string(), "q");
  EXPECT_EQ(field->string(), "");

  // Leaving the scene lets go of the focus.
  second.removeFromParent();
  EXPECT_EQ(TextField::focused(), nullptr);
  EXPECT_EQ(stops, 1);
}

}  // namespace
}  // namespace vel::test
