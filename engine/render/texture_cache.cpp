#include "engine/render/texture_cache.h"

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/placeholder_notices.h"
#include "engine/base/resource_requests.h"
#include "engine/base/picture_budget.h"
#include "engine/render/image_io.h"
#include "engine/render/picture_prefetch.h"
#include "engine/render/texture_atlas.h"

namespace vel {

TextureCache& TextureCache::instance() {
  static TextureCache cache;
  return cache;
}

std::string TextureCache::keyFor(std::string_view name, const std::string* resolved) {
  const Files& files = Files::instance();
  if (files.resourceRoot() != lookupRoot_ || files.searchPaths() != lookupPaths_) {
    keyByName_.clear();
    lookupRoot_ = files.resourceRoot();
    lookupPaths_ = files.searchPaths();
  }
  std::string n(name);
  if (auto it = keyByName_.find(n); it != keyByName_.end()) return it->second;
  std::string key = resolved ? *resolved : files.fullPathForFilename(name);
  if (key.empty()) key = n;
  keyByName_.emplace(std::move(n), key);
  return key;
}

std::shared_ptr<Texture> TextureCache::addImage(std::string_view name) {
  if (name.empty()) return nullptr;
  resources::requested(resources::Kind::Picture, name);
  // Made ahead on a worker (picture_prefetch.h): finished here exactly as a load would be.
  std::optional<PreparedPicture> prepared;
  if (!hasLoaded(name)) prepared = PicturePrefetch::instance().take(name);
  if (prepared && !prepared->texture) prepared.reset();
  std::string key = keyFor(name, prepared ? &prepared->key : nullptr);
  if (auto it = textures_.find(key); it != textures_.end()) return it->second;

  std::shared_ptr<Texture> tex;
  bool onDisk = prepared ? prepared->onDisk : key != name || Files::existsOnDisk(key);
  std::string why = prepared ? prepared->why : std::string();
  if (prepared && !prepared->placeholder) {
    tex = prepared->texture;
  } else if (onDisk && !prepared) {
    if (std::optional<Image> img = loadImageFile(key, &why))
      tex = TextureAtlas::instance().add(PictureBudget::instance().keep(key, std::move(*img), keptBytes()), key);
  }
  if (!tex) {
    std::string n(name);
    // "texture: missing a.png", "texture: cannot decode a.png", "texture: a.png claims 9 x 9 pixels, ..."
    const bool plain = why.empty() || why == "cannot be decoded";
    const std::string what = !onDisk ? "missing " + n : plain ? "cannot decode " + n : n + " " + why;
    if (prepared) {
      placeholders::notice(placeholders::Kind::Picture, n, "texture:" + n,
                           "texture: " + what +
                               log::format("; using a %d x %d placeholder", prepared->width, prepared->height));
      tex = prepared->texture;
    } else {
      std::optional<Image> img = provider_ ? provider_(name) : std::nullopt;
      if (!img || img->empty()) {
        log::warnOnce("texture:" + n, "texture: " + what);
        return nullptr;
      }
      // One warning per name, whether the file is absent or broken.
      placeholders::notice(placeholders::Kind::Picture, n, "texture:" + n,
                           "texture: " + what + log::format("; using a %d x %d placeholder", img->width, img->height));
      tex = TextureAtlas::instance().add(PictureBudget::instance().keep(n, std::move(*img), keptBytes()), n);
    }
    if (!tex) return nullptr;
    key = n;  // placeholders live under the asked name
    keyByName_[n] = n;
  }
  tex->setName(key);
  textures_[key] = tex;
  return tex;
}

size_t TextureCache::keptBytes() const {
  size_t bytes = 0;
  for (const auto& [key, tex] : textures_)
    if (tex) bytes += tex->gpuBytes();
  return bytes;
}

std::shared_ptr<Texture> TextureCache::addImage(const Image& image, const std::string& key) {
  auto tex = TextureAtlas::instance().add(image);
  if (!tex) return nullptr;
  tex->setName(key);
  textures_[key] = tex;
  return tex;
}

std::shared_ptr<Texture> TextureCache::find(std::string_view name) const {
  std::string n(name);
  if (auto k = keyByName_.find(n); k != keyByName_.end()) n = k->second;
  auto it = textures_.find(n);
  if (it != textures_.end()) return it->second;
  it = textures_.find(Files::instance().fullPathForFilename(name));
  return it != textures_.end() ? it->second : nullptr;
}

bool TextureCache::hasLoaded(std::string_view name) const {
  const auto k = keyByName_.find(std::string(name));
  return k != keyByName_.end() && textures_.count(k->second) > 0;
}

void TextureCache::removeTextureForKey(std::string_view name) {
  std::string n(name);
  if (auto k = keyByName_.find(n); k != keyByName_.end()) n = k->second;
  textures_.erase(n);
}

void TextureCache::removeAllTextures() { textures_.clear(); }

void TextureCache::removeUnusedTextures() {
  std::erase_if(textures_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

}  // namespace vel
