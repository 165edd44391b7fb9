// The child's language comes from the Java VM's default locale, read once as the host is installed.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/files.h"
#include "engine/base/translation.h"
#include "platform/android/android_start.h"
#include "tests/platform/android/jni_host_fixture.h"

namespace jnitest {
namespace {

class AndroidLocaleTest : public JniHostFixture {
 protected:
  void SetUp() override {
    installHost = false;
    JniHostFixture::SetUp();
    vel::Files::instance().setResourceRoot(std::string(VELMIRA_SOURCE_DIR) + "/resources/");
    original_ = javaLocale();
  }
  void TearDown() override {
    if (env) setJavaLocale(original_);
    vel::Translation::instance().reset();
    vel::Files::instance().setResourceRoot({});
    JniHostFixture::TearDown();
  }
  // Locale.setDefault(Locale.forLanguageTag(tag)), as the phone's settings would have it.
  void setJavaLocale(const std::string& tag) {
    jclass cls = env->FindClass("java/util/Locale");
    ASSERT_NE(cls, nullptr);
    jmethodID forTag = env->GetStaticMethodID(cls, "forLanguageTag", "(Ljava/lang/String;)Ljava/util/Locale;");
    jmethodID setDefault = env->GetStaticMethodID(cls, "setDefault", "(Ljava/util/Locale;)V");
    jstring t = env->NewStringUTF(tag.c_str());
    jobject locale = env->CallStaticObjectMethod(cls, forTag, t);
    ASSERT_FALSE(env->ExceptionCheck());
    env->CallStaticVoidMethod(cls, setDefault, locale);
    ASSERT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(locale);
    env->DeleteLocalRef(t);
    env->DeleteLocalRef(cls);
  }
  std::string javaLocale() { return vel::javaDefaultLocale(env); }

  std::string original_;
};

TEST_F(AndroidLocaleTest, TheVmsDefaultLocaleChoosesTheLanguageOnce) {
  struct Case {
    const char* tag;
    const char* language;
    size_t warnings;
  };
  const Case cases[] = {
      {"es-ES", "es", 0}, {"pt-BR", "pt", 0}, {"ru", "ru", 0}, {"de-AT", "de", 0}, {"fr-CA", "fr", 0},
      {"en-US", "en", 0}, {"und", "en", 0},   {"it-IT", "en", 1},
  };
  for (const Case& c : cases) {
    setJavaLocale(c.tag);
    vel::test::LogRecorder log;
    ASSERT_TRUE(vel::installAndroidHost(vel::jni::keptJavaVM(), nullptr));
    EXPECT_EQ(vel::Translation::instance().language(), c.language) << c.tag;
    EXPECT_EQ(log.warnings.size(), c.warnings) << c.tag;
    EXPECT_FALSE(env->ExceptionCheck());
  }
  setJavaLocale("es-ES");
  ASSERT_TRUE(vel::installAndroidHost(vel::jni::keptJavaVM(), nullptr));
  EXPECT_EQ(vel::Translation::instance().translate("Welcome To My Shop"), "¡Bienvenido a mi tienda!");
  // Read at start only: a later change of the VM's locale changes nothing until the next start.
  setJavaLocale("fr-FR");
  EXPECT_EQ(vel::Translation::instance().translate("Welcome To My Shop"), "¡Bienvenido a mi tienda!");
}

}  // namespace
}  // namespace jnitest
