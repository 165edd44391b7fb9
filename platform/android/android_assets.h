#pragma once
// The engine reads resources as plain files, which an APK's assets are not: at start-up the
// assets named in the packaged list are copied out once per build of the app.
#include <jni.h>

#include <string>
#include <string_view>

struct AAssetManager;

namespace vel {

// The list the Android build packages beside the assets: one path per line, relative to the
// assets folder, first line a stamp of the build.
inline constexpr const char* kAssetListName = "velmira-assets.txt";

// A listed name that stays inside the folder it is copied to: relative, without "." or ".."
// parts, empty parts, backslashes or control characters.
bool isSafeAssetName(std::string_view name);

// Copies every listed asset under `destination` (ending in '/') unless the copy there was made
// from the same list. A name that is not safe is refused. False when the list or an asset cannot
// be read or written, or a name was refused; the list is then not marked as copied.
bool extractAssets(AAssetManager& assets, const std::string& destination);

// The same from the assets of `activity` (Context.getAssets()).
bool extractAssets(JNIEnv* env, jobject activity, const std::string& destination);

}  // namespace vel
