#pragma once
// Shared by the fuzz entries: parsers warn on nearly every bad input, so logs are dropped;
// a broken invariant aborts so libFuzzer and the replay runner both report the input.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/base/log.h"

namespace vel::fuzz {

inline void quietLogs() {
  static const bool once = [] {
    log::setSink([](log::Level, std::string_view) {});
    return true;
  }();
  (void)once;
}

inline void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
  std::abort();
}

inline std::string_view textOf(const unsigned char* data, size_t size) {
  return size == 0 ? std::string_view{} : std::string_view(reinterpret_cast<const char*>(data), size);
}

// Each input written to a file under a new name, for readers that take only files and cache by
// name (so the cache never serves the last input). In memory (/dev/shm) where there is one.
class ScratchFile {
 public:
  ScratchFile(std::string stem, std::string extension) : stem_(std::move(stem)), extension_(std::move(extension)) {
    std::error_code ec;
    namespace fs = std::filesystem;
    folder_ = (fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path()).string();
  }
  ~ScratchFile() {
    std::error_code ec;
    std::filesystem::remove(last_, ec);
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // Writes the input under a fresh name; true every 64th run, when a caller's cache may be emptied.
  bool write(const uint8_t* data, size_t size) {
    std::error_code ec;
    if (!last_.empty()) std::filesystem::remove(last_, ec);
    last_ = folder_ + "/velmira-fuzz-" + stem_ + "-" + std::to_string(::getpid()) + "-" + std::to_string(runs_) +
            extension_;
    std::ofstream out(last_, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    check(static_cast<bool>(out), "the scratch file is written");
    return runs_++ % 64 == 0;
  }
  const std::string& path() const { return last_; }

 private:
  std::string stem_, extension_, folder_, last_;
  uint64_t runs_ = 0;
};

}  // namespace vel::fuzz
