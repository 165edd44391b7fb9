#include "app/host_calls.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/host/host_methods.h"
#include "tests/app/app_fixture.h"

namespace apptest {
namespace {

using Call = vel::RecordingHost::Call;

struct Operation {
  const char* what;
  std::function<void()> run;
  Call expected;
};

std::vector<Operation> everyOperation() {
  return {
      {"ShowInterstitial", [] { ShowInterstitial(); }, {kClassPath, "showInterstitial", {}}},
      {"sendScreenName", [] { sendScreenName("MainScreen"); }, {kClassPath, "storeScreenName", {"MainScreen"}}},
      {"sendLevelCompleteStatus", [] { sendLevelCompleteStatus("btnBack"); },
       {kClassPath, "sendLevelCompleteStatus", {"btnBack"}}},
      {"requestReview", [] { requestReview(); }, {kClassPath, "requestReview", {}}},
      {"requestPermission", [] { requestPermission(); }, {kClassPath, "RequestPermission", {}}},
      {"isPermissionAccepted", [] { isPermissionAccepted(); }, {kClassPath, "isPermissionGiven", {}}},
      {"saveImageToGallery", [] { saveImageToGallery("/data/files/Velmira.png"); },
       {kClassPath, "SaveImageToGallery", {"//data/files/Velmira.png"}}},
      {"openShareSheet", [] { openShareSheet(); }, {kClassPath, "Open_Share_Sheet", {}}},
      {"playTextToSpeech", [] { playTextToSpeech("Tap the pet"); }, {kClassPath, "PlayTextToSpeech", {"Tap the pet"}}},
      {"stopTextToSpeech", [] { stopTextToSpeech(); }, {kClassPath, "StopTextToSpeech", {}}},
  };
}

class HostCallsTest : public AppFixture {
 protected:
  struct Attempt {
    std::string method;
    bool found;
  };
  void SetUp() override {
    AppFixture::SetUp();
    vel::HostBridge::setObserver([this](std::string_view m, const std::vector<std::string>&, bool found) {
      attempts.push_back({std::string(m), found});
    });
  }
  std::vector<Attempt> attempts;
};

TEST(HostMethods, EveryConstantIsAMethodTheHostKnows) {
  std::set<std::string_view> names;
  for (const HostMethod& m : kAllHostMethods) {
    EXPECT_EQ(vel::host::signatureOf(m.name), m.signature) << m.name;
    names.insert(m.name);
  }
  EXPECT_EQ(names.size(), vel::host::kMethods.size());
}

TEST_F(HostCallsTest, ClassPathComesFromThePackageKey) {
  store().setString("PackageNameEngora", kPackage);
  loadHostClassPath();
  EXPECT_EQ(AndroidJniPackage, kClassPath);
}

TEST_F(HostCallsTest, EachOperationCallsItsMethodWithItsArguments) {
  store().setString("PackageNameEngora", kPackage);
  loadHostClassPath();
  for (const Operation& op : everyOperation()) {
    SCOPED_TRACE(op.what);
    host->clearCalls();
    op.run();
    EXPECT_EQ(host->calls(), std::vector<Call>{op.expected});
  }
  host->setPermissionGiven(true);
  EXPECT_TRUE(isPermissionAccepted());
  host->setPermissionGiven(false);
  EXPECT_FALSE(isPermissionAccepted());
}

TEST_F(HostCallsTest, WithoutThePackageKeyEveryCallIsSkipped) {
  loadHostClassPath();
  EXPECT_EQ(AndroidJniPackage, "/AppActivity");
  for (const Operation& op : everyOperation()) op.run();
  EXPECT_FALSE(isPermissionAccepted());

  EXPECT_TRUE(host->calls().empty());
  ASSERT_EQ(attempts.size(), everyOperation().size() + 1);
  for (const Attempt& a : attempts) EXPECT_FALSE(a.found) << a.method;
  EXPECT_EQ(store().getString("CLASSNAME"), "MainScreen");  // the store side still happens
}

// Checks, when the host hears the name, that the key is already on disk.
class DiskReadingHost : public vel::RecordingHost {
 public:
  explicit DiskReadingHost(std::string path) : path_(std::move(path)) {}
  void callVoid(std::string_view classPath, std::string_view method, std::string_view signature,
                const std::vector<std::string>& args) override {
    seenOnDisk.push_back(vel::KeyValueStore(path_).getString("CLASSNAME"));
    RecordingHost::callVoid(classPath, method, signature, args);
  }
  std::vector<std::string> seenOnDisk;

 private:
  std::string path_;
};

TEST_F(HostCallsTest, ScreenNameIsStoredAndFlushedBeforeTheHostHearsIt) {
  auto h = std::make_unique<DiskReadingHost>(storePath());
  DiskReadingHost& disk = *h;
  vel::HostBridge::setHost(std::move(h));
  AndroidJniPackage = kClassPath;
  std::vector<std::string> log;
  store().setWriteObserver([&](std::string_view key, const vel::KeyValueStore::Value& v) {
    log.push_back("store " + std::string(key) + "=" + std::get<std::string>(v));
  });
  vel::HostBridge::setObserver([&](std::string_view m, const std::vector<std::string>& args, bool) {
    log.push_back("host " + std::string(m) + " " + args.at(0));
  });

  sendScreenName("LevelScreen");
  sendScreenName("MemoryGame");

  EXPECT_EQ(log, (std::vector<std::string>{"store CLASSNAME=LevelScreen", "host storeScreenName LevelScreen",
                                           "store CLASSNAME=MemoryGame", "host storeScreenName MemoryGame"}));
  EXPECT_EQ(disk.seenOnDisk, (std::vector<std::string>{"LevelScreen", "MemoryGame"}));
}

TEST_F(HostCallsTest, BackTouchValueFollowsTheExitPopUp) {
  EXPECT_FALSE(getBackTouchValue());
  isExitShow = true;
  EXPECT_TRUE(getBackTouchValue());
}

}  // namespace
}  // namespace apptest
