#include "platform/android/jni_host.h"

#include <string>
#include <vector>

namespace vel {
namespace {

// Owns one local reference and releases it, so long sessions never fill the local table.
class LocalRef {
 public:
  LocalRef(JNIEnv* env, jobject obj) : env_(env), obj_(obj) {}
  ~LocalRef() {
    if (obj_) env_->DeleteLocalRef(obj_);
  }
  LocalRef(const LocalRef&) = delete;
  LocalRef& operator=(const LocalRef&) = delete;
  jobject get() const { return obj_; }
  explicit operator bool() const { return obj_ != nullptr; }

 private:
  JNIEnv* env_;
  jobject obj_;
};

void clearPendingException(JNIEnv* env) {
  if (env->ExceptionCheck()) env->ExceptionClear();
}

// NewStringUTF aborts on emoji (4-byte UTF-8) and on invalid bytes, so strings cross as bytes
// and Java decodes them: new String(bytes, "UTF-8").
jobject newJavaString(JNIEnv* env, const std::string& utf8) {
  LocalRef stringClass(env, env->FindClass("java/lang/String"));
  if (!stringClass) return nullptr;
  auto cls = static_cast<jclass>(stringClass.get());
  jmethodID ctor = env->GetMethodID(cls, "<init>", "([BLjava/lang/String;)V");
  if (!ctor) return nullptr;
  LocalRef bytes(env, env->NewByteArray(static_cast<jsize>(utf8.size())));
  if (!bytes) return nullptr;
  env->SetByteArrayRegion(static_cast<jbyteArray>(bytes.get()), 0, static_cast<jsize>(utf8.size()),
                          reinterpret_cast<const jbyte*>(utf8.data()));
  LocalRef charset(env, env->NewStringUTF("UTF-8"));  // plain ASCII: safe for NewStringUTF
  jobject s = env->NewObject(cls, ctor, bytes.get(), charset.get());
  clearPendingException(env);
  return s;
}

struct Lookup {
  jclass cls = nullptr;
  jmethodID method = nullptr;
};

Lookup find(JNIEnv* env, std::string_view classPath, std::string_view method, std::string_view signature) {
  if (!env) return {};
  std::string path(classPath), name(method), sig(signature);
  jclass cls = env->FindClass(path.c_str());
  if (!cls) {
    clearPendingException(env);
    return {};
  }
  jmethodID id = env->GetStaticMethodID(cls, name.c_str(), sig.c_str());
  if (!id) {
    clearPendingException(env);
    env->DeleteLocalRef(cls);
    return {};
  }
  return {cls, id};
}

// Every host method takes at most one string.
std::vector<jvalue> arguments(JNIEnv* env, const std::vector<std::string>& args, std::vector<jobject>& locals) {
  std::vector<jvalue> values;
  for (const auto& a : args) {
    jvalue v{};
    v.l = newJavaString(env, a);
    locals.push_back(v.l);
    values.push_back(v);
  }
  return values;
}

}  // namespace

JNIEnv* JniHost::env() const {
  JNIEnv* env = nullptr;
  if (!vm_) return nullptr;
  if (vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK) return env;
#ifdef __ANDROID__
  // The NDK's header takes JNIEnv**; the JDK's (used to check this file on the desktop) void**.
  if (vm_->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
#else
  if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
#endif
  return env;
}

bool JniHost::hasStaticMethod(std::string_view classPath, std::string_view method,
                              std::string_view signature) const {
  JNIEnv* e = env();
  Lookup l = find(e, classPath, method, signature);
  if (!l.cls) return false;
  e->DeleteLocalRef(l.cls);
  return true;
}

void JniHost::callVoid(std::string_view classPath, std::string_view method, std::string_view signature,
                       const std::vector<std::string>& stringArgs) {
  JNIEnv* e = env();
  Lookup l = find(e, classPath, method, signature);
  if (!l.cls) return;
  std::vector<jobject> locals;
  std::vector<jvalue> values = arguments(e, stringArgs, locals);
  e->CallStaticVoidMethodA(l.cls, l.method, values.data());
  clearPendingException(e);
  for (jobject o : locals)
    if (o) e->DeleteLocalRef(o);
  e->DeleteLocalRef(l.cls);
}

bool JniHost::callBool(std::string_view classPath, std::string_view method, std::string_view signature,
                       const std::vector<std::string>& stringArgs) {
  JNIEnv* e = env();
  Lookup l = find(e, classPath, method, signature);
  if (!l.cls) return false;
  std::vector<jobject> locals;
  std::vector<jvalue> values = arguments(e, stringArgs, locals);
  jboolean result = e->CallStaticBooleanMethodA(l.cls, l.method, values.data());
  clearPendingException(e);
  for (jobject o : locals)
    if (o) e->DeleteLocalRef(o);
  e->DeleteLocalRef(l.cls);
  return result == JNI_TRUE;
}

}  // namespace vel
