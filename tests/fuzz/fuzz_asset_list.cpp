// The Android asset list (platform/android): any text gives the listed paths in order, none
// empty, none holding a line break, and the list rebuilt from them reads the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/android/asset_list_names.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vel;
  const std::string_view list = fuzz::textOf(data, size);
  const std::vector<std::string> names = listedAssetNames(list);
  size_t at = list.find('\n');
  std::string rebuilt = "stamp";
  for (const std::string& name : names) {
    fuzz::check(!name.empty(), "no empty path");
    fuzz::check(name.find('\n') == std::string::npos, "a path is one line");
    at = list.find(name, at);
    fuzz::check(at != std::string_view::npos, "paths come from the list, in its order");
    at += name.size();
    rebuilt += "\n" + name;
  }
  fuzz::check(listedAssetNames(rebuilt) == names, "the list rebuilt from its paths reads the same");
  return 0;
}
