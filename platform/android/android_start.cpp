#include "platform/android/android_start.h"

#include <memory>
#include <string>

#include "engine/base/store.h"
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

bool installAndroidHost(JavaVM* vm, jobject activity) {
  std::unique_ptr<JniHost> host = JniHost::create(vm);
  if (!host) return false;
  JNIEnv* env = nullptr;
  if (activity && vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK) {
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
