#include "platform/android/android_start.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "engine/audio/audio_engine.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "tests/platform/android/jni_host_fixture.h"

namespace jnitest {
namespace {

class AndroidStartTest : public JniHostFixture {
 protected:
  void SetUp() override {
    installHost = false;
    JniHostFixture::SetUp();
    vel::HostBridge::setHost(nullptr);
    vel::Director::resetInstance();
    vel::AudioEngine::resetInstance();
    vel::AudioEngine::instance().init(true);
    vel::Director::instance().setWindowSize({1080, 2340});
  }
  void TearDown() override {
    setFirstSceneFactory({});
    vel::Director::resetInstance();
    vel::AudioEngine::resetInstance();
    vel::Files::instance().setSearchPaths({});
    JniHostFixture::TearDown();
  }

  // Installs the host for `activity` as the entry point does, then launches the game, whose
  // first scene reports itself.
  void launch(jobject activity) {
    vel::Director::resetInstance();
    vel::Director::instance().setWindowSize({1080, 2340});
    EXPECT_TRUE(vel::installAndroidHost(vel::jni::keptJavaVM(), activity));
    setFirstSceneFactory([] {
      sendScreenName("LoadingCheck");
      return vel::Scene::create();
    });
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
  }
};

TEST_F(AndroidStartTest, TheHostIsInPlaceBeforeTheFirstScene) {
  jobject activity = newTestActivity("com.velmira.kids");
  launch(activity);
  env->DeleteLocalRef(activity);

  EXPECT_EQ(store().getString("PackageNameEngora"), "com.velmira.kids");
  EXPECT_EQ(vel::KeyValueStore(store().path()).getString("PackageNameEngora"), "com.velmira.kids");  // flushed
  EXPECT_EQ(AndroidJniPackage, "com.velmira.kids/AppActivity");
  const std::vector<RecordedCall> calls = recordedCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].method, "storeScreenName");
  EXPECT_EQ(calls[0].argument, u"LoadingCheck");
}

TEST_F(AndroidStartTest, AnActivityWithoutAPackageNameLeavesTheStoredOne) {
  store().setString("PackageNameEngora", "com.velmira.partial");
  jobject silent = newTestActivity(nullptr);  // getPackageName throws
  for (jobject activity : {silent, static_cast<jobject>(nullptr)}) {
    resetRecorder();
    launch(activity);
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(AndroidJniPackage, "com.velmira.partial/AppActivity");
    EXPECT_EQ(recordedCount(), 1);  // that class has storeScreenName too
  }
  env->DeleteLocalRef(silent);
}

TEST_F(AndroidStartTest, WithoutAJavaVmTheGameRunsWithEveryHostCallSkipped) {
  EXPECT_FALSE(vel::installAndroidHost(nullptr, nullptr));
  EXPECT_EQ(vel::HostBridge::host(), nullptr);
  setFirstSceneFactory([] {
    sendScreenName("MainScreen");
    return vel::Scene::create();
  });
  AppDelegate app;
  EXPECT_TRUE(app.applicationDidFinishLaunching());
  EXPECT_EQ(recordedCount(), 0);
}

}  // namespace
}  // namespace jnitest
