#include "platform/android/jni_host.h"

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "platform/android/jni_class_path.h"
#include "platform/android/jni_local_frame.h"
#include "platform/android/jni_strings.h"

namespace vel {
namespace {

void clearPendingException(JNIEnv* env) {
  if (env->ExceptionCheck()) env->ExceptionClear();
}

jint attach(JavaVM* vm, JNIEnv** env) {
#ifdef __ANDROID__
  // The NDK's header takes JNIEnv**, the JDK's void**.
  return vm->AttachCurrentThread(env, nullptr);
#else
  return vm->AttachCurrentThread(reinterpret_cast<void**>(env), nullptr);
#endif
}

}  // namespace

std::unique_ptr<JniHost> JniHost::create(JavaVM* vm) {
  if (!vm) return nullptr;
  JNIEnv* env = nullptr;
  const jint known = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  if (known == JNI_OK && env) return std::unique_ptr<JniHost>(new JniHost(vm, env, false));
  if (known != JNI_EDETACHED || attach(vm, &env) != JNI_OK || !env) return nullptr;
  return std::unique_ptr<JniHost>(new JniHost(vm, env, true));
}

JniHost::JniHost(JavaVM* vm, JNIEnv* env, bool attached)
    : vm_(vm), env_(env), attached_(attached), mainThread_(std::this_thread::get_id()) {}

JniHost::~JniHost() {
  if (attached_ && std::this_thread::get_id() == mainThread_) vm_->DetachCurrentThread();
}

JNIEnv* JniHost::mainThreadEnv(std::string_view method) const {
  if (std::this_thread::get_id() == mainThread_) return env_;
  // A JNIEnv belongs to its thread, and the host expects every call on the game's thread.
  log::warnOnce("jni-host:other-thread", "host: " + std::string(method) +
                                             " called from a thread other than the main thread; "
                                             "host calls off the main thread are refused");
  return nullptr;
}

bool JniHost::run(Call call, std::string_view classPath, std::string_view method, std::string_view signature,
                  const std::vector<std::string>& stringArgs, bool* answer) const {
  JNIEnv* env = mainThreadEnv(method);
  if (!env) return false;
  const std::optional<std::string> className = jni::classNameForFindClass(classPath);
  if (!className) return false;
  // No JNI call may be made with an exception pending, whoever left it.
  clearPendingException(env);

  // The class, the method's strings and room for the VM's own.
  jni::LocalFrame frame(env, static_cast<jint>(stringArgs.size()) + 4);
  if (!frame) return false;
  jclass cls = env->FindClass(className->c_str());
  if (!cls) {
    clearPendingException(env);
    return false;
  }
  const std::string name(method), sig(signature);
  jmethodID id = env->GetStaticMethodID(cls, name.c_str(), sig.c_str());
  if (!id) {
    clearPendingException(env);
    return false;
  }
  if (call == Call::LookUpOnly) return true;

  std::vector<jvalue> values;
  values.reserve(stringArgs.size());
  for (const std::string& arg : stringArgs) {
    jvalue v{};
    v.l = jni::newJavaString(env, arg);
    if (!v.l) return false;  // the call is skipped rather than made with a null or a pending exception
    values.push_back(v);
  }
  const jvalue* args = values.empty() ? nullptr : values.data();
  if (call == Call::Bool) {
    const jboolean result = env->CallStaticBooleanMethodA(cls, id, args);
    const bool threw = env->ExceptionCheck();
    clearPendingException(env);
    if (answer) *answer = !threw && result == JNI_TRUE;
  } else {
    env->CallStaticVoidMethodA(cls, id, args);
    clearPendingException(env);
  }
  return true;
}

bool JniHost::hasStaticMethod(std::string_view classPath, std::string_view method,
                              std::string_view signature) const {
  return run(Call::LookUpOnly, classPath, method, signature, {}, nullptr);
}

void JniHost::callVoid(std::string_view classPath, std::string_view method, std::string_view signature,
                       const std::vector<std::string>& stringArgs) {
  run(Call::Void, classPath, method, signature, stringArgs, nullptr);
}

bool JniHost::callBool(std::string_view classPath, std::string_view method, std::string_view signature,
                       const std::vector<std::string>& stringArgs) {
  bool answer = false;
  run(Call::Bool, classPath, method, signature, stringArgs, &answer);
  return answer;
}

}  // namespace vel
