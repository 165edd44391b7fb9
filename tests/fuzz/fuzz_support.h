#pragma once
// Shared by the fuzz entries: parsers warn on nearly every bad input, so logs are dropped;
// a broken invariant aborts so libFuzzer and the replay runner both report the input.
#include <cstdio>
#include <cstdlib>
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

}  // namespace vel::fuzz
