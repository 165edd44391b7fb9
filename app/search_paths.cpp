/*
 * Appends the resource folders after the existing search paths, which keep their place in front; a
 * second call would append them again.
 */
#include "app/search_paths.h"

#include <string>
#include <vector>

#include "engine/base/files.h"

void registerResourceSearchPaths() {
  vel::Files& files = vel::Files::instance();
  std::vector<std::string> paths = files.searchPaths();
  paths.reserve(paths.size() + kResourceFolders.size());
  for (std::string_view folder : kResourceFolders) paths.emplace_back(folder);
  files.setSearchPaths(std::move(paths));
}
