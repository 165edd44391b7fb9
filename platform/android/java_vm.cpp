#include "platform/android/java_vm.h"

#include <atomic>

namespace vel::jni {
namespace {

// Written on the loading Java thread, read later on the game's thread.
std::atomic<JavaVM*> gVm{nullptr};

}  // namespace

JavaVM* keptJavaVM() { return gVm.load(); }

}  // namespace vel::jni

// Lives in the same object file as keptJavaVM(), so linking the entry point pulls it in.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  vel::jni::gVm.store(vm);
  return JNI_VERSION_1_6;
}
