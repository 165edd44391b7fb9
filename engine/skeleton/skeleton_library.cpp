#include "engine/skeleton/skeleton_library.h"

#include <map>
#include <tuple>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/placeholder_notices.h"
#include "engine/base/resource_requests.h"
#include "engine/skeleton/placeholder_skeleton.h"
#include "engine/skeleton/skeleton_json.h"

namespace vel {
namespace {

struct LibraryState {
  std::map<std::tuple<std::string, std::string, float>, std::shared_ptr<const SkeletonAsset>> cache;
  bool manifestSet = false;
  std::optional<std::string> manifest;
};

LibraryState& state() {
  static LibraryState s;
  return s;
}

const std::optional<std::string>& manifestText() {
  LibraryState& s = state();
  if (!s.manifestSet) {
    s.manifest = Files::instance().readFile("placeholders.json");
    s.manifestSet = true;
  }
  return s.manifest;
}

// Width and height from a PNG header, for atlas pages that leave their size out.
std::optional<std::pair<int, int>> pngSize(const std::string& name) {
  std::optional<std::string> bytes = Files::instance().readFile(name);
  if (!bytes || bytes->size() < 24 || bytes->compare(1, 3, "PNG") != 0) return std::nullopt;
  auto be32 = [&](size_t at) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes->data() + at);
    return static_cast<int>((static_cast<uint32_t>(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3]);
  };
  return std::make_pair(be32(16), be32(20));
}

std::shared_ptr<SkeletonAsset> emptyAsset(std::string_view json, std::string_view atlas) {
  auto asset = std::make_shared<SkeletonAsset>();
  asset->jsonName = json;
  asset->atlasName = atlas;
  auto data = std::make_shared<SkeletonData>();
  data->name = json;
  asset->data = std::move(data);
  return asset;
}

}  // namespace

std::shared_ptr<const SkeletonAsset> SkeletonLibrary::makePlaceholder(std::string_view jsonName,
                                                                      std::string_view atlasName, float scale) {
  std::optional<PlaceholderPlan> plan;
  if (const auto& text = manifestText()) plan = placeholderPlanFor(*text, jsonName);
  if (!plan) {
    log::warnOnce("skeleton-placeholder-plan:" + std::string(jsonName),
                  "placeholder manifest lists no skeleton " + std::string(jsonName) + "; using a plain figure");
    plan = defaultPlaceholderPlan();
  }
  std::string stem(jsonName);
  if (stem.size() > 5 && stem.ends_with(".json")) stem.resize(stem.size() - 5);
  std::string pageName = "[placeholder] " + stem + ".png";
  GeneratedSkeleton gen = generatePlaceholderSkeleton(*plan, pageName);
  auto asset = emptyAsset(jsonName, atlasName);
  asset->placeholder = true;
  std::optional<Atlas> atlas = Atlas::parse(gen.atlas, pageName);
  if (!atlas) return asset;
  asset->atlas = std::move(*atlas);
  asset->pageImages.push_back(std::move(gen.page));
  asset->data = std::make_shared<const SkeletonData>(parseSkeletonJson(gen.json, &asset->atlas, scale, jsonName));
  return asset;
}

std::shared_ptr<const SkeletonAsset> SkeletonLibrary::load(std::string_view jsonName, std::string_view atlasName,
                                                           float scale) {
  resources::requested(resources::Kind::Skeleton, jsonName);
  resources::requested(resources::Kind::Skeleton, atlasName);
  auto key = std::make_tuple(std::string(jsonName), std::string(atlasName), scale);
  auto& cache = state().cache;
  if (auto it = cache.find(key); it != cache.end()) return it->second;

  const Files& files = Files::instance();
  std::optional<std::string> jsonText = files.readFile(jsonName);
  std::optional<std::string> atlasText = files.readFile(atlasName);
  std::shared_ptr<const SkeletonAsset> result;
  if (!jsonText || !atlasText) {
    std::string missing = !jsonText ? std::string(jsonName) : std::string(atlasName);
    placeholders::notice(placeholders::Kind::Skeleton, missing, "skeleton-missing:" + missing,
                         "skeleton file " + missing + " is missing; using a placeholder");
    result = makePlaceholder(jsonName, atlasName, scale);
  } else {
    auto asset = emptyAsset(jsonName, atlasName);
    if (std::optional<Atlas> atlas = Atlas::parse(*atlasText, atlasName)) {
      for (size_t p = 0; p < atlas->pages().size(); ++p) {
        const AtlasPage& page = atlas->pages()[p];
        if (page.width > 0 && page.height > 0) continue;
        if (auto size = pngSize(page.name)) atlas->setPageSize(static_cast<int>(p), size->first, size->second);
        else log::warnOnce("skeleton-page-size:" + page.name, "atlas page " + page.name + " has no size; uvs will be wrong");
      }
      asset->atlas = std::move(*atlas);
      asset->pageImages.resize(asset->atlas.pages().size());
      asset->data =
          std::make_shared<const SkeletonData>(parseSkeletonJson(*jsonText, &asset->atlas, scale, jsonName));
    } else {
      log::warn("skeleton " + std::string(jsonName) + " stays empty: its atlas cannot be read");
    }
    result = std::move(asset);
  }
  cache.emplace(std::move(key), result);
  return result;
}

void SkeletonLibrary::setManifestText(std::optional<std::string> text) {
  state().manifestSet = text.has_value();
  state().manifest = std::move(text);
  clearCache();
}

void SkeletonLibrary::clearCache() { state().cache.clear(); }

}  // namespace vel
