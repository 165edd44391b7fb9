#pragma once
// One Java VM per test process, started in-process from the JDK's libjvm with -Xcheck:jni and
// the test host classes on its class path.
#include <jni.h>

#include <string>
#include <string_view>
#include <vector>

namespace jnitest {

// The VM, started on first use from the calling thread (which it keeps attached). Null, with
// the reason in `error`, when the JDK's libjvm cannot be loaded or the VM does not start.
JavaVM* javaVm(std::string& error);
// The calling thread's env (the thread must be attached).
JNIEnv* env();

// What the VM has printed since the last call: its -Xcheck:jni complaints land here.
std::string takeVmOutput();

// JNI references the VM holds as roots, counted through JVMTI.
struct ReferenceCounts {
  int locals = 0;
  int globals = 0;
  bool operator==(const ReferenceCounts&) const = default;
};
ReferenceCounts countReferences();

// The text of a Java string as the VM holds it.
std::u16string javaText(JNIEnv* env, jstring s);

// The test host's recorder (com.velmira.hosttest.Recorder).
struct RecordedCall {
  std::string method;
  bool hasArgument = false;
  std::u16string argument;
  std::string thread;
};
void resetRecorder();
void setPermissionGiven(bool given);
void throwFrom(const std::string& method);
int recordedCount();
std::vector<RecordedCall> recordedCalls();

// A new com.velmira.hosttest.TestActivity telling `packageName` (null: it throws when asked).
jobject newTestActivity(const char* packageName);

}  // namespace jnitest
