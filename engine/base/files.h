#pragma once
// Resource lookup by bare file name through ordered search folders, and the writable folder.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vel {

class Files {
 public:
  static Files& instance();

  // Folder that relative search folders are resolved against.
  void setResourceRoot(std::string root);
  const std::string& resourceRoot() const { return root_; }

  void setSearchPaths(std::vector<std::string> paths);
  const std::vector<std::string>& searchPaths() const { return searchPaths_; }

  // Full path of the first search folder that holds `name` (an absolute or
  // root-relative path is checked as is); empty when nothing holds it.
  std::string fullPathForFilename(std::string_view name) const;
  bool isFileExist(std::string_view name) const;
  std::optional<std::string> readFile(std::string_view name) const;

  // Desktop default: $XDG_DATA_HOME/velmira, else ~/.local/share/velmira, else velmira in this
  // user's private folder (user_folders.h); empty, with one warning, when there is none. Ends
  // with '/'; a relative folder given to setWritablePath is made absolute against the current folder.
  std::string writablePath() const;
  void setWritablePath(std::string path);

  static bool existsOnDisk(const std::string& path);
  static std::optional<std::string> readWholeFile(const std::string& path);

  // A regular file of at most maxBytes, read through one descriptor (so what was checked is what
  // is read); a device, pipe or folder never blocks or streams forever.
  struct Read {
    enum class Status { Ok, Missing, NotRegular, TooLarge, Unreadable };
    Status status = Status::Ok;
    std::string text;
    std::string reason;  // for a log line: "is not a regular file", "is larger than 16 MB", ...
    bool ok() const { return status == Status::Ok; }
  };
  static Read readRegularFile(const std::string& path, size_t maxBytes);

  // Writes through a fresh temporary file beside `path` (created exclusively, never through a
  // planted link), flushed to the disk and renamed over `path`: readers see the old file or the
  // whole new one, and a failed write leaves nothing behind. False with a reason on any error.
  static bool writeAtomically(const std::string& path, std::string_view data, std::string& reason);
  // Removes the temporary files a killed writeAtomically of `folder`/`fileName` left behind
  // ("<fileName>.tmp-XXXXXX"); for the start of a run, before anything writes that name.
  static void removeStaleTemporaries(const std::string& folder, const std::string& fileName);

 private:
  std::string root_;
  std::vector<std::string> searchPaths_;
  std::string writable_;
};

}  // namespace vel
