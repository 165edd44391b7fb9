/*
 * Splits byte strings into UTF-8 units and edits them on unit boundaries. decodeFront classifies
 * the front of a string; checking, counting, cutting and sanitising walk on by the size it
 * reports, so they agree on where a unit ends. That size is at least 1 for non-empty input, which
 * is what ends their loops. append goes the other way, from code point to bytes.
 */
#include "engine/base/utf8.h"

#include <cstdint>

namespace vel::utf8 {
namespace {

uint8_t byteAt(std::string_view s, size_t i) { return static_cast<uint8_t>(s[i]); }

}  // namespace

Unit decodeFront(std::string_view s) {
  if (s.empty()) return {kReplacement, 0, false};
  const uint8_t b0 = byteAt(s, 0);
  if (b0 < 0x80) return {b0, 1, true};

  // Length and the allowed range of the second byte (Unicode table 3-7); the
  // narrowed ranges are what rule out overlongs, surrogates and > U+10FFFF.
  size_t need = 0;
  uint8_t lo = 0x80, hi = 0xBF;
  char32_t cp = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 2;
    cp = b0 & 0x1Fu;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 3;
    cp = b0 & 0x0Fu;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 4;
    cp = b0 & 0x07u;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return {kReplacement, 1, false};
  }

  // A bad byte at i is not consumed, so it is read again as the start of the next unit: E2 82 41
  // gives one invalid unit of size 2, then 'A'.
  for (size_t i = 1; i < need; ++i) {
    if (i >= s.size()) return {kReplacement, i, false};
    const uint8_t b = byteAt(s, i);
    if (b < lo || b > hi) return {kReplacement, i, false};
    cp = (cp << 6) | (b & 0x3Fu);
    // Only the second byte can have a narrowed range; later ones take all of 80..BF.
    lo = 0x80;
    hi = 0xBF;
  }
  return {cp, need, true};
}

bool isValid(std::string_view s) {
  while (!s.empty()) {
    Unit u = decodeFront(s);
    if (!u.valid) return false;
    s.remove_prefix(u.size);
  }
  return true;
}

size_t length(std::string_view s) {
  size_t n = 0;
  while (!s.empty()) {
    s.remove_prefix(decodeFront(s).size);
    ++n;
  }
  return n;
}

std::string_view truncate(std::string_view s, size_t maxUnits) {
  size_t pos = 0;
  for (size_t n = 0; n < maxUnits && pos < s.size(); ++n) pos += decodeFront(s.substr(pos)).size;
  return s.substr(0, pos);
}

void popBack(std::string& s) {
  // Forward scan: a backward one cannot tell where an invalid subpart began.
  size_t last = 0;
  size_t pos = 0;
  std::string_view v(s);
  while (pos < v.size()) {
    last = pos;
    pos += decodeFront(v.substr(pos)).size;
  }
  // For an empty string the scan does not run and last stays 0, so nothing changes.
  s.resize(last);
}

void append(std::string& out, char32_t cp) {
  // Replaced before the length is chosen, so a surrogate is written as the three bytes of U+FFFD.
  // A normal case: U+20AC splits into 2, 02 and 2C and becomes E2 82 AC.
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacement;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string sanitize(std::string_view s) {
  std::string out;
  // Only a first guess: a single invalid byte grows to three.
  out.reserve(s.size());
  while (!s.empty()) {
    Unit u = decodeFront(s);
    if (u.valid) out.append(s.substr(0, u.size));
    else append(out, kReplacement);
    s.remove_prefix(u.size);
  }
  return out;
}

}  // namespace vel::utf8
