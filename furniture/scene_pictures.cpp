#include "furniture/scene_pictures.h"

#include <algorithm>
#include <cctype>

#include "engine/placeholder/placeholder_images.h"
#include "engine/render/picture_prefetch.h"
#include "engine/render/texture_cache.h"
#include "furniture/level_router.h"

namespace {

// The manifest of a stem, else of the stem without its last word ("hair_do_design_level1"
// shares "hair_do_design").
const std::vector<std::string>& picturesFor(std::string stem) {
  vel::PlaceholderImages& images = vel::PlaceholderImages::instance();
  for (;;) {
    const std::vector<std::string>& names = images.picturesOf(stem);
    const size_t cut = stem.rfind('_');
    if (!names.empty() || cut == std::string::npos) return names;
    stem.resize(cut);
  }
}

}  // namespace

std::string pictureStem(std::string_view className) {
  std::string_view n = className;
  if (n.ends_with("Screen")) return "menus";
  if (n.starts_with("Lvl_")) n.remove_prefix(4);
  std::string stem;
  for (size_t i = 0; i < n.size(); ++i) {
    const auto c = static_cast<unsigned char>(n[i]);
    const bool wordStart = std::isupper(c) && i > 0 && n[i - 1] != '_' &&
                           (std::islower(static_cast<unsigned char>(n[i - 1])) ||
                            std::isdigit(static_cast<unsigned char>(n[i - 1])));
    if (wordStart) stem += '_';
    stem += static_cast<char>(std::tolower(c));
  }
  return stem;
}

void preparePictures(const std::vector<std::string>& classNames) {
  std::vector<std::string> names;
  std::vector<std::string> stems;
  for (const std::string& c : classNames) {
    if (c.empty()) continue;
    std::string stem = pictureStem(c);
    if (std::find(stems.begin(), stems.end(), stem) != stems.end()) continue;
    const std::vector<std::string>& pictures = picturesFor(stem);
    names.insert(names.end(), pictures.begin(), pictures.end());
    stems.push_back(std::move(stem));
  }
  const vel::TextureCache& cache = vel::TextureCache::instance();
  vel::PicturePrefetch::instance().prefetch(names, [&cache](std::string_view n) { return cache.hasLoaded(n); });
}

void prepareLevelPictures(int level) {
  if (const LevelRow* row = LevelRouter::find(level)) preparePictures({row->name});
}

std::string pictureClass(int level) {
  const LevelRow* row = LevelRouter::find(level);
  return row ? row->name : std::string();
}
