#pragma once
// The process's Java VM, kept when the Java side loads this library (JNI_OnLoad).
#include <jni.h>

namespace vel::jni {

// Null until the library has been loaded by a Java VM.
JavaVM* keptJavaVM();

}  // namespace vel::jni

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
