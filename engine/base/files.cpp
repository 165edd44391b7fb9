#include "engine/base/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/base/log.h"
#include "engine/base/user_folders.h"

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

namespace {

std::string errnoText(int e) { return std::error_code(e, std::generic_category()).message(); }

std::string sizeText(size_t bytes) {
  if (bytes >= (size_t{1} << 20) && bytes % (size_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  return std::to_string(bytes) + " bytes";
}

struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

bool writeAll(int fd, std::string_view data, int& err) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

Files::Read Files::readRegularFile(const std::string& path, size_t maxBytes) {
  using Status = Read::Status;
  Read r;
  auto fail = [&](Status s, std::string reason) {
    r.status = s;
    r.text.clear();
    r.reason = std::move(reason);
    return std::move(r);
  };
  // Non-blocking, so a FIFO at the name cannot hold the open; fstat then says what it is.
  Fd f(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (f.fd < 0) {
    const int e = errno;
    if (e == ENOENT || e == ENOTDIR) return fail(Status::Missing, "does not exist");
    return fail(Status::Unreadable, "cannot be opened: " + errnoText(e));
  }
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) return fail(Status::Unreadable, "cannot be examined: " + errnoText(errno));
  if (!S_ISREG(st.st_mode)) return fail(Status::NotRegular, "is not a regular file");
  if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes)
    return fail(Status::TooLarge, "is larger than " + sizeText(maxBytes));
  r.text.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  while (true) {
    ssize_t n = ::read(f.fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return fail(Status::Unreadable, "cannot be read: " + errnoText(errno));
    }
    if (n == 0) break;
    // The file may grow after the check.
    if (r.text.size() + static_cast<size_t>(n) > maxBytes)
      return fail(Status::TooLarge, "is larger than " + sizeText(maxBytes));
    r.text.append(buf, static_cast<size_t>(n));
  }
  return r;
}

bool Files::writeAtomically(const std::string& path, std::string_view data, std::string& reason) {
  fs::path target(path);
  fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::error_code ec;
  fs::create_directories(dir, ec);

  // A new name each time, created exclusively: whatever was planted at a fixed name is never
  // followed, and two writers never share a temporary file.
  std::string tmp = path + ".tmp-XXXXXX";
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) {
    reason = "cannot create a temporary file beside " + path + ": " + errnoText(errno);
    return false;
  }
  int err = 0;
  bool ok = ::fchmod(fd, 0644) == 0 || (err = errno, false);
  ok = ok && writeAll(fd, data, err);
  if (ok && ::fsync(fd) != 0) {
    err = errno;
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    err = errno;
    ok = false;
  }
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    err = errno;
    ok = false;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    reason = "cannot write " + path + ": " + errnoText(err);
    return false;
  }
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    // Some file systems refuse fsync on folders; the rename itself has happened.
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

void Files::removeStaleTemporaries(const std::string& folder, const std::string& fileName) {
  const std::string prefix = fileName + ".tmp-";
  std::error_code ec;
  fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() == prefix.size() + 6 && name.starts_with(prefix)) ::unlink(it->path().c_str());
  }
}

std::optional<std::string> Files::readFile(std::string_view name) const {
  std::string p = fullPathForFilename(name);
  if (p.empty()) return std::nullopt;
  return readWholeFile(p);
}

std::string Files::writablePath() const {
  if (!writable_.empty()) return writable_;
  const UserFolder base = userFolder("XDG_DATA_HOME", ".local/share");
  if (!base.ok()) {
    log::warnOnce("writable-folder", "no folder for the game's files: " + base.problem);
    return {};
  }
  std::string dir = base.path + "/velmira/";
  std::error_code ec;
  fs::create_directories(dir, ec);
  return dir;
}

void Files::setWritablePath(std::string path) {
  // Absolute, so every path built from it means the same folder to the host and after a chdir.
  std::error_code ec;
  if (!path.empty() && path.front() != '/') {
    fs::path abs = fs::absolute(path, ec);
    if (!ec) path = abs.lexically_normal().string();
  }
  if (!path.empty() && path.back() != '/') path += '/';
  fs::create_directories(path, ec);
  writable_ = std::move(path);
}

}  // namespace vel
