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
  if (name == "board") return PictureLook::Board;
  if (name == "character") return PictureLook::Character;
  if (name == "card") return PictureLook::Card;
  if (name == "button") return PictureLook::Button;
  if (name == "swatch") return PictureLook::Swatch;
  if (name == "hand") return PictureLook::Hand;
  if (name == "press") return PictureLook::Press;
  if (name == "eyelids") return PictureLook::Eyelids;
  if (name == "crayon") return PictureLook::Crayon;
  if (name == "page") return PictureLook::Page;
  if (name == "level") return PictureLook::Level;
  if (name == "pointer") return PictureLook::Pointer;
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

void PlaceholderManifest::add(std::string pattern, PictureEntry picture) {
  if (isWildcard(pattern)) patterns_.emplace_back(std::move(pattern), std::move(picture));
  else exact_.try_emplace(std::move(pattern), std::move(picture));
}

std::optional<PictureEntry> PlaceholderManifest::find(std::string_view name) const {
  if (auto it = exact_.find(std::string(name)); it != exact_.end()) return it->second;
  for (const auto& [pattern, picture] : patterns_)
    if (matchNamePattern(pattern, name)) return picture;
  return std::nullopt;
}

PictureEntry PlaceholderManifest::lookup(std::string_view name) const {
  if (std::optional<PictureEntry> listed = find(name)) return *listed;
  PictureEntry picture;
  for (std::string_view word : {"Bg", "BG", "Background"}) {
    if (name.find(word) != std::string_view::npos) {
      picture.width = kCoverWidth;
      picture.height = kCoverHeight;
      picture.look = PictureLook::Gradient;
      break;
    }
  }
  return picture;
}

PlaceholderManifest::Parse PlaceholderManifest::parse(std::string_view json) {
  Parse result;
  nlohmann::json doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    result.error = "not a JSON object";
    return result;
  }
  PlaceholderManifest manifest;
  std::vector<std::pair<std::string, PictureEntry>> entries;
  std::string backdrop;
  auto pictures = doc.find("pictures");
  if (pictures != doc.end() && !pictures->is_array()) result.problems.emplace_back("\"pictures\" is not an array");
  if (pictures != doc.end() && pictures->is_array()) {
    size_t index = 0;
    for (const auto& item : *pictures) {
      std::string where = "pictures[" + std::to_string(index++) + "]";
      auto name = item.is_object() ? item.find("name") : item.end();
      if (!item.is_object() || name == item.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
        result.problems.push_back(where + ": no name");
        continue;
      }
      const std::string& pattern = name->get_ref<const std::string&>();
      PictureEntry picture;
      bool ok = true;
      auto readSize = [&](const char* key, int& out) {
        auto v = item.find(key);
        if (v == item.end()) return;
        if (!v->is_number() || v->get<double>() < 1 || v->get<double>() > 8192) ok = false;
        else out = static_cast<int>(v->get<double>());
      };
      readSize("width", picture.width);
      readSize("height", picture.height);
      if (auto v = item.find("look"); v != item.end()) {
        auto look = v->is_string() ? pictureLookFromName(v->get_ref<const std::string&>()) : std::nullopt;
        if (look) picture.look = *look;
        else ok = false;
      }
      if (auto v = item.find("color"); v != item.end()) {
        auto color = v->is_string() ? parseColor(v->get_ref<const std::string&>()) : std::nullopt;
        if (color) picture.color = color;
        else ok = false;
      }
      if (auto v = item.find("label"); v != item.end()) {
        if (v->is_string()) picture.label = v->get<std::string>();
        else ok = false;
      }
      if (auto v = item.find("regions"); v != item.end()) {
        auto regions = parseRegions(*v);
        if (regions) picture.regions = std::move(*regions);
        else ok = false;
      }
      if (picture.look == PictureLook::Region && picture.regions.empty()) ok = false;
      auto readCount = [&](const char* key, int& out) {
        auto v = item.find(key);
        if (v == item.end()) return;
        if (picture.look != PictureLook::Board || !v->is_number_integer() || v->get<int>() < 1 || v->get<int>() > 24)
          ok = false;
        else out = v->get<int>();
      };
      readCount("rows", picture.rows);
      readCount("columns", picture.columns);
      if (auto v = item.find("grid"); v != item.end()) {
        auto one = nlohmann::json::array({*v});
        auto grid = picture.look == PictureLook::Board ? parseRegions(one) : std::nullopt;
        if (grid) picture.grid = grid->front();
        else ok = false;
      }
      if (auto v = item.find("shape"); v != item.end()) {
        auto shape = v->is_string() ? pictureShapeFromName(v->get_ref<const std::string&>()) : std::nullopt;
        if (shape && (picture.look == PictureLook::Circle || picture.look == PictureLook::Outline ||
                      picture.look == PictureLook::Page))
          picture.shape = shape;
        else ok = false;
      }
      // A box inside the picture, for the looks that know what to do with it.
      auto readBox = [&](const char* key, bool forLook, std::optional<PictureRegion>& out) {
        auto v = item.find(key);
        if (v == item.end()) return;
        auto box = forLook ? parseRegions(nlohmann::json::array({*v})) : std::nullopt;
        const PictureRegion* b = box ? &box->front() : nullptr;
        if (b && b->x >= 0 && b->y >= 0 && b->x + b->w <= picture.width && b->y + b->h <= picture.height) out = *b;
        else ok = false;
      };
      readBox("eyes", picture.look == PictureLook::Character, picture.eyes);
      readBox("area", picture.look == PictureLook::Circle || picture.look == PictureLook::Swatch, picture.area);
      if (!ok) {
        result.problems.push_back(where + " (" + pattern + "): bad width, height, look, color, label, regions, shape, rows, columns, grid, eyes or area");
        continue;
      }
      if (auto v = item.find("background"); v != item.end()) {
        if (!v->is_string()) {
          result.problems.push_back(where + " (" + pattern + "): \"background\" is not a picture name");
          continue;
        }
        picture.backdrop = v->get<std::string>();
      }
      if (picture.look == PictureLook::Gradient && backdrop.empty()) backdrop = pattern;
      entries.emplace_back(pattern, std::move(picture));
    }
  }
  if (auto v = doc.find("background"); v != doc.end()) {
    if (v->is_string()) backdrop = v->get<std::string>();
    else result.problems.emplace_back("\"background\" is not a picture name");
  }
  for (auto& [pattern, picture] : entries) {
    if (picture.look != PictureLook::Gradient && pattern != backdrop && picture.backdrop.empty()) picture.backdrop = backdrop;
    manifest.add(pattern, std::move(picture));
  }
  result.manifest = std::move(manifest);
  return result;
}

void PlaceholderManifest::merge(const PlaceholderManifest& other) {
  for (const auto& [name, picture] : other.exact_) exact_.try_emplace(name, picture);
  for (const auto& item : other.patterns_) patterns_.push_back(item);
}

}  // namespace vel
