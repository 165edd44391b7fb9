#include "platform/android/jni_class_path.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct PathCase {
  const char* classPath;
  std::optional<std::string> className;
};

TEST(JniClassPath, DotsBecomeSlashesAndMalformedPathsAreRefused) {
  const PathCase cases[] = {
      {"com.velmira.kids/AppActivity", "com/velmira/kids/AppActivity"},
      {"com/velmira/kids/AppActivity", "com/velmira/kids/AppActivity"},
      {"com.velmira.kids.AppActivity", "com/velmira/kids/AppActivity"},
      {"com.velmira_2.kids$x/AppActivity", "com/velmira_2/kids$x/AppActivity"},
      {"AppActivity", "AppActivity"},
      {"/AppActivity", std::nullopt},  // no package name in the store
      {"", std::nullopt},
      {"com.velmira.kids/AppActivity/", std::nullopt},
      {"com..velmira/AppActivity", std::nullopt},
      {"com./AppActivity", std::nullopt},
      {"com.1velmira/AppActivity", std::nullopt},
      {"Lcom/velmira/kids/AppActivity;", std::nullopt},
      {"com/velmira kids/AppActivity", std::nullopt},
      {"com.velmira.kids/AppActivity\n", std::nullopt},
      {"com.velm\xc3\xadra/AppActivity", std::nullopt},  // U+00ED
      {"\xf0\x9f\x98\x80/AppActivity", std::nullopt},    // an emoji
      {"com.velmira\xff/AppActivity", std::nullopt},
      {"com.velmira-kids/AppActivity", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(vel::jni::classNameForFindClass(c.classPath), c.className) << c.classPath;
  EXPECT_EQ(vel::jni::classNameForFindClass(std::string("com.velmira\0x/AppActivity", 25)), std::nullopt);
}

}  // namespace
