#include "platform/desktop/host/gallery.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/user_folders.h"

namespace vel::desktop {
namespace fs = std::filesystem;

std::string galleryFolder() {
  const UserFolder base = userFolder("XDG_PICTURES_DIR", "Pictures");
  if (!base.ok()) {
    log::warnOnce("gallery-folder", "gallery: no folder for pictures: " + base.problem);
    return {};
  }
  return base.path + "/Velmira";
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

// The name pictures are written under before they take their own.
constexpr const char* kTemporaryPicture = ".velmira-picture";

std::string errnoText(int e) { return std::error_code(e, std::generic_category()).message(); }

// 0, or the errno; EEXIST when `to` exists. A file system without the no-replace rename gets a
// hard link, which never replaces either.
int renameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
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
  if (folder.empty()) return std::nullopt;
  std::error_code ec;
  fs::create_directories(folder, ec);

  fs::path src(sourcePath);
  std::string stem = src.stem().string();
  if (stem.empty()) stem = "Velmira";
  std::string ext = src.extension().string();
  if (ext.empty()) ext = ".png";
  const std::string base = folder + "/" + stem + "_" + timeStamp();

  // The whole picture goes to a temporary name first and reaches its own name only once it is
  // on the disk: a crash or a full disk never leaves a short picture in the person's folder.
  std::string tmp = folder + "/" + kTemporaryPicture + ".tmp-XXXXXX";
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) {
    log::warn("gallery: cannot create a file in " + folder + ": " + errnoText(errno));
    return std::nullopt;
  }
  bool ok = ::fchmod(fd, 0644) == 0 && writeAll(fd, *data) && ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  if (!ok) {
    ::unlink(tmp.c_str());
    log::warn("gallery: cannot write a picture in " + folder);
    return std::nullopt;
  }
  for (int n = 1; n <= 1000; ++n) {
    std::string target = n == 1 ? base + ext : base + "_" + std::to_string(n) + ext;
    // Never over an existing picture (two saves in one second, or another program).
    int err = renameNoReplace(tmp, target);
    if (err == EEXIST) continue;
    if (err != 0) {
      ::unlink(tmp.c_str());
      log::warn("gallery: cannot create " + target + ": " + errnoText(err));
      return std::nullopt;
    }
    return target;
  }
  ::unlink(tmp.c_str());
  log::warn("gallery: no free name for " + base + ext);
  return std::nullopt;
}

void removeStaleTemporaryPictures(const std::string& dataFolder) {
  if (const std::string gallery = galleryFolder(); !gallery.empty())
    Files::removeStaleTemporaries(gallery, kTemporaryPicture);
  if (!dataFolder.empty()) Files::removeStaleTemporaries(dataFolder, "Velmira.png");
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
