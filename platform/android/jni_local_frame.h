#pragma once
// A JNI local frame for the length of a scope: every local reference made inside it is
// released when it closes, on every path out, so long sessions never fill the local table.
#include <jni.h>

namespace vel::jni {

class LocalFrame {
 public:
  // `capacity`: the local references the scope makes at most.
  LocalFrame(JNIEnv* env, jint capacity) : env_(env) {
    pushed_ = env_->PushLocalFrame(capacity) == JNI_OK;
    if (!pushed_) env_->ExceptionClear();  // out of memory: the scope must not go on
  }
  ~LocalFrame() {
    if (pushed_) env_->PopLocalFrame(nullptr);
  }
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;

  explicit operator bool() const { return pushed_; }

 private:
  JNIEnv* env_;
  bool pushed_ = false;
};

}  // namespace vel::jni
