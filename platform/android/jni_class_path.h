#pragma once
// The host class path in the form FindClass takes ("com/velmira/kids/AppActivity").
#include <optional>
#include <string>
#include <string_view>

namespace vel::jni {

// The host writes its package name dotted, so "com.velmira.kids/AppActivity" and
// "com/velmira/kids/AppActivity" both name the same class. Anything but non-empty segments of
// ASCII letters, digits, '_' and '$' (not starting with a digit) is refused: the VM treats a
// malformed class name as a fatal error, so such a path must never reach it.
std::optional<std::string> classNameForFindClass(std::string_view classPath);

}  // namespace vel::jni
