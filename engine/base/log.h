#pragma once
// Engine log with levels and one pluggable sink (the automation driver records it).
#include <functional>
#include <string>
#include <string_view>

namespace vel::log {

enum class Level { Debug, Info, Warning, Error };

using Sink = std::function<void(Level, std::string_view)>;

// Replaces the sink; an empty sink restores the default (stderr).
void setSink(Sink sink);
void setMinLevel(Level level);

void write(Level level, std::string_view text);
inline void debug(std::string_view t) { write(Level::Debug, t); }
inline void info(std::string_view t) { write(Level::Info, t); }
inline void warn(std::string_view t) { write(Level::Warning, t); }
inline void error(std::string_view t) { write(Level::Error, t); }

// Warns only the first time `key` is seen, e.g. one warning per missing file name. True when
// it warned.
bool warnOnce(std::string_view key, std::string_view text);
void resetWarnOnce();

// printf-style formatting for the few log lines the games write.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace vel::log
