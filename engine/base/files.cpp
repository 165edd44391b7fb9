#include "engine/base/files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace vel {
namespace fs = std::filesystem;

Files& Files::instance() {
  static Files f;
  return f;
}

void Files::setResourceRoot(std::string root) {
  if (!root.empty() && root.back() != '/') root += '/';
  root_ = std::move(root);
}

void Files::setSearchPaths(std::vector<std::string> paths) { searchPaths_ = std::move(paths); }

bool Files::existsOnDisk(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

std::string Files::fullPathForFilename(std::string_view name) const {
  if (name.empty()) return {};
  std::string n(name);
  if (n.front() == '/') return existsOnDisk(n) ? n : std::string{};
  for (const auto& folder : searchPaths_) {
    // An empty folder is the resource root itself, not the working directory.
    std::string dir = !folder.empty() && folder.front() == '/' ? folder : root_ + folder;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    std::string p = dir + n;
    if (existsOnDisk(p)) return p;
  }
  std::string p = root_ + n;
  return existsOnDisk(p) ? p : std::string{};
}

bool Files::isFileExist(std::string_view name) const { return !fullPathForFilename(name).empty(); }

std::optional<std::string> Files::readWholeFile(const std::string& path) {
  // A folder opens as a stream on Linux and reads as empty; it is not a file.
  std::error_code ec;
  if (fs::is_directory(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(ss).str();
}

std::optional<std::string> Files::readFile(std::string_view name) const {
  std::string p = fullPathForFilename(name);
  if (p.empty()) return std::nullopt;
  return readWholeFile(p);
}

std::string Files::writablePath() const {
  if (!writable_.empty()) return writable_;
  std::string base;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) base = x;
  else if (const char* h = std::getenv("HOME"); h && *h) base = std::string(h) + "/.local/share";
  else base = "/tmp";
  std::string dir = base + "/velmira/";
  std::error_code ec;
  fs::create_directories(dir, ec);
  return dir;
}

void Files::setWritablePath(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  std::error_code ec;
  fs::create_directories(path, ec);
  writable_ = std::move(path);
}

}  // namespace vel
