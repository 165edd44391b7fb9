// The UTF-8 decoder on its own, against a reference written from the Unicode table of
// well-formed byte sequences: each unit is a whole character or one maximal invalid subpart,
// and every edit built on it keeps text valid and whole.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/utf8.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Bytes of the longest prefix of `s` that begins some well-formed sequence, and whether it is
// one whole (Unicode 15, table 3-7).
struct Reference {
  size_t size = 0;
  bool whole = false;
};
Reference reference(std::string_view s) {
  const auto b = [&s](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = b(0);
  if (lead < 0x80) return {1, true};
  size_t need = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) need = 1;
  else if (lead == 0xE0) need = 2, lo = 0xA0;
  else if (lead == 0xED) need = 2, hi = 0x9F;
  else if (lead >= 0xE1 && lead <= 0xEF) need = 2;
  else if (lead == 0xF0) need = 3, lo = 0x90;
  else if (lead == 0xF4) need = 3, hi = 0x8F;
  else if (lead >= 0xF1 && lead <= 0xF3) need = 3;
  else return {1, false};
  size_t i = 1;
  for (; i <= need; ++i) {
    if (i >= s.size()) return {i, false};
    const unsigned char lower = i == 1 ? lo : 0x80, upper = i == 1 ? hi : 0xBF;
    if (b(i) < lower || b(i) > upper) return {i, false};
  }
  return {i, true};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vel;
  const std::string_view s = fuzz::textOf(data, size);
  size_t units = 0;
  bool allValid = true;
  std::string rebuilt;
  std::vector<size_t> ends;  // where each unit ends
  for (std::string_view rest = s; !rest.empty(); ++units) {
    const utf8::Unit u = utf8::decodeFront(rest);
    const Reference r = reference(rest);
    fuzz::check(u.size == r.size && u.valid == r.whole, "a unit is a whole character or one maximal invalid subpart");
    if (u.valid) {
      fuzz::check(u.codePoint <= 0x10FFFF && (u.codePoint < 0xD800 || u.codePoint > 0xDFFF), "a valid unit is a scalar value");
      std::string again;
      utf8::append(again, u.codePoint);
      fuzz::check(again == rest.substr(0, u.size), "a valid unit encodes back to its bytes");
    } else {
      fuzz::check(u.codePoint == utf8::kReplacement, "an invalid unit reads as U+FFFD");
    }
    allValid = allValid && u.valid;
    utf8::append(rebuilt, u.codePoint);
    rest.remove_prefix(u.size);
    ends.push_back(s.size() - rest.size());
  }
  fuzz::check(utf8::isValid(s) == allValid, "valid means every unit is");
  fuzz::check(utf8::length(s) == units, "the length counts units");

  const std::string clean = utf8::sanitize(s);
  fuzz::check(clean == rebuilt, "sanitising replaces each invalid unit with one U+FFFD");
  fuzz::check(utf8::isValid(clean) && utf8::length(clean) == units, "sanitised text is valid and as long");
  if (allValid) fuzz::check(clean == s, "valid text comes back unchanged");

  const size_t limit = size == 0 ? 0 : data[0] % 16;
  const std::string_view cut = utf8::truncate(s, limit);
  fuzz::check(s.substr(0, cut.size()) == cut, "a cut is a prefix");
  const size_t kept = std::min(units, limit);
  fuzz::check(cut.size() == (kept == 0 ? 0 : ends[kept - 1]), "a cut keeps as many whole units as it may");

  std::string popped(s);
  utf8::popBack(popped);
  if (units > 0) {
    fuzz::check(popped.size() == (units == 1 ? 0 : ends[units - 2]), "removing the last unit takes exactly it");
  }
  return 0;
}
