#include "platform/android/jni_strings.h"

#include <limits>

#include "engine/base/utf8.h"

namespace vel::jni {

std::u16string utf16FromUtf8(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    const utf8::Unit unit = utf8::decodeFront(utf8);
    utf8.remove_prefix(unit.size);
    const char32_t cp = unit.valid ? unit.codePoint : utf8::kReplacement;
    if (cp >= 0x10000) {
      const char32_t v = cp - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string utf8FromUtf16(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    const char16_t c = utf16[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
      utf8::append(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      utf8::append(out, utf8::kReplacement);
    } else {
      utf8::append(out, c);
    }
  }
  return out;
}

jstring newJavaString(JNIEnv* env, std::string_view utf8) {
  const std::u16string text = utf16FromUtf8(utf8);
  if (text.size() > static_cast<size_t>(std::numeric_limits<jsize>::max())) return nullptr;
  jstring s = env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
  if (!s || env->ExceptionCheck()) {
    env->ExceptionClear();
    if (s) env->DeleteLocalRef(s);
    return nullptr;
  }
  return s;
}

std::string utf8FromJava(JNIEnv* env, jstring s) {
  if (!s) return {};
  const jsize length = env->GetStringLength(s);
  std::u16string text(static_cast<size_t>(length), u'\0');
  env->GetStringRegion(s, 0, length, reinterpret_cast<jchar*>(text.data()));
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    return {};
  }
  return utf8FromUtf16(text);
}

}  // namespace vel::jni
