#include "engine/base/log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <unordered_set>

namespace vel::log {
namespace {

// Speech and image threads may log, so the sink is guarded.
struct State {
  std::mutex mutex;
  Sink sink;
  Level minLevel = Level::Debug;
  std::unordered_set<std::string> warned;
};

State& state() {
  static State s;
  return s;
}

const char* levelName(Level l) {
  switch (l) {
    case Level::Debug: return "debug";
    case Level::Info: return "info";
    case Level::Warning: return "warning";
    case Level::Error: return "error";
  }
  return "?";
}

}  // namespace

void setSink(Sink sink) {
  std::lock_guard lock(state().mutex);
  state().sink = std::move(sink);
}

void setMinLevel(Level level) {
  std::lock_guard lock(state().mutex);
  state().minLevel = level;
}

void write(Level level, std::string_view text) {
  std::lock_guard lock(state().mutex);
  if (level < state().minLevel) return;
  if (state().sink) {
    state().sink(level, text);
    return;
  }
  std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(text.size()), text.data());
}

bool warnOnce(std::string_view key, std::string_view text) {
  {
    std::lock_guard lock(state().mutex);
    if (!state().warned.emplace(key).second) return false;
  }
  warn(text);
  return true;
}

void resetWarnOnce() {
  std::lock_guard lock(state().mutex);
  state().warned.clear();
}

std::string format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  std::string out;
  if (n > 0) {
    out.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(out.data(), out.size(), fmt, args);
    out.resize(static_cast<size_t>(n));
  }
  va_end(args);
  return out;
}

}  // namespace vel::log
