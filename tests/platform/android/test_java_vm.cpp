#include "tests/platform/android/test_java_vm.h"

#include <dlfcn.h>
#include <jvmti.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/android/jni_strings.h"

namespace jnitest {
namespace {

std::mutex gOutputMutex;
std::string gOutput;

jint JNICALL captureOutput(FILE*, const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0) return n;
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<size_t>(n));
  std::fputs(text.c_str(), stderr);  // also shown in the test's output
  std::lock_guard lock(gOutputMutex);
  gOutput += text;
  return n;
}

struct Vm {
  JavaVM* vm = nullptr;
  std::string error;
};

std::string libjvmPath() {
  if (const char* p = std::getenv("VELMIRA_LIBJVM"); p && *p) return p;
  return VELMIRA_LIBJVM;
}

Vm start() {
  Vm out;
  const std::string path = libjvmPath();
  void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (!lib) {
    out.error = "no Java VM: cannot load the JDK's libjvm (" + path + "): " + dlerror() +
                ". Install openjdk-17-jdk-headless (scripts/deps.txt), or point VELMIRA_LIBJVM at a libjvm.so.";
    return out;
  }
  using CreateFn = jint (*)(JavaVM**, void**, void*);
  auto create = reinterpret_cast<CreateFn>(dlsym(lib, "JNI_CreateJavaVM"));
  if (!create) {
    out.error = "no Java VM: " + path + " has no JNI_CreateJavaVM";
    return out;
  }
  std::string classPath = std::string("-Djava.class.path=") + VELMIRA_JNI_TEST_CLASSES;
  // A small heap, so a string too big for the VM can be made on purpose; one GC thread, as many
  // test processes run at once.
  std::vector<std::string> options = {"-Xcheck:jni", classPath, "-Xmx32m", "-XX:+UseSerialGC", "-Xrs"};
#if defined(VELMIRA_JNI_TEST_LIBRARY_PATH)
  // Where System.loadLibrary finds the desktop build of libmain.so.
  options.push_back(std::string("-Djava.library.path=") + VELMIRA_JNI_TEST_LIBRARY_PATH);
#endif
  options.push_back("vfprintf");
  std::vector<JavaVMOption> vmOptions(options.size());
  for (size_t i = 0; i < options.size(); ++i) {
    vmOptions[i].optionString = options[i].data();
    vmOptions[i].extraInfo = nullptr;
  }
  vmOptions.back().extraInfo = reinterpret_cast<void*>(&captureOutput);
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = static_cast<jint>(options.size());
  args.options = vmOptions.data();
  args.ignoreUnrecognized = JNI_FALSE;
  JNIEnv* env = nullptr;
  const jint rc = create(&out.vm, reinterpret_cast<void**>(&env), &args);
  if (rc != JNI_OK) {
    out.vm = nullptr;
    out.error = "no Java VM: JNI_CreateJavaVM from " + path + " failed with " + std::to_string(rc);
  }
  return out;
}

jclass recorderClass(JNIEnv* e) { return e->FindClass("com/velmira/hosttest/Recorder"); }

// Calls a static method of the recorder inside its own local frame.
template <typename Fn>
void withRecorder(Fn&& fn) {
  JNIEnv* e = env();
  e->PushLocalFrame(16);
  jclass cls = recorderClass(e);
  if (cls) fn(e, cls);
  if (e->ExceptionCheck()) {
    e->ExceptionDescribe();
    e->ExceptionClear();
  }
  e->PopLocalFrame(nullptr);
}

// A recorder getter's answer for call `i`; the exception check is what -Xcheck:jni asks for.
jstring recordedText(JNIEnv* e, jclass cls, jmethodID getter, jint i) {
  auto text = static_cast<jstring>(e->CallStaticObjectMethod(cls, getter, i));
  return e->ExceptionCheck() ? nullptr : text;
}

int gLocals = 0;
int gGlobals = 0;

jint JNICALL countRoot(jvmtiHeapReferenceKind kind, const jvmtiHeapReferenceInfo*, jlong, jlong, jlong, jlong*,
                       jlong*, jint, void*) {
  if (kind == JVMTI_HEAP_REFERENCE_JNI_LOCAL) ++gLocals;
  if (kind == JVMTI_HEAP_REFERENCE_JNI_GLOBAL) ++gGlobals;
  return 0;  // roots only: nothing below them is visited
}

}  // namespace

