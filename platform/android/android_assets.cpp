#include "platform/android/android_assets.h"

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "platform/android/asset_list_names.h"

namespace vel {
namespace {

// SDL reads relative paths from the APK's assets.
std::optional<std::string> readAsset(const std::string& path) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) return std::nullopt;
  std::string data;
  char buffer[64 * 1024];
  size_t n = 0;
  while ((n = SDL_RWread(rw, buffer, 1, sizeof buffer)) > 0) data.append(buffer, n);
  SDL_RWclose(rw);
  return data;
}

bool writeFile(const std::filesystem::path& path, const std::string& data) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(out);
}

}  // namespace

bool extractAssets(const std::string& destination) {
  const std::optional<std::string> list = readAsset(kAssetListName);
  if (!list) {
    log::error(std::string("android: no ") + kAssetListName + " in the APK's assets");
    return false;
  }
  const std::filesystem::path root(destination);
  const std::filesystem::path stamp = root / kAssetListName;
  if (Files::readWholeFile(stamp.string()) == *list) return true;  // already copied from this list

  bool ok = true;
  for (const std::string& line : listedAssetNames(*list)) {
    const std::optional<std::string> data = readAsset(line);
    if (!data || !writeFile(root / line, *data)) {
      log::error("android: cannot copy the asset " + line);
      ok = false;
    }
  }
  // The stamp goes last: an interrupted copy is redone at the next start.
  return ok && writeFile(stamp, *list);
}

}  // namespace vel
