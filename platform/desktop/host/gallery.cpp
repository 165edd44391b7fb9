#include "platform/desktop/host/gallery.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/base/files.h"
#include "engine/base/log.h"

namespace vel::desktop {
namespace fs = std::filesystem;

std::string galleryFolder() {
  std::string base;
  if (const char* x = std::getenv("XDG_PICTURES_DIR"); x && *x) base = x;
  else if (const char* h = std::getenv("HOME"); h && *h) base = std::string(h) + "/Pictures";
  else base = "/tmp";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/Velmira";
}

std::string pathFromHostArgument(std::string_view argument) {
  if (argument.starts_with("//")) argument.remove_prefix(1);
  return std::string(argument);
}

namespace {

std::string timeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d_%H%M%S", &local);
  return buf;
}

bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

std::optional<std::string> saveToGallery(const std::string& sourcePath) {
  std::optional<std::string> data = Files::readWholeFile(sourcePath);
  if (!data) {
    log::warn("gallery: cannot read " + sourcePath);
    return std::nullopt;
  }
  const std::string folder = galleryFolder();
  std::error_code ec;
  fs::create_directories(folder, ec);

  fs::path src(sourcePath);
  std::string stem = src.stem().string();
  if (stem.empty()) stem = "Velmira";
  std::string ext = src.extension().string();
  if (ext.empty()) ext = ".png";
  const std::string base = folder + "/" + stem + "_" + timeStamp();

  // O_EXCL makes "does it exist" and "create it" one step, so two saves in the
  // same second (or two programs) never write over each other.
  for (int n = 1; n <= 1000; ++n) {
    std::string target = n == 1 ? base + ext : base + "_" + std::to_string(n) + ext;
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      log::warn("gallery: cannot create " + target + ": " + std::error_code(errno, std::generic_category()).message());
      return std::nullopt;
    }
    bool ok = writeAll(fd, *data);
    if (::close(fd) != 0) ok = false;
    if (!ok) {
      ::unlink(target.c_str());  // our own half-written file
      log::warn("gallery: cannot write " + target);
      return std::nullopt;
    }
    return target;
  }
  log::warn("gallery: no free name for " + base + ext);
  return std::nullopt;
}

std::optional<std::string> findInPath(std::string_view program) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  while (true) {
    size_t colon = rest.find(':');
    std::string_view dir = rest.substr(0, colon);
    std::string candidate = (dir.empty() ? std::string(".") : std::string(dir)) + "/" + std::string(program);
    std::error_code ec;
    if (fs::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return std::nullopt;
}

}  // namespace vel::desktop
