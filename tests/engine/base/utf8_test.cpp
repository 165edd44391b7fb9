/*
 * Checks the UTF-8 helpers against hand-written byte strings, both well-formed and broken. The
 * tests rest on one notion, the unit: a whole valid character, a character cut short after a
 * correct start, or a single byte that fits nowhere. Counting, truncating, popping and sanitizing
 * have to agree on where a unit ends, so a change to that rule shows in several tests at once. The
 * tests share no state beyond the constant replacement string.
 */
#include "engine/base/utf8.h"

#include <gtest/gtest.h>

namespace vel {
namespace {

// U+FFFD, the replacement character, as its three UTF-8 bytes. It is valid text itself, so
// sanitized output passes isValid.
const std::string kFffd = "\xEF\xBF\xBD";

struct Case {
  const char* name;
  std::string bytes;
  bool valid;
  // Counted in units, not bytes: 'a' followed by the cut-off pair E2 82 is three bytes but length
  // 2.
  size_t length;
  std::string sanitized;
};

TEST(Utf8Test, ValidityLengthAndSanitizing) {
  // Bad input splits as far as the bytes stay legal. E0 80 AF is three units because 80 may not
  // follow E0, while F0 9F 98 is one unit because only its last byte is absent.
  const Case cases[] = {
      {"empty", "", true, 0, ""},
      {"ascii", "abc", true, 3, "abc"},
      {"nul byte", std::string("a\0b", 3), true, 3, std::string("a\0b", 3)},
      {"two bytes", "\xC3\xA9", true, 1, "\xC3\xA9"},
      {"three bytes", "\xE2\x82\xAC", true, 1, "\xE2\x82\xAC"},
      {"emoji", "\xF0\x9F\x98\x80", true, 1, "\xF0\x9F\x98\x80"},
      {"emoji zwj family", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9", true, 3,
       "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9"},
      {"edges U+D7FF U+E000 U+FFFF U+10FFFF", "\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF", true, 4,
       "\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF"},
      {"lone continuation", "a\x80z", false, 3, "a" + kFffd + "z"},
      {"overlong two bytes", "\xC0\xAF", false, 2, kFffd + kFffd},
      {"overlong three bytes", "\xE0\x80\xAF", false, 3, kFffd + kFffd + kFffd},
      {"overlong four bytes", "\xF0\x80\x80\xAF", false, 4, kFffd + kFffd + kFffd + kFffd},
      {"surrogate", "\xED\xA0\x80", false, 3, kFffd + kFffd + kFffd},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false, 4, kFffd + kFffd + kFffd + kFffd},
      {"lead F5", "\xF5\x80", false, 2, kFffd + kFffd},
      {"bytes FE FF", "\xFE\xFF", false, 2, kFffd + kFffd},
      {"truncated at end", "a\xE2\x82", false, 2, "a" + kFffd},
      {"truncated emoji at end", "\xF0\x9F\x98", false, 1, kFffd},
      {"truncated before ascii", "\xF0\x9F" "A", false, 2, kFffd + "A"},
      {"latin-1 text", "caf\xE9!", false, 5, "caf" + kFffd + "!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(utf8::isValid(c.bytes), c.valid);
    EXPECT_EQ(utf8::length(c.bytes), c.length);
    EXPECT_EQ(utf8::sanitize(c.bytes), c.sanitized);
    EXPECT_TRUE(utf8::isValid(utf8::sanitize(c.bytes)));
    // Each bad unit becomes exactly one replacement character, so sanitizing leaves the length as
    // it was.
    EXPECT_EQ(utf8::length(utf8::sanitize(c.bytes)), c.length);
  }
}

TEST(Utf8Test, TruncateNeverSplitsACharacter) {
  const std::string s = "a\xE2\x82\xAC\xF0\x9F\x98\x80z";  // a € 😀 z
  const char* expected[] = {"", "a", "a\xE2\x82\xAC", "a\xE2\x82\xAC\xF0\x9F\x98\x80", "a\xE2\x82\xAC\xF0\x9F\x98\x80z"};
  // The limit counts characters: 0 to 4 of them keep 0, 1, 4, 8 and 9 bytes.
  for (size_t n = 0; n < 5; ++n) EXPECT_EQ(utf8::truncate(s, n), expected[n]) << n;
  EXPECT_EQ(utf8::truncate(s, 99), s);
  // An invalid subpart is one unit and is kept whole.
  EXPECT_EQ(utf8::truncate("\xE2\x82z", 1), "\xE2\x82");
}

TEST(Utf8Test, PopBackRemovesOneWholeUnit) {
  struct {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"ab", "a"},
      {"a\xF0\x9F\x98\x80", "a"},
      {"\xF0\x9F\x98\x80\xE2\x82\xAC", "\xF0\x9F\x98\x80"},
      {"a\xE2\x82", "a"},           // truncated sequence goes as one
      {"a\xF0\x9F\x98\x80\x80", "a\xF0\x9F\x98\x80"},  // stray continuation after an emoji
  };
  for (auto& c : cases) {
    std::string s = c.in;
    utf8::popBack(s);
    EXPECT_EQ(s, c.out);
  }
}

TEST(Utf8Test, AppendEncodesAndDecodesBack) {
  for (char32_t cp : {U'\0', U'A', U'\u00E9', U'\u20AC', U'\uFFFF', U'\U0001F600', U'\U0010FFFF'}) {
    std::string s;
    utf8::append(s, cp);
    utf8::Unit u = utf8::decodeFront(s);
    EXPECT_TRUE(u.valid);
    EXPECT_EQ(u.codePoint, cp);
    EXPECT_EQ(u.size, s.size());
  }
  // Surrogates and values above U+10FFFF have no UTF-8 form, so append writes the replacement
  // character instead of failing or adding nothing.
  for (char32_t bad : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}}) {
    std::string s;
    utf8::append(s, bad);
    EXPECT_EQ(s, kFffd);
  }
}

}  // namespace
}  // namespace vel
