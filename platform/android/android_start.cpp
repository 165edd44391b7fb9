#include "platform/android/android_start.h"

#include <memory>
#include <string>

#include "engine/base/store.h"
#include "engine/base/translation.h"
#include "engine/host/host_bridge.h"
#include "platform/android/jni_host.h"
#include "platform/android/jni_local_frame.h"
#include "platform/android/jni_strings.h"

namespace vel {
namespace {

std::string packageNameOf(JNIEnv* env, jobject activity) {
  jni::LocalFrame frame(env, 4);
  if (!frame) return {};
  jclass cls = env->GetObjectClass(activity);
  jmethodID id = cls ? env->GetMethodID(cls, "getPackageName", "()Ljava/lang/String;") : nullptr;
  if (!id) {
    env->ExceptionClear();
    return {};
  }
  auto name = static_cast<jstring>(env->CallObjectMethod(activity, id));
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    return {};
  }
  return jni::utf8FromJava(env, name);
}

}  // namespace

std::string javaDefaultLocale(JNIEnv* env) {
  jni::LocalFrame frame(env, 4);
  if (!frame) return {};
  jclass cls = env->FindClass("java/util/Locale");
  jmethodID getDefault = cls ? env->GetStaticMethodID(cls, "getDefault", "()Ljava/util/Locale;") : nullptr;
  jmethodID toTag = getDefault ? env->GetMethodID(cls, "toLanguageTag", "()Ljava/lang/String;") : nullptr;
  jobject locale = toTag ? env->CallStaticObjectMethod(cls, getDefault) : nullptr;
  auto tag = locale && !env->ExceptionCheck() ? static_cast<jstring>(env->CallObjectMethod(locale, toTag)) : nullptr;
  if (env->ExceptionCheck() || !tag) {
    env->ExceptionClear();
    return {};
  }
  const std::string text = jni::utf8FromJava(env, tag);
  return text == "und" ? std::string() : text;  // the root locale: no language at all
}

bool installAndroidHost(JavaVM* vm, jobject activity) {
  std::unique_ptr<JniHost> host = JniHost::create(vm);
  if (!host) return false;
  JNIEnv* env = nullptr;
  const bool haveEnv = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK;
  // The child's language, once: its table is read when the first text is spoken or drawn.
  if (haveEnv) Translation::instance().select(javaDefaultLocale(env));
  if (activity && haveEnv) {
    const std::string package = packageNameOf(env, activity);
    if (!package.empty()) {
      KeyValueStore& store = KeyValueStore::instance();
      store.setString(kPackageNameKey, package);
      store.flush();
    }
  }
  HostBridge::setHost(std::move(host));
  return true;
}

}  // namespace vel
