#include "engine/placeholder/picture_colors.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/placeholder/paint.h"
#include "engine/placeholder/placeholder_label.h"

namespace vel {
namespace {

constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

struct NamedColor {
  std::string_view word;
  Color4B color;
};
constexpr std::array<NamedColor, 14> kNamed{{
    {"white", {255, 255, 255, 255}}, {"black", {24, 24, 24, 255}},    {"red", {229, 57, 53, 255}},
    {"green", {67, 160, 71, 255}},   {"blue", {30, 136, 229, 255}},   {"yellow", {253, 216, 53, 255}},
    {"pink", {244, 143, 177, 255}},  {"purple", {142, 36, 170, 255}}, {"orange", {251, 140, 0, 255}},
    {"brown", {121, 85, 72, 255}},   {"grey", {158, 158, 158, 255}},  {"gray", {158, 158, 158, 255}},
    {"gold", {255, 193, 7, 255}},    {"silver", {192, 192, 192, 255}},
}};

float linear(uint8_t v) {
  const float c = static_cast<float>(v) / 255.f;
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

struct Lab {
  float l, a, b;
};

Lab toLab(Color4B c) {
  const float r = linear(c.r), g = linear(c.g), b = linear(c.b);
  // sRGB to XYZ (D65), each divided by the white point.
  const float x = (0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.95047f;
  const float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
  const float z = (0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.08883f;
  auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.f / 116.f; };
  return {116.f * f(y) - 16.f, 500.f * (f(x) - f(y)), 200.f * (f(y) - f(z))};
}

float nearest(Color4B c, std::span<const Color4B> others) {
  float d = 1e9f;
  for (Color4B o : others) d = std::min(d, colorDistance(c, o));
  return d;
}

}  // namespace

std::optional<Color4B> colorNamedIn(std::string_view fileName) {
  if (size_t slash = fileName.find_last_of("/\\"); slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  if (size_t dot = fileName.rfind('.'); dot != std::string_view::npos) fileName = fileName.substr(0, dot);
  std::string word;
  auto check = [&]() -> std::optional<Color4B> {
    for (const NamedColor& n : kNamed)
      if (word == n.word) return n.color;
    return std::nullopt;
  };
  for (size_t i = 0; i <= fileName.size(); ++i) {
    const char c = i < fileName.size() ? fileName[i] : '_';
    const bool letter = std::isalpha(static_cast<unsigned char>(c)) != 0;
    const bool capitalAfterSmall = letter && std::isupper(static_cast<unsigned char>(c)) && i > 0 &&
                                   std::islower(static_cast<unsigned char>(fileName[i - 1]));
    if (!letter || capitalAfterSmall) {
      if (auto found = check()) return found;
      word.clear();
    }
    if (letter) word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return std::nullopt;
}

float colorDistance(Color4B a, Color4B b) {
  const Lab p = toLab(a), q = toLab(b);
  return std::sqrt((p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b));
}

float luminance(Color4B c) { return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b); }

PictureColor pictureColor(std::string_view name, const PictureEntry& entry) {
  if (auto named = colorNamedIn(name)) return {*named, true};
  if (entry.color) return {*entry.color, false};
  // A soft pastel from the name, so neighbouring pictures differ.
  const uint32_t h = nameHash(name);
  const float hue = static_cast<float>(h % 360);
  const float saturation = 0.32f + static_cast<float>((h >> 10) & 15) / 100.f;
  const float value = 0.86f + static_cast<float>((h >> 16) & 7) / 100.f;
  return {colorFromHsv(hue, saturation, value), false};
}

Ramp backgroundRamp(PictureColor base) {
  if (base.exact) return {base.color, base.color};
  return {paint::mix(base.color, kWhite, 0.55f), paint::mix(base.color, kBlack, 0.04f)};
}

Color4B standOut(Color4B fill, std::span<const Color4B> backdrop, float minContrast) {
  if (backdrop.empty() || nearest(fill, backdrop) >= minContrast) return fill;
  // The smallest step towards white or black that is enough; darker first on a tie.
  for (float t = 0.05f; t <= 1.f; t += 0.05f)
    for (Color4B target : {kBlack, kWhite}) {
      const Color4B c = paint::mix(fill, target, t);
      if (nearest(c, backdrop) >= minContrast) return c;
    }
  float light = 0;
  for (Color4B c : backdrop) light += luminance(c);
  return light / static_cast<float>(backdrop.size()) > 0.3f ? kBlack : kWhite;
}

Rim rimFor(Color4B body) {
  return {paint::mix(body, kWhite, 0.8f), paint::mix(body, kBlack, luminance(body) > 0.2f ? 0.62f : 0.8f)};
}

Color4B inkFor(Color4B body) {
  return luminance(body) > 0.3f ? paint::mix(body, kBlack, 0.75f) : paint::mix(body, kWhite, 0.92f);
}

}  // namespace vel