JavaVM* javaVm(std::string& error) {
  static const Vm vm = start();
  error = vm.error;
  return vm.vm;
}

JNIEnv* env() {
  std::string error;
  JavaVM* vm = javaVm(error);
  JNIEnv* e = nullptr;
  if (vm) vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6);
  return e;
}

std::string takeVmOutput() {
  std::lock_guard lock(gOutputMutex);
  return std::exchange(gOutput, {});
}

ReferenceCounts countReferences() {
  std::string error;
  JavaVM* vm = javaVm(error);
  static jvmtiEnv* ti = [vm] {
    jvmtiEnv* t = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&t), JVMTI_VERSION_1_2) != JNI_OK) return static_cast<jvmtiEnv*>(nullptr);
    jvmtiCapabilities caps{};
    caps.can_tag_objects = 1;
    t->AddCapabilities(&caps);
    return t;
  }();
  if (!ti) return {-1, -1};
  jvmtiHeapCallbacks callbacks{};
  callbacks.heap_reference_callback = &countRoot;
  gLocals = gGlobals = 0;
  ti->FollowReferences(0, nullptr, nullptr, &callbacks, nullptr);
  return {gLocals, gGlobals};
}

std::u16string javaText(JNIEnv* e, jstring s) {
  if (!s) return {};
  const jsize n = e->GetStringLength(s);
  std::u16string text(static_cast<size_t>(n), u'\0');
  e->GetStringRegion(s, 0, n, reinterpret_cast<jchar*>(text.data()));
  return text;
}

void resetRecorder() {
  withRecorder([](JNIEnv* e, jclass cls) { e->CallStaticVoidMethod(cls, e->GetStaticMethodID(cls, "reset", "()V")); });
}

void setPermissionGiven(bool given) {
  withRecorder([given](JNIEnv* e, jclass cls) {
    e->CallStaticVoidMethod(cls, e->GetStaticMethodID(cls, "setPermissionGiven", "(Z)V"),
                            given ? JNI_TRUE : JNI_FALSE);
  });
}

void throwFrom(const std::string& method) {
  withRecorder([&method](JNIEnv* e, jclass cls) {
    e->CallStaticVoidMethod(cls, e->GetStaticMethodID(cls, "throwFrom", "(Ljava/lang/String;)V"),
                            e->NewStringUTF(method.c_str()));
  });
}

int recordedCount() {
  int n = 0;
  withRecorder([&n](JNIEnv* e, jclass cls) { n = e->CallStaticIntMethod(cls, e->GetStaticMethodID(cls, "count", "()I")); });
  return n;
}

std::vector<RecordedCall> recordedCalls() {
  std::vector<RecordedCall> calls;
  withRecorder([&calls](JNIEnv* e, jclass cls) {
    const jint n = e->CallStaticIntMethod(cls, e->GetStaticMethodID(cls, "count", "()I"));
    if (e->ExceptionCheck()) return;
    jmethodID method = e->GetStaticMethodID(cls, "method", "(I)Ljava/lang/String;");
    jmethodID argument = e->GetStaticMethodID(cls, "argument", "(I)Ljava/lang/String;");
    jmethodID thread = e->GetStaticMethodID(cls, "thread", "(I)Ljava/lang/String;");
    for (jint i = 0; i < n; ++i) {
      e->PushLocalFrame(8);
      RecordedCall call;
      call.method = vel::jni::utf8FromUtf16(javaText(e, recordedText(e, cls, method, i)));
      if (jstring arg = recordedText(e, cls, argument, i)) {
        call.hasArgument = true;
        call.argument = javaText(e, arg);
      }
      call.thread = vel::jni::utf8FromUtf16(javaText(e, recordedText(e, cls, thread, i)));
      calls.push_back(std::move(call));
      e->PopLocalFrame(nullptr);
    }
  });
  return calls;
}

jobject newTestActivity(const char* packageName) {
  JNIEnv* e = env();
  e->PushLocalFrame(8);
  jclass cls = e->FindClass("com/velmira/hosttest/TestActivity");
  jmethodID ctor = e->GetMethodID(cls, "<init>", "(Ljava/lang/String;)V");
  jstring name = packageName ? e->NewStringUTF(packageName) : nullptr;
  jobject activity = e->NewObject(cls, ctor, name);
  if (e->ExceptionCheck()) activity = nullptr;
  return e->PopLocalFrame(activity);
}

}  // namespace jnitest
