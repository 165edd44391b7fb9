#pragma once
// Generated stand-ins for pictures that are not in the search folders, sized by the manifest.
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/base/image.h"
#include "engine/placeholder/placeholder_manifest.h"

namespace vel {

class LabelFont;

class PlaceholderImages {
 public:
  // Reads "placeholders.json" through the search folders on first use.
  static PlaceholderImages& instance();

  explicit PlaceholderImages(PlaceholderManifest manifest = {});
  ~PlaceholderImages();
  PlaceholderImages(const PlaceholderImages&) = delete;
  PlaceholderImages& operator=(const PlaceholderImages&) = delete;

  // Replaces the manifest (and forgets generated pictures).
  void setManifest(PlaceholderManifest manifest);
  // Through the search folders; on failure keeps the current manifest and warns once.
  bool loadManifest(std::string_view fileName = "placeholders.json");
  // Merges every placeholders/*.json under the resource root into `manifest`.
  static void mergeManifestFolder(PlaceholderManifest& manifest);

  PictureEntry entryFor(std::string_view name);
  // The manifest's own entry (the size the layout and touch areas are made for), when it lists
  // the name.
  std::optional<PictureEntry> listedEntry(std::string_view name);
  // Same name, same pixels. Nothing is logged.
  Image generate(std::string_view name);
  // For threads other than the main one: generate(name) while the manifest cannot change under
  // it; nullopt while the manifest is still to be loaded (the main thread loads it, entryFor).
  std::optional<Image> generateOffThread(std::string_view name);
  // Generated at the picture budget's size with `keptBytes` in use, not kept here.
  Image fitted(std::string_view name, size_t keptBytes = 0);
  // Generated once per name, then shared.
  std::shared_ptr<const Image> image(std::string_view name);
  // For a loader whose file is missing: image(name) plus one warning per name.
  std::shared_ptr<const Image> substitute(std::string_view name);

  void clearCache() { cache_.clear(); }
  size_t cacheSize() const { return cache_.size(); }

 private:
  struct LoadOnFirstUse {};
  explicit PlaceholderImages(LoadOnFirstUse);
  void ensureManifest();
  Image generate(std::string_view name, const PictureEntry& entry);

  PlaceholderManifest manifest_;
  std::shared_mutex manifestMutex_;  // workers read the manifest while the main thread may replace it
  bool manifestPending_ = false;
  std::unique_ptr<LabelFont> font_;
  std::unordered_map<std::string, std::shared_ptr<const Image>> cache_;
};

}  // namespace vel
