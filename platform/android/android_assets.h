#pragma once
// The engine reads resources as plain files, which an APK's assets are not: at start-up the
// assets named in the packaged list are copied out once per build of the app.
#include <string>

namespace vel {

// The list the Android build packages beside the assets: one path per line, relative to the
// assets folder, first line a stamp of the build.
inline constexpr const char* kAssetListName = "velmira-assets.txt";

// Copies every listed asset under `destination` (ending in '/') unless the copy there was made
// from the same list. False when the list or an asset cannot be read or written.
bool extractAssets(const std::string& destination);

}  // namespace vel
