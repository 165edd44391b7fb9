#pragma once
// The Android entry's host set up against the test VM: a fresh store with the package name of
// a test activity ("com.velmira.kids"), the JNI host installed, the class path loaded. After
// each test no exception may be pending and -Xcheck:jni must have said nothing.
#include <gtest/gtest.h>

#include "app/globals.h"
#include "app/host_calls.h"
#include "engine/base/files.h"
#include "engine/base/store.h"
#include "engine/host/host_bridge.h"
#include "platform/android/android_start.h"
#include "platform/android/java_vm.h"
#include "tests/engine/base/test_support.h"
#include "tests/platform/android/test_java_vm.h"

namespace jnitest {

inline constexpr const char* kPackage = "com.velmira.kids";
inline constexpr const char* kClassPath = "com.velmira.kids/AppActivity";
inline constexpr const char* kPartialClassPath = "com.velmira.partial/AppActivity";

class JniHostFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    vm = javaVm(error);
    ASSERT_NE(vm, nullptr) << error;
    env = jnitest::env();
    ASSERT_NE(env, nullptr);
    // What the VM does when the Java side loads the library.
    ASSERT_EQ(JNI_OnLoad(vm, nullptr), JNI_VERSION_1_6);
    ASSERT_EQ(vel::jni::keptJavaVM(), vm);

    resetGlobals();
    vel::Files::instance().setWritablePath(dir.path() + "/");
    store().reopen(dir.file("store.json"));
    resetRecorder();
    if (installHost) {
      jobject activity = newTestActivity(kPackage);
      ASSERT_TRUE(vel::installAndroidHost(vel::jni::keptJavaVM(), activity));
      env->DeleteLocalRef(activity);
      loadHostClassPath();
    }
    takeVmOutput();
  }

  void TearDown() override {
    vel::HostBridge::setHost(nullptr);
    if (!env) return;  // no VM: SetUp has said why
    EXPECT_FALSE(env->ExceptionCheck());
    resetRecorder();
    EXPECT_EQ(takeVmOutput(), "") << "the VM complained";
    resetGlobals();
  }

  static vel::KeyValueStore& store() { return vel::KeyValueStore::instance(); }

  bool installHost = true;
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  vel::test::TempDir dir;
};

}  // namespace jnitest
