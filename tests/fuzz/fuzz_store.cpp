// The key-value store's file reader, through a scratch file (the store only reads files):
// any file loads without harm, and what it loads survives a rewrite and a reload.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/store.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

namespace fs = std::filesystem;

// Memory-backed when the machine has /dev/shm: the store fsyncs every write.
struct ScratchFile {
  std::string path;
  ScratchFile() {
    std::error_code ec;
    fs::path dir = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    path = (dir / ("velmira-fuzz-store-" + std::to_string(::getpid()) + ".json")).string();
  }
  ~ScratchFile() {
    std::error_code ec;
    fs::remove(path, ec);
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vel;
  fuzz::quietLogs();
  static const ScratchFile scratch;
  const std::string& path = scratch.path;
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    fuzz::check(static_cast<bool>(out), "the scratch file is written");
  }
  KeyValueStore store(path);
  const size_t loaded = store.size();

  // A marker key makes the store dirty, so flush writes everything it loaded back out.
  const std::string marker = "\x01" "fuzz-marker";
  const size_t expected = loaded + (store.contains(marker) ? 0 : 1);
  store.setInt(marker, 7);
  fuzz::check(store.flush(), "the store writes its file");
  KeyValueStore again(path);
  fuzz::check(again.size() == expected, "every loaded value survives a rewrite");
  fuzz::check(again.getInt(marker) == 7, "the new value is read back");
  return 0;
}
