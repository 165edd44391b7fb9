#include "platform/android/jni_host.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/host/host_methods.h"
#include "tests/platform/android/jni_host_fixture.h"

namespace jnitest {
namespace {

using JniHostTest = JniHostFixture;

std::vector<std::string> methodsOf(const std::vector<RecordedCall>& calls) {
  std::vector<std::string> names;
  for (const auto& c : calls) names.push_back(c.method);
  return names;
}

void callEveryHostMethod() {
  ShowInterstitial();
  sendScreenName("MainScreen");
  sendLevelCompleteStatus("btnBack");
  requestReview();
  requestPermission();
  isPermissionAccepted();
  saveImageToGallery("/data/user/0/com.velmira.kids/files/Velmira.png");
  openShareSheet();
  playTextToSpeech("Tap the star");
  stopTextToSpeech();
}

TEST_F(JniHostTest, EveryHostMethodReachesJavaWithItsArgument) {
  EXPECT_EQ(store().getString("PackageNameEngora"), kPackage);
  EXPECT_EQ(AndroidJniPackage, kClassPath);

  callEveryHostMethod();

  struct Expected {
    const char* method;
    const char16_t* argument;  // null: the method takes none
  };
  const Expected expected[] = {
      {"showInterstitial", nullptr},
      {"storeScreenName", u"MainScreen"},
      {"sendLevelCompleteStatus", u"btnBack"},
      {"requestReview", nullptr},
      {"RequestPermission", nullptr},
      {"isPermissionGiven", nullptr},
      {"SaveImageToGallery", u"//data/user/0/com.velmira.kids/files/Velmira.png"},
      {"Open_Share_Sheet", nullptr},
      {"PlayTextToSpeech", u"Tap the star"},
      {"StopTextToSpeech", nullptr},
  };
  const std::vector<RecordedCall> calls = recordedCalls();
  ASSERT_EQ(calls.size(), std::size(expected));
  for (size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(expected[i].method);
    EXPECT_EQ(calls[i].method, expected[i].method);
    EXPECT_EQ(calls[i].hasArgument, expected[i].argument != nullptr);
    if (expected[i].argument) {
      EXPECT_EQ(calls[i].argument, expected[i].argument);
    }
    EXPECT_EQ(calls[i].thread, "main");
  }
}

TEST_F(JniHostTest, MethodsAreFoundByTheirExactSignatureUnderEitherFormOfThePath) {
  vel::Host* host = vel::HostBridge::host();
  ASSERT_NE(host, nullptr);
  for (const char* path : {"com.velmira.kids/AppActivity", "com/velmira/kids/AppActivity"}) {
    for (const auto& m : vel::host::kMethods) {
      SCOPED_TRACE(std::string(path) + " " + std::string(m.name));
      EXPECT_TRUE(host->hasStaticMethod(path, m.name, m.signature));
      const char* other = m.signature == "()V" ? "(Ljava/lang/String;)V" : "()V";
      EXPECT_FALSE(host->hasStaticMethod(path, m.name, other));
    }
  }
  EXPECT_FALSE(host->hasStaticMethod(kClassPath, "showinterstitial", "()V"));
  EXPECT_EQ(recordedCount(), 0);  // a lookup calls nothing
}

TEST_F(JniHostTest, PermissionAnswerIsWhatJavaSays) {
  for (bool given : {true, false, true}) {
    setPermissionGiven(given);
    EXPECT_EQ(isPermissionAccepted(), given);
  }
  EXPECT_EQ(recordedCount(), 3);
}

struct TextCase {
  const char* name;
  std::string utf8;
  std::u16string java;
};

std::string repeat(const std::string& s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

std::u16string repeat(const std::u16string& s, size_t n) {
  std::u16string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

TEST_F(JniHostTest, JavaReceivesExactlyTheTextSent) {
  // One of each UTF-8 length, 10 bytes; a megabyte of it.
  const std::string mixed = "A\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80";
  const std::u16string mixed16 = u"A\u00e9\u4e2d\U0001F600";
  const TextCase cases[] = {
      {"emoji", "\xf0\x9f\x98\x80 \xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd \xf0\x9f\x8f\xb3\xef\xb8\x8f\xe2\x80\x8d\xf0\x9f\x8c\x88",
       u"\U0001F600 \U0001F44D\U0001F3FD \U0001F3F3\uFE0F\u200D\U0001F308"},
      {"right to left", "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 123",
       u"\u05e9\u05dc\u05d5\u05dd \u0645\u0631\u062d\u0628\u0627 123"},
      {"empty", "", u""},
      {"combining marks", "e\xcc\x81 n\xcc\x83", u"e\u0301 n\u0303"},
      {"nul inside", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      {"one megabyte", repeat(mixed, (1 << 20) / 10 + 1), repeat(mixed16, (1 << 20) / 10 + 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resetRecorder();
    playTextToSpeech(c.utf8);
    sendScreenName(c.utf8);
    const std::vector<RecordedCall> calls = recordedCalls();
    ASSERT_EQ(methodsOf(calls), (std::vector<std::string>{"PlayTextToSpeech", "storeScreenName"}));
    for (const auto& call : calls) {
      ASSERT_TRUE(call.hasArgument);
      EXPECT_TRUE(call.argument == c.java) << "length " << call.argument.size() << ", sent " << c.java.size();
    }
  }
}

TEST_F(JniHostTest, InvalidUtf8ArrivesAsReplacementCharacters) {
  const TextCase cases[] = {
      {"stray byte", "a\xff" "b", u"a\uFFFDb"},
      {"cut at the end", "ab\xc3", u"ab\uFFFD"},
      {"cut emoji", "\xf0\x9f\x98 !", u"\uFFFD !"},
      {"overlong slash", "\xc0\xaf", u"\uFFFD\uFFFD"},
      {"encoded surrogate", "\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"above U+10FFFF", "\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
  };
  vel::Host* host = vel::HostBridge::host();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resetRecorder();
    playTextToSpeech(c.utf8);  // the game's path
    host->callVoid(kClassPath, "PlayTextToSpeech", "(Ljava/lang/String;)V", {c.utf8});  // straight to the host
    const std::vector<RecordedCall> calls = recordedCalls();
    ASSERT_EQ(calls.size(), 2u);
    for (const auto& call : calls) EXPECT_TRUE(call.argument == c.java);
  }
}

TEST_F(JniHostTest, MissingClassesAndMethodsAreSkipped) {
  struct PathCase {
    const char* classPath;
    std::vector<std::string> called;
  };
  const PathCase cases[] = {
      {"com.velmira.absent/AppActivity", {}},
      {"/AppActivity", {}},  // no package name
      {"com.velmira.kids/NoActivity", {}},
      // Has two of the methods; the rest are absent, under another signature, or not static.
      {kPartialClassPath, {"showInterstitial", "storeScreenName"}},
      // Malformed paths never reach the VM.
      {"com.velm\xc3\xadra/AppActivity", {}},
      {"\xf0\x9f\x98\x80/AppActivity", {}},
      {"com..velmira/AppActivity", {}},
      {"com.velmira kids/AppActivity", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.classPath);
    resetRecorder();
    setPermissionGiven(true);
    AndroidJniPackage = c.classPath;
    callEveryHostMethod();
    EXPECT_FALSE(isPermissionAccepted());
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(methodsOf(recordedCalls()), c.called);
  }
  // The game goes on.
  AndroidJniPackage = kClassPath;
  resetRecorder();
  playTextToSpeech("still here");
  EXPECT_EQ(recordedCount(), 1);
}

TEST_F(JniHostTest, ExceptionsThrownByTheHostAreCleared) {
  setPermissionGiven(true);
  throwFrom("*");
  callEveryHostMethod();
  EXPECT_FALSE(env->ExceptionCheck());
  EXPECT_FALSE(isPermissionAccepted());  // an answer that never came is no
  EXPECT_FALSE(env->ExceptionCheck());
  EXPECT_EQ(recordedCount(), 11);  // every call reached Java

  throwFrom("");
  resetRecorder();
  setPermissionGiven(true);
  EXPECT_TRUE(isPermissionAccepted());
  ShowInterstitial();
  EXPECT_EQ(methodsOf(recordedCalls()), (std::vector<std::string>{"isPermissionGiven", "showInterstitial"}));
}

TEST_F(JniHostTest, TextTheVmCannotHoldSkipsTheCall) {
  // 20 M characters outside Latin-1 need 40 MB of a 32 MB heap.
  const std::string huge = repeat(std::string("\xc4\x80"), 20'000'000);
  playTextToSpeech(huge);
  EXPECT_FALSE(env->ExceptionCheck());
  EXPECT_EQ(recordedCount(), 0);

  playTextToSpeech("after");
  EXPECT_EQ(recordedCount(), 1);
}

TEST_F(JniHostTest, AHundredThousandCallsLeaveNoReferencesBehind) {
  const ReferenceCounts before = countReferences();
  ASSERT_GE(before.locals, 0) << "JVMTI is not available";
  setPermissionGiven(true);
  int answered = 0;
  for (int i = 0; i < 100'000; ++i) {
    switch (i % 4) {
      case 0: playTextToSpeech("line " + std::to_string(i)); break;
      case 1: stopTextToSpeech(); break;
      case 2: answered += isPermissionAccepted() ? 1 : 0; break;
      default: vel::HostBridge::callVoid(kPartialClassPath, "requestReview", "()V"); break;  // not found
    }
    if (i % 10'000 == 9'999) resetRecorder(), setPermissionGiven(true);  // keep the Java side small
  }
  EXPECT_EQ(answered, 25'000);
  EXPECT_EQ(countReferences(), before);
  EXPECT_EQ(takeVmOutput(), "");  // no local-reference warning from -Xcheck:jni
}

TEST_F(JniHostTest, CallsFromAnotherThreadAreRefusedWithOneWarning) {
  vel::test::LogRecorder log;
  setPermissionGiven(true);
  bool answer = true;
  std::thread other([&] {
    playTextToSpeech("from another thread");
    ShowInterstitial();
    answer = isPermissionAccepted();
  });
  other.join();
  EXPECT_FALSE(answer);
  EXPECT_EQ(recordedCount(), 0);
  ASSERT_EQ(log.warnings.size(), 1u);
  EXPECT_NE(log.warnings[0].find("main thread"), std::string::npos) << log.warnings[0];

  playTextToSpeech("from the main thread");
  EXPECT_EQ(recordedCount(), 1);
}

using JniHostOnItsOwnThread = JniHostFixture;

TEST_F(JniHostOnItsOwnThread, AttachesANativeThreadOnceAndDetachesItWithTheHost) {
  vel::HostBridge::setHost(nullptr);
  std::vector<jint> states;
  std::thread game([&] {
    JNIEnv* e = nullptr;
    states.push_back(vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6));
    std::unique_ptr<vel::JniHost> host = vel::JniHost::create(vm);
    ASSERT_NE(host, nullptr);
    states.push_back(vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6));
    for (int i = 0; i < 3; ++i) host->callVoid(kClassPath, "PlayTextToSpeech", "(Ljava/lang/String;)V", {"hello"});
    host.reset();
    states.push_back(vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6));
  });
  game.join();
  EXPECT_EQ(states, (std::vector<jint>{JNI_EDETACHED, JNI_OK, JNI_EDETACHED}));
  const std::vector<RecordedCall> calls = recordedCalls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].thread, calls[2].thread);  // one attachment for all three
  EXPECT_NE(calls[0].thread, "main");
}

}  // namespace
}  // namespace jnitest
