#pragma once
// Loads skeleton + atlas pairs by bare file name (through vel::Files), shares them between
// instances, and stands in generated placeholders for missing files.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/image.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton_data.h"

namespace vel {

struct SkeletonAsset {
  std::string jsonName, atlasName;
  bool placeholder = false;
  std::shared_ptr<const SkeletonData> data;
  Atlas atlas;
  // Generated page pictures by page index; a page without one is loaded from its file name.
  std::vector<Image> pageImages;

  const Image* generatedPage(int page) const {
    return page >= 0 && page < static_cast<int>(pageImages.size()) && !pageImages[static_cast<size_t>(page)].empty()
               ? &pageImages[static_cast<size_t>(page)]
               : nullptr;
  }
};

class SkeletonLibrary {
 public:
  // Never null. Missing files give a placeholder (one warning per name), malformed ones an
  // empty skeleton (with a warning). Results are cached by (json, atlas, scale).
  static std::shared_ptr<const SkeletonAsset> load(std::string_view jsonName, std::string_view atlasName,
                                                   float scale = 1);

  // The placeholder manifest text; by default "placeholders.json" is read through vel::Files
  // on first need. Resets the cache.
  static void setManifestText(std::optional<std::string> text);
  static void clearCache();

  // The placeholder that `load` makes for a missing file, without looking for the file.
  static std::shared_ptr<const SkeletonAsset> makePlaceholder(std::string_view jsonName, std::string_view atlasName,
                                                              float scale = 1);
};

}  // namespace vel
