#pragma once
// On a phone the engine's log goes to logcat under the tag "velmira"; standard error goes nowhere.

namespace vel {

inline constexpr const char* kLogcatTag = "velmira";

// Sends every engine log line to logcat from now on.
void logToLogcat();

}  // namespace vel
