#pragma once
// UTF-8 checks and edits for text fields, labels and strings handed to the host.
// Ill-formed input is read the way browsers and Java read it: each maximal
// invalid subpart counts as one unit and becomes one U+FFFD when sanitised.
#include <cstddef>
#include <string>
#include <string_view>

namespace vel::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// One unit at the front of a string: a code point, or an invalid subpart.
struct Unit {
  char32_t codePoint = kReplacement;  // kReplacement when !valid
  size_t size = 0;                    // bytes consumed, >= 1 for non-empty input
  bool valid = false;
};

// Decodes the unit at the start of `s` (size 0 when `s` is empty).
Unit decodeFront(std::string_view s);

// Well-formed: no overlongs, no surrogates, nothing above U+10FFFF, no truncation.
bool isValid(std::string_view s);

// Units in `s`: code points, with each invalid subpart counted once.
size_t length(std::string_view s);

// The longest prefix of at most `maxUnits` units; never splits a character.
std::string_view truncate(std::string_view s, size_t maxUnits);

// Removes the last unit (a whole character, or one invalid subpart).
void popBack(std::string& s);

// Copy with every invalid subpart replaced by U+FFFD; valid input comes back unchanged.
std::string sanitize(std::string_view s);

// Appends the UTF-8 encoding of `cp` (invalid code points append U+FFFD).
void append(std::string& out, char32_t cp);

}  // namespace vel::utf8
