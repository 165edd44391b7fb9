/*
 * Checks how named calls with JNI-style signatures travel through the static HostBridge to a
 * recording host. A call is looked up by class, method and signature, checked against its own
 * arguments, and passed on if the host offers the method. Two records are compared: the host's
 * list holds the calls that reached it, while the observer's list also holds those that were not
 * found. Host and observer are global to the bridge, so the fixture installs them before each test
 * and removes them afterwards.
 */
#include "engine/host/host_bridge.h"

#include <gtest/gtest.h>

#include "engine/host/host_methods.h"
#include "engine/host/recording_host.h"
#include "tests/engine/base/test_support.h"

namespace vel {
namespace {

constexpr const char* kClass = "com.velmira.kids/AppActivity";
// In JNI notation: takes one String and returns void.
constexpr const char* kStr = "(Ljava/lang/String;)V";

// One call as the observer saw it; the defaulted comparison lets whole lists be checked at once,
// order included.
struct Attempt {
  std::string method;
  std::vector<std::string> args;
  bool found;
  bool operator==(const Attempt&) const = default;
};

class HostBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto h = std::make_unique<RecordingHost>();
    // The bridge takes ownership, so this plain pointer is kept for the tests to configure and
    // query the host. It must not be used after the host is replaced.
    host = h.get();
    HostBridge::setHost(std::move(h));
    // Captures the fixture, so TearDown has to clear it before the fixture is destroyed.
    HostBridge::setObserver([this](std::string_view m, const std::vector<std::string>& a, bool f) {
      attempts.push_back({std::string(m), a, f});
    });
  }
  void TearDown() override {
    HostBridge::setHost(nullptr);
    HostBridge::setObserver({});
  }

  RecordingHost* host = nullptr;
  std::vector<Attempt> attempts;
};

TEST_F(HostBridgeTest, WithoutAHostNothingIsFound) {
  HostBridge::setHost(nullptr);
  EXPECT_FALSE(HostBridge::callVoid(kClass, "showInterstitial", "()V"));
  // An empty optional means there was no answer, which a plain false could not be told apart from
  // a refusal.
  EXPECT_EQ(HostBridge::callBool(kClass, "isPermissionGiven", "()Z"), std::nullopt);
  EXPECT_EQ(attempts, (std::vector<Attempt>{{"showInterstitial", {}, false}, {"isPermissionGiven", {}, false}}));
}

TEST_F(HostBridgeTest, MissingMethodIsSkippedButStillReported) {
  // Offers a single method, so the middle call is missing from the host's list but keeps its place
  // in the observer's.
  host->setMethods({"storeScreenName"});
  EXPECT_TRUE(HostBridge::callVoid(kClass, "storeScreenName", kStr, {"MemoryGame"}));
  EXPECT_FALSE(HostBridge::callVoid(kClass, "requestReview", "()V"));
  EXPECT_TRUE(HostBridge::callVoid(kClass, "storeScreenName", kStr, {"MainScreen"}));

  EXPECT_EQ(host->calls(), (std::vector<RecordingHost::Call>{{kClass, "storeScreenName", {"MemoryGame"}},
                                                             {kClass, "storeScreenName", {"MainScreen"}}}));
  EXPECT_EQ(attempts, (std::vector<Attempt>{{"storeScreenName", {"MemoryGame"}, true},
                                            {"requestReview", {}, false},
                                            {"storeScreenName", {"MainScreen"}, true}}));
}

