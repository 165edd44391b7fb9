#pragma once
// What only a phone has, for the desktop build of the Android entry: SDL's three Android calls
// and the NDK's asset manager, here over folders of plain files. The tests load the entry next to
// this library; an APK's library links SDL's and the NDK's instead.
#include <jni.h>

#include <string>

namespace standin {

// What SDL_AndroidGetJNIEnv and SDL_AndroidGetActivity answer from: the VM, and the activity
// (a global reference the caller keeps; null for none).
void setJavaVm(JavaVM* vm);
void setActivity(jobject activity);
// What SDL_AndroidGetInternalStoragePath answers; empty: it fails, as SDL does without storage.
void setInternalStoragePath(const std::string& path);

}  // namespace standin
