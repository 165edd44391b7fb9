#include "platform/android/android_assets.h"

#include <android/asset_manager.h>
#include <android/asset_manager_jni.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "platform/android/jni_local_frame.h"
#include "platform/android/asset_list_names.h"

namespace vel {
namespace {

std::optional<std::string> readAsset(AAssetManager& assets, const std::string& name) {
  AAsset* asset = AAssetManager_open(&assets, name.c_str(), AASSET_MODE_STREAMING);
  if (!asset) return std::nullopt;
  std::string data;
  char buffer[64 * 1024];
  int n = 0;
  while ((n = AAsset_read(asset, buffer, sizeof buffer)) > 0) data.append(buffer, static_cast<size_t>(n));
  AAsset_close(asset);
  if (n < 0) return std::nullopt;
  return data;
}

bool writeFile(const std::filesystem::path& path, const std::string& data) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

bool isSafeAssetName(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  for (const char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '\\') return false;
  size_t start = 0;
  while (start <= name.size()) {
    const size_t slash = std::min(name.find('/', start), name.size());
    const std::string_view part = name.substr(start, slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = slash + 1;
  }
  return true;
}

bool extractAssets(AAssetManager& assets, const std::string& destination) {
  const std::optional<std::string> list = readAsset(assets, kAssetListName);
  if (!list) {
    log::error(std::string("assets: no ") + kAssetListName + " in the APK's assets");
    return false;
  }
  const std::filesystem::path root(destination);
  const std::filesystem::path stamp = root / kAssetListName;
  if (Files::readWholeFile(stamp.string()) == *list) {
    log::info("assets: up to date in " + destination);
    return true;
  }

  bool ok = true;
  int copied = 0;
  for (const std::string& line : listedAssetNames(*list)) {
    // The list comes with the APK, but a name must never write outside the resource folder.
    if (!isSafeAssetName(line)) {
      log::error("assets: refused the name \"" + line + "\" in " + kAssetListName);
      ok = false;
      continue;
    }
    const std::optional<std::string> data = readAsset(assets, line);
    if (!data || !writeFile(root / line, *data)) {
      log::error("assets: cannot copy " + line);
      ok = false;
      continue;
    }
    ++copied;
  }
  log::info("assets: " + std::to_string(copied) + (copied == 1 ? " file" : " files") + " copied to " + destination);
  // The stamp goes last: an interrupted or failed copy is redone at the next start.
  if (!ok) return false;
  if (!writeFile(stamp, *list)) {
    log::error(std::string("assets: cannot write ") + stamp.string());
    return false;
  }
  return true;
}

bool extractAssets(JNIEnv* env, jobject activity, const std::string& destination) {
  if (!env || !activity) {
    log::error("assets: no activity to take the assets from");
    return false;
  }
  jni::LocalFrame frame(env, 4);
  if (!frame) return false;
  jclass cls = env->GetObjectClass(activity);
  jmethodID getAssets = env->GetMethodID(cls, "getAssets", "()Landroid/content/res/AssetManager;");
  jobject javaAssets = getAssets ? env->CallObjectMethod(activity, getAssets) : nullptr;
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    javaAssets = nullptr;
  }
  // The native manager lives as long as the Java one, which this frame keeps until the copy ends.
  AAssetManager* assets = javaAssets ? AAssetManager_fromJava(env, javaAssets) : nullptr;
  if (!assets) {
    log::error("assets: the activity has no asset manager");
    return false;
  }
  return extractAssets(*assets, destination);
}

}  // namespace vel