TEST_F(HostBridgeTest, LookupNeedsTheActivityClassAndTheExactSignature) {
  struct Case {
    const char* why;
    std::string classPath, method, signature;
    std::vector<std::string> args;
    bool found;
  };
  // The package part may be anything but empty, while class name, method name and signature must
  // match exactly, including case.
  const Case cases[] = {
      {"known method", kClass, "sendLevelCompleteStatus", kStr, {"btnBack"}, true},
      {"any package", "org.example/AppActivity", "requestReview", "()V", {}, true},
      {"package key unset", "/AppActivity", "requestReview", "()V", {}, false},
      {"other class", "com.velmira.kids/Other", "requestReview", "()V", {}, false},
      {"unknown method", kClass, "vibrate", "()V", {}, false},
      {"wrong signature", kClass, "storeScreenName", "(Ljava/lang/String;Ljava/lang/String;)V", {"a", "b"}, false},
      {"name case matters", kClass, "storescreenname", kStr, {"a"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    attempts.clear();
    EXPECT_EQ(HostBridge::callVoid(c.classPath, c.method, c.signature, c.args), c.found);
    // Stops here if nothing was reported, since the next line reads the first element.
    ASSERT_EQ(attempts.size(), 1u);
    EXPECT_EQ(attempts[0].found, c.found);
  }
}

TEST_F(HostBridgeTest, CallNotMatchingItsOwnSignatureIsNeverMade) {
  // Three calls are refused below but two warnings are expected: the repeated storeScreenName
  // mismatch is logged once.
  test::LogRecorder logs;
  // Would crash a JNI call: one string promised, none given; or a void method called for a bool.
  EXPECT_FALSE(HostBridge::callVoid(kClass, "storeScreenName", kStr));
  EXPECT_FALSE(HostBridge::callVoid(kClass, "storeScreenName", kStr));
  EXPECT_EQ(HostBridge::callBool(kClass, "requestReview", "()V"), std::nullopt);
  EXPECT_TRUE(host->calls().empty());
  EXPECT_EQ(logs.warnings.size(), 2u) << "one per method";
}

TEST_F(HostBridgeTest, MethodSetsSwitchAtOnce) {
  // Tries each method of the table with arguments that fit its signature, because a mismatch would
  // be refused whatever the host offers. Returns the names that reached the host, in table order.
  auto called = [&] {
    host->clearCalls();
    for (const auto& m : host::kMethods) {
      if (m.signature == "()Z") HostBridge::callBool(kClass, m.name, m.signature);
      else if (m.signature == "()V") HostBridge::callVoid(kClass, m.name, m.signature);
      else HostBridge::callVoid(kClass, m.name, m.signature, {"x"});
    }
    return host->calledMethods();
  };
  std::vector<std::string> all;
  for (const auto& m : host::kMethods) all.emplace_back(m.name);
  EXPECT_EQ(called(), all);  // every method by default
  host->setNoMethods();
  EXPECT_TRUE(called().empty());
  // The name that isn't in the table is never called, so it adds nothing to the result.
  host->setMethods({"PlayTextToSpeech", "StopTextToSpeech", "notAMethod"});
  EXPECT_EQ(called(), (std::vector<std::string>{"PlayTextToSpeech", "StopTextToSpeech"}));
  // An empty list means no methods, not a return to the default of every method.
  host->setMethods({});
  EXPECT_TRUE(called().empty());
  host->setAllMethods();
  EXPECT_EQ(called(), all);
}

TEST_F(HostBridgeTest, PermissionAnswerIsWhatTheTestSays) {
  EXPECT_EQ(HostBridge::callBool(kClass, "isPermissionGiven", "()Z"), true);
  host->setPermissionGiven(false);
  EXPECT_EQ(HostBridge::callBool(kClass, "isPermissionGiven", "()Z"), false);
  host->setPermissionGiven(true);
  EXPECT_EQ(HostBridge::callBool(kClass, "isPermissionGiven", "()Z"), true);
  // With the method withdrawn there is no answer at all, even though the permission flag is still
  // true.
  host->setMethods({"RequestPermission"});
  EXPECT_EQ(HostBridge::callBool(kClass, "isPermissionGiven", "()Z"), std::nullopt);
}

TEST_F(HostBridgeTest, InvalidUtf8ReachesTheHostReplaced) {
  // The byte E9 opens a longer UTF-8 sequence but a space follows, so that byte alone becomes
  // U+FFFD. The valid four-byte character after it stays as it is.
  HostBridge::callVoid(kClass, "PlayTextToSpeech", kStr, {"caf\xE9 \xF0\x9F\x98\x80"});
  const std::string expected = "caf\xEF\xBF\xBD \xF0\x9F\x98\x80";
  ASSERT_EQ(host->calls().size(), 1u);
  EXPECT_EQ(host->calls()[0].args, std::vector<std::string>{expected});
  // The observer gets the repaired text too, so both records agree.
  EXPECT_EQ(attempts[0].args, std::vector<std::string>{expected});
}

}  // namespace
}  // namespace vel
