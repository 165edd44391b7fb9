#pragma once
// The Android host: static methods of the host activity class, reached through JNI.
// Needs only jni.h, so the same code runs against a desktop JDK in the tests.
#include <jni.h>

#include <memory>
#include <thread>

#include "engine/host/host.h"

namespace vel {

class JniHost : public Host {
 public:
  // Made on the game's main thread, the only thread it will call from. Takes that thread's
  // env from `vm`, attaching the thread once if the VM does not know it (and detaching it when
  // the host goes). Null without a VM or when the thread cannot be attached.
  static std::unique_ptr<JniHost> create(JavaVM* vm);
  ~JniHost() override;
  JniHost(const JniHost&) = delete;
  JniHost& operator=(const JniHost&) = delete;

  // Every call: class path made FindClass-ready (a malformed one is skipped before the VM sees
  // it), lookup, Java strings from the UTF-8 arguments, the call, and all local references
  // released. A missing class or method, a string the VM cannot make, and an exception thrown
  // by the host all end with no exception pending; the call is then skipped (false for
  // callBool). A call from any other thread is refused, with one warning.
  bool hasStaticMethod(std::string_view classPath, std::string_view method,
                       std::string_view signature) const override;
  void callVoid(std::string_view classPath, std::string_view method, std::string_view signature,
                const std::vector<std::string>& stringArgs) override;
  bool callBool(std::string_view classPath, std::string_view method, std::string_view signature,
                const std::vector<std::string>& stringArgs) override;

 private:
  enum class Call { LookUpOnly, Void, Bool };

  JniHost(JavaVM* vm, JNIEnv* env, bool attached);
  JNIEnv* mainThreadEnv(std::string_view method) const;
  // True when the method was found (and, unless LookUpOnly, called); `answer` gets a Bool call's result.
  bool run(Call call, std::string_view classPath, std::string_view method, std::string_view signature,
           const std::vector<std::string>& stringArgs, bool* answer) const;

  JavaVM* vm_;
  JNIEnv* env_;
  bool attached_;
  std::thread::id mainThread_;
};

}  // namespace vel
