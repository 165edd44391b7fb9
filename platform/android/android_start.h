#pragma once
// What the Android entry does on the game's main thread before the game launches.
#include <jni.h>

#include <string>

namespace vel {

inline constexpr const char* kPackageNameKey = "PackageNameEngora";

// Writes the package name of `activity` (Context.getPackageName) to the store under
// "PackageNameEngora", where start-up reads it for the host class path, flushes, and installs
// a JNI host over `vm` as the host. With no activity, or one that cannot tell its package, the
// stored value is left as it is. Chooses the child's language from the VM's default locale
// (vel::Translation). False when no host could be made: the game then runs with every host
// call skipped (and in English).
bool installAndroidHost(JavaVM* vm, jobject activity);

// java.util.Locale.getDefault() as a language tag ("es-ES"); empty for the root locale or when
// the VM cannot tell, with no exception left pending.
std::string javaDefaultLocale(JNIEnv* env);

}  // namespace vel
