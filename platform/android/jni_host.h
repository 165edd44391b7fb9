#pragma once
// The Android host: static methods of the host activity reached through JNI. Built only for
// Android; the lookup-and-skip logic around it is the bridge's, tested on the desktop.
#include <jni.h>

#include "engine/host/host.h"

namespace vel {

class JniHost : public Host {
 public:
  // `vm` is the process's Java VM; calls attach the main thread once and reuse its env.
  explicit JniHost(JavaVM* vm) : vm_(vm) {}

  bool hasStaticMethod(std::string_view classPath, std::string_view method,
                       std::string_view signature) const override;
  void callVoid(std::string_view classPath, std::string_view method, std::string_view signature,
                const std::vector<std::string>& stringArgs) override;
  bool callBool(std::string_view classPath, std::string_view method, std::string_view signature,
                const std::vector<std::string>& stringArgs) override;

 private:
  JNIEnv* env() const;
  JavaVM* vm_;
};

}  // namespace vel
