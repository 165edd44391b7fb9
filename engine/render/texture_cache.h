#pragma once
// Textures by file name, keyed by the resolved full path so that a bare name and its full path share
// one texture. Textures are handed out as shared_ptr: removing entries never invalidates a texture a
// sprite still holds; a later request simply loads it again.
//
// A name no search folder holds goes to the missing-image provider (generated placeholders); its
// picture is cached under the bare name. One warning per missing name goes to the log.
//
// Pictures up to the atlas's size limit share atlas pages (texture_atlas.h); removing their
// entries frees the space once no node draws them.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/image.h"
#include "engine/render/texture.h"

namespace vel {

class TextureCache {
 public:
  using MissingImageProvider = std::function<std::optional<Image>(std::string_view name)>;

  static TextureCache& instance();

  // Bare name (through the search folders) or full path. Null when the file is missing or unreadable
  // and no provider gives a picture.
  std::shared_ptr<Texture> addImage(std::string_view name);
  // A picture made in memory, cached under `key` (replaces an older entry with that key).
  std::shared_ptr<Texture> addImage(const Image& image, const std::string& key);
  // Only what is cached already; never loads.
  std::shared_ptr<Texture> find(std::string_view name) const;
  // Cached under a name asked for before; never touches the file system.
  bool hasLoaded(std::string_view name) const;

  void removeTextureForKey(std::string_view name);
  void removeAllTextures();
  // Drops the entries nobody but the cache holds.
  void removeUnusedTextures();
  size_t count() const { return textures_.size(); }

  void setMissingImageProvider(MissingImageProvider provider) { provider_ = std::move(provider); }
  // What the cached pictures take, for the picture budget (engine/base/picture_budget.h).
  size_t keptBytes() const;

 private:
  // Cache key for a requested name, remembered per name so cached lookups skip the file system;
  // `resolved` is the full path a worker already found (or empty) under the same search folders.
  std::string keyFor(std::string_view name, const std::string* resolved = nullptr);

  std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
  std::unordered_map<std::string, std::string> keyByName_;
  // Search setup the remembered keys were resolved under.
  std::string lookupRoot_;
  std::vector<std::string> lookupPaths_;
  MissingImageProvider provider_;
};

}  // namespace vel
