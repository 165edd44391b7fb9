// SDL's Android calls over what the test set: SDL keeps the VM and the activity from its Java side.
#include <SDL.h>

#include <mutex>
#include <string>

#include "tests/platform/android/standin/android_standin.h"

namespace {

std::mutex gMutex;
JavaVM* gVm = nullptr;
jobject gActivity = nullptr;
std::string gInternalPath;

JNIEnv* currentEnv() {
  std::lock_guard lock(gMutex);
  JNIEnv* env = nullptr;
  if (!gVm || gVm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return nullptr;
  return env;
}

}  // namespace

namespace standin {

void setJavaVm(JavaVM* vm) {
  std::lock_guard lock(gMutex);
  gVm = vm;
}

void setActivity(jobject activity) {
  std::lock_guard lock(gMutex);
  gActivity = activity;
}

void setInternalStoragePath(const std::string& path) {
  std::lock_guard lock(gMutex);
  gInternalPath = path;
}

}  // namespace standin

extern "C" {

// The calling thread's env; like SDL's, only for a thread the VM knows.
JNIEXPORT void* SDL_AndroidGetJNIEnv(void) { return currentEnv(); }

// A new local reference, which the caller deletes (as with SDL's).
JNIEXPORT void* SDL_AndroidGetActivity(void) {
  JNIEnv* env = currentEnv();
  std::lock_guard lock(gMutex);
  return env && gActivity ? env->NewLocalRef(gActivity) : nullptr;
}

JNIEXPORT const char* SDL_AndroidGetInternalStoragePath(void) {
  static std::string answer;
  std::lock_guard lock(gMutex);
  if (gInternalPath.empty()) {
    SDL_SetError("no internal storage");
    return nullptr;
  }
  answer = gInternalPath;
  return answer.c_str();
}

}  // extern "C"
