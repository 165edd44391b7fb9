#pragma once
// Strings across JNI. NewStringUTF reads "modified UTF-8": it mangles 4-byte sequences (emoji)
// and some VMs abort on them or on invalid bytes, so strings cross as UTF-16 instead.
#include <jni.h>

#include <string>
#include <string_view>

namespace vel::jni {

// Each invalid UTF-8 subpart becomes one U+FFFD; code points above U+FFFF become surrogate pairs.
std::u16string utf16FromUtf8(std::string_view utf8);

// Unpaired surrogates become U+FFFD.
std::string utf8FromUtf16(std::u16string_view utf16);

// A new local reference, or null with no exception left pending (the VM is out of memory, or
// the text is longer than a Java string can be).
jstring newJavaString(JNIEnv* env, std::string_view utf8);

// The text of `s` (empty for null).
std::string utf8FromJava(JNIEnv* env, jstring s);

}  // namespace vel::jni
