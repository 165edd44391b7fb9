#pragma once
// The packaged asset list as text: the first line a stamp of the build, then one asset path per
// line; empty lines are skipped. Pure, so its reading is fuzzed on the desktop.
#include <string>
#include <string_view>
#include <vector>

namespace vel {

std::vector<std::string> listedAssetNames(std::string_view list);

}  // namespace vel
