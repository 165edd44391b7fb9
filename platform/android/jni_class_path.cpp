#include "platform/android/jni_class_path.h"

namespace vel::jni {
namespace {

bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<std::string> classNameForFindClass(std::string_view classPath) {
  std::string out;
  out.reserve(classPath.size());
  bool segmentStart = true;
  for (char c : classPath) {
    if (c == '.' || c == '/') {
      if (segmentStart) return std::nullopt;  // empty segment: leading, trailing or doubled separator
      out.push_back('/');
      segmentStart = true;
      continue;
    }
    if (!isNameChar(c) || (segmentStart && isDigit(c))) return std::nullopt;
    out.push_back(c);
    segmentStart = false;
  }
  if (segmentStart) return std::nullopt;
  return out;
}

}  // namespace vel::jni
