/*
 * Reduces a file name to a short caption and supplies the hash and HSV conversion from which a
 * matching colour can be made. The caption comes from cutting the name to its stem, splitting that
 * at separators, dropping a capital prefix and searching the remaining words from the end. The
 * functions share no state, so a result depends on the arguments alone.
 */
#include "engine/placeholder/placeholder_label.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vel {
namespace {

// The games put a short capital prefix in front of their file names ("GD_", "HDD_", "CICB_").
bool isGamePrefix(std::string_view word) {
  return word.size() >= 2 && word.size() <= 5 &&
         std::all_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// Words that say what kind of file it is, not which one.
bool isFiller(std::string_view word) {
  std::string w(word);
  std::transform(w.begin(), w.end(), w.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (std::string_view f : {"bg", "background", "img", "image", "png", "jpg", "copy", "new", "final", "sprite", "pic"})
    if (w == f) return true;
  return false;
}

bool isSeparator(char c) { return c == '_' || c == '-' || c == ' ' || c == '(' || c == ')' || c == '.'; }

}  // namespace

std::string placeholderLabel(std::string_view fileName) {
  std::string_view stem = fileName;
  if (size_t slash = stem.find_last_of("/\\"); slash != std::string_view::npos) stem.remove_prefix(slash + 1);
  // A dot in first place is not taken for an extension, so ".png" does not shrink to an empty
  // stem.
  if (size_t dot = stem.rfind('.'); dot != std::string_view::npos && dot > 0) stem = stem.substr(0, dot);

  std::vector<std::string_view> words;
  for (size_t i = 0; i < stem.size();) {
    while (i < stem.size() && isSeparator(stem[i])) ++i;
    size_t start = i;
    while (i < stem.size() && !isSeparator(stem[i])) ++i;
    if (i > start) words.push_back(stem.substr(start, i - start));
  }
  // A stem made only of separators, such as "__", is returned unchanged; a name ending in a slash
  // leaves an empty stem and gives "?".
  if (words.empty()) return std::string(stem.empty() ? "?" : stem);
  // The prefix goes only when another word follows, so "EPU.png" still yields "EPU".
  if (words.size() > 1 && isGamePrefix(words.front())) words.erase(words.begin());
  for (auto it = words.rbegin(); it != words.rend(); ++it)
    if (!isFiller(*it)) return std::string(*it);
  // Reached when each word left is filler: "bg_new.png" gives "new".
  return std::string(words.back());
}

uint32_t nameHash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (char c : name) {
    // The cast stops bytes above 127 from being sign-extended where char is signed, which would
    // change the hash between platforms.
    h ^= static_cast<uint8_t>(c);
    h *= 16777619u;
  }
  return h;
}

Color4B colorFromHsv(float hue, float saturation, float value, uint8_t alpha) {
  // The second fmod after adding 360 brings negative hues into range: -30 becomes 330.
  hue = std::fmod(std::fmod(hue, 360.f) + 360.f, 360.f);
  saturation = std::clamp(saturation, 0.f, 1.f);
  value = std::clamp(value, 0.f, 1.f);
  float c = value * saturation;
  // x is the weaker of the two non-zero channels. With hue 90 and full saturation and value, c is
  // 1 and x is 0.5, sector 1 applies, and the result is (128, 255, 0).
  float x = c * (1 - std::fabs(std::fmod(hue / 60.f, 2.f) - 1));
  float m = value - c;
  float r = 0, g = 0, b = 0;
  switch (static_cast<int>(hue / 60.f)) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
  }
  auto q = [m](float v) { return static_cast<uint8_t>(std::lround((v + m) * 255.f)); };
  return {q(r), q(g), q(b), alpha};
}

}  // namespace vel
