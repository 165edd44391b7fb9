// The NDK's asset manager over folders: an asset is the first folder's file of that name. Names
// are taken as they come, ".." included, so the entry's own checks are what keeps a copy inside
// its folder; an absolute name, which no APK asset has, is not found.
#include <android/asset_manager.h>
#include <android/asset_manager_jni.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct AAssetManager {
  std::vector<std::filesystem::path> roots;
};

struct AAsset {
  std::string data;
  size_t position = 0;
};

namespace {

// On a phone the native manager belongs to its Java object; here each one made lives to the end.
std::mutex gMutex;
std::vector<std::unique_ptr<AAssetManager>> gManagers;

}  // namespace

extern "C" {

JNIEXPORT AAssetManager* AAssetManager_fromJava(JNIEnv* env, jobject assetManager) {
  if (!assetManager) return nullptr;
  jclass cls = env->GetObjectClass(assetManager);
  jmethodID rootsOf = env->GetMethodID(cls, "roots", "()[Ljava/lang/String;");
  auto roots = rootsOf ? static_cast<jobjectArray>(env->CallObjectMethod(assetManager, rootsOf)) : nullptr;
  if (env->ExceptionCheck() || !roots) {
    env->ExceptionClear();
    env->DeleteLocalRef(cls);
    return nullptr;
  }
  auto manager = std::make_unique<AAssetManager>();
  for (jsize i = 0; i < env->GetArrayLength(roots); ++i) {
    auto root = static_cast<jstring>(env->GetObjectArrayElement(roots, i));
    const char* chars = env->GetStringUTFChars(root, nullptr);
    manager->roots.emplace_back(chars);
    env->ReleaseStringUTFChars(root, chars);
    env->DeleteLocalRef(root);
  }
  env->DeleteLocalRef(roots);
  env->DeleteLocalRef(cls);
  std::lock_guard lock(gMutex);
  gManagers.push_back(std::move(manager));
  return gManagers.back().get();
}

JNIEXPORT AAsset* AAssetManager_open(AAssetManager* mgr, const char* filename, int) {
  if (!mgr || !filename || !*filename || filename[0] == '/') return nullptr;
  for (const std::filesystem::path& root : mgr->roots) {
    const std::filesystem::path path = root / filename;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) continue;
    std::ifstream in(path, std::ios::binary);
    auto asset = std::make_unique<AAsset>();
    asset->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.bad()) return asset.release();  // AAsset_close takes it back
  }
  return nullptr;
}

JNIEXPORT int AAsset_read(AAsset* asset, void* buf, size_t count) {
  const size_t n = std::min(count, asset->data.size() - asset->position);
  std::memcpy(buf, asset->data.data() + asset->position, n);
  asset->position += n;
  return static_cast<int>(n);
}

JNIEXPORT off64_t AAsset_getLength64(AAsset* asset) { return static_cast<off64_t>(asset->data.size()); }

JNIEXPORT void AAsset_close(AAsset* asset) { std::unique_ptr<AAsset> owned(asset); }

}  // extern "C"
