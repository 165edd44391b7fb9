#include "furniture/scene_pictures.h"

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include <optional>
#include <unordered_map>

#include "engine/base/files.h"
#include "engine/placeholder/placeholder_images.h"
#include "engine/render/picture_prefetch.h"
#include "engine/render/texture_cache.h"
#include "furniture/level_router.h"

namespace {

// "scene_pictures.json" in the resource root: per scene class, the pictures its construction and
// first second load (bench_scene_suite --write-scene-pictures writes it; a test keeps it true).
using Lists = std::unordered_map<std::string, std::vector<std::string>>;

Lists readLists(const std::string& root) {
  Lists out;
  const std::string path = (std::filesystem::path(root) / "scene_pictures.json").string();
  std::optional<std::string> text = vel::Files::readWholeFile(path);
  if (!text) return out;
  const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  if (!doc.is_object()) return out;
  for (const auto& [scene, names] : doc.items()) {
    if (!names.is_array()) continue;
    auto& list = out[scene];
    for (const auto& n : names) {
      if (n.is_string()) list.push_back(n.get<std::string>());
    }
  }
  return out;
}

// Read once per resource root.
const Lists& sceneLists() {
  static std::string root;
  static Lists lists;
  static bool read = false;
  const std::string& now = vel::Files::instance().resourceRoot();
  if (!read || now != root) {
    root = now;
    lists = readLists(root);
    read = true;
  }
  return lists;
}

}  // namespace

void preparePictures(const std::vector<std::string>& classNames) {
  std::vector<std::string> names;
  std::vector<std::string> seen;
  for (const std::string& c : classNames) {
    if (c.empty()) continue;
    if (std::find(seen.begin(), seen.end(), c) != seen.end()) continue;
    const auto& lists = sceneLists();
    if (auto it = lists.find(c); it != lists.end()) names.insert(names.end(), it->second.begin(), it->second.end());
    seen.push_back(c);
  }
  vel::PlaceholderImages::instance().entryFor("");  // the manifest, loaded here, before any worker reads it
  const vel::TextureCache& cache = vel::TextureCache::instance();
  vel::PicturePrefetch::instance().prefetch(names, [&cache](std::string_view n) { return cache.hasLoaded(n); });
}

void preparePicturesAlso(const std::vector<std::string>& names) {
  vel::PlaceholderImages::instance().entryFor("");
  const vel::TextureCache& cache = vel::TextureCache::instance();
  vel::PicturePrefetch::instance().prefetchAlso(names, [&cache](std::string_view n) { return cache.hasLoaded(n); });
}

void prepareLevelPictures(int level) {
  if (const LevelRow* row = LevelRouter::find(level)) preparePictures({row->name});
}

std::string pictureClass(int level) {
  const LevelRow* row = LevelRouter::find(level);
  return row ? row->name : std::string();
}

std::string pagePicturesKey(std::string_view className, std::string_view page) {
  return std::string(className) + "/" + std::string(page);
}

void preparePagePictures(std::string_view className, std::string_view page) {
  const auto& lists = sceneLists();
  if (auto it = lists.find(pagePicturesKey(className, page)); it != lists.end()) preparePicturesAlso(it->second);
}
