#include "engine/placeholder/placeholder_manifest.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace vel {
namespace {

bool isWildcard(std::string_view pattern) {
  return pattern.find('*') != std::string_view::npos || pattern.find('%') != std::string_view::npos;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "#rrggbb" or "#rrggbbaa".
std::optional<Color4B> parseColor(std::string_view text) {
  if (text.empty() || text.front() != '#' || (text.size() != 7 && text.size() != 9)) return std::nullopt;
  uint8_t v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    const char* first = text.data() + 1 + i * 2;
    auto [end, ec] = std::from_chars(first, first + 2, v[i], 16);
    if (ec != std::errc{} || end != first + 2) return std::nullopt;
  }
  return Color4B(v[0], v[1], v[2], v[3]);
}

// [[x, y, w, h], ...] with whole numbers, sizes at least 1; nothing for anything else.
std::optional<std::vector<PictureRegion>> parseRegions(const nlohmann::json& list) {
  if (!list.is_array() || list.empty()) return std::nullopt;
  std::vector<PictureRegion> regions;
  for (const auto& r : list) {
    if (!r.is_array() || r.size() != 4) return std::nullopt;
    int v[4];
    for (size_t i = 0; i < 4; ++i) {
      if (!r[i].is_number_integer()) return std::nullopt;
      v[i] = r[i].get<int>();
    }
    if (v[2] < 1 || v[3] < 1) return std::nullopt;
    regions.push_back({v[0], v[1], v[2], v[3]});
  }
  return regions;
}

}  // namespace

std::optional<PictureLook> pictureLookFromName(std::string_view name) {
  if (name == "panel") return PictureLook::Panel;
  if (name == "gradient") return PictureLook::Gradient;
  if (name == "transparent") return PictureLook::Transparent;
  if (name == "circle") return PictureLook::Circle;
  if (name == "outline") return PictureLook::Outline;
  if (name == "region") return PictureLook::Region;
  return std::nullopt;
}

bool matchNamePattern(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return name.empty();
  char c = pattern.front();
  char next = pattern.size() > 1 ? pattern[1] : '\0';
  if (c == '*' || (c == '%' && next == 's')) {
    std::string_view rest = pattern.substr(c == '*' ? 1 : 2);
    for (size_t k = 0; k <= name.size(); ++k)
      if (matchNamePattern(rest, name.substr(k))) return true;
    return false;
  }
  if (c == '%' && next == 'd') {
    for (size_t k = 0; k < name.size() && isDigit(name[k]); ++k)
      if (matchNamePattern(pattern.substr(2), name.substr(k + 1))) return true;
    return false;
  }
  if (c == '%' && next == '%') return !name.empty() && name.front() == '%' && matchNamePattern(pattern.substr(2), name.substr(1));
  return !name.empty() && name.front() == c && matchNamePattern(pattern.substr(1), name.substr(1));
}

void PlaceholderManifest::add(std::string pattern, PictureSpec spec) {
  if (isWildcard(pattern)) patterns_.emplace_back(std::move(pattern), std::move(spec));
  else exact_.try_emplace(std::move(pattern), std::move(spec));
}

PictureSpec PlaceholderManifest::lookup(std::string_view name) const {
  if (auto it = exact_.find(std::string(name)); it != exact_.end()) return it->second;
  for (const auto& [pattern, spec] : patterns_)
    if (matchNamePattern(pattern, name)) return spec;
  PictureSpec spec;
  for (std::string_view word : {"Bg", "BG", "Background"}) {
    if (name.find(word) != std::string_view::npos) {
      spec.width = kScreenWidth;
      spec.height = kScreenHeight;
      spec.look = PictureLook::Gradient;
      break;
    }
  }
  return spec;
}

PlaceholderManifest::Parse PlaceholderManifest::parse(std::string_view json) {
  Parse result;
  nlohmann::json doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    result.error = "not a JSON object";
    return result;
  }
  PlaceholderManifest manifest;
  auto pictures = doc.find("pictures");
  if (pictures != doc.end() && !pictures->is_array()) result.problems.emplace_back("\"pictures\" is not an array");
  if (pictures != doc.end() && pictures->is_array()) {
    size_t index = 0;
    for (const auto& entry : *pictures) {
      std::string where = "pictures[" + std::to_string(index++) + "]";
      auto name = entry.is_object() ? entry.find("name") : entry.end();
      if (!entry.is_object() || name == entry.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
        result.problems.push_back(where + ": no name");
        continue;
      }
      const std::string& pattern = name->get_ref<const std::string&>();
      PictureSpec spec;
      bool ok = true;
      auto readSize = [&](const char* key, int& out) {
        auto v = entry.find(key);
        if (v == entry.end()) return;
        if (!v->is_number() || v->get<double>() < 1 || v->get<double>() > 8192) ok = false;
        else out = static_cast<int>(v->get<double>());
      };
      readSize("width", spec.width);
      readSize("height", spec.height);
      if (auto v = entry.find("look"); v != entry.end()) {
        auto look = v->is_string() ? pictureLookFromName(v->get_ref<const std::string&>()) : std::nullopt;
        if (look) spec.look = *look;
        else ok = false;
      }
      if (auto v = entry.find("color"); v != entry.end()) {
        auto color = v->is_string() ? parseColor(v->get_ref<const std::string&>()) : std::nullopt;
        if (color) spec.color = color;
        else ok = false;
      }
      if (auto v = entry.find("label"); v != entry.end()) {
        if (v->is_string()) spec.label = v->get<std::string>();
        else ok = false;
      }
      if (auto v = entry.find("regions"); v != entry.end()) {
        auto regions = parseRegions(*v);
        if (regions) spec.regions = std::move(*regions);
        else ok = false;
      }
      if (spec.look == PictureLook::Region && spec.regions.empty()) ok = false;
      if (auto v = entry.find("shape"); v != entry.end()) {
        auto shape = v->is_string() ? pictureShapeFromName(v->get_ref<const std::string&>()) : std::nullopt;
        if (shape && (spec.look == PictureLook::Circle || spec.look == PictureLook::Outline)) spec.shape = shape;
        else ok = false;
      }
      if (!ok) {
        result.problems.push_back(where + " (" + pattern + "): bad width, height, look, color, label, regions or shape");
        continue;
      }
      manifest.add(pattern, std::move(spec));
    }
  }
  result.manifest = std::move(manifest);
  return result;
}

void PlaceholderManifest::merge(const PlaceholderManifest& other) {
  for (const auto& [name, spec] : other.exact_) exact_.try_emplace(name, spec);
  for (const auto& entry : other.patterns_) patterns_.push_back(entry);
}

}  // namespace vel
