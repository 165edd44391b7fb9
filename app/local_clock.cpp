/*
 * Supplies local time from a replaceable source, or from the C library while none is installed.
 */
#include "app/local_clock.h"

#include <utility>

namespace {

LocalTimeSource& installedSource() {
  static LocalTimeSource source;
  return source;
}

}  // namespace

std::tm localTimeNow() {
  if (const LocalTimeSource& source = installedSource()) return source();
  std::time_t now = std::time(nullptr);
  std::tm out{};
  // Fills the caller's struct instead of the shared buffer std::localtime uses.
  localtime_r(&now, &out);
  return out;
}

void setLocalTimeSource(LocalTimeSource source) { installedSource() = std::move(source); }
