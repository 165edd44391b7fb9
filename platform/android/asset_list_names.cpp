#include "platform/android/asset_list_names.h"

namespace vel {

std::vector<std::string> listedAssetNames(std::string_view list) {
  std::vector<std::string> names;
  size_t start = list.find('\n');  // past the stamp
  if (start == std::string_view::npos) return names;
  ++start;
  while (start < list.size()) {
    size_t end = list.find('\n', start);
    if (end == std::string_view::npos) end = list.size();
    if (end > start) names.emplace_back(list.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

}  // namespace vel
