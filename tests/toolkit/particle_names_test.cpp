#include "toolkit/particle_names.h"

#include <gtest/gtest.h>

namespace {

TEST(ParticleFileName, AppendsTheExtensionUnlessItFollowsTheFirstCharacter) {
  struct Case {
    const char* name;
    const char* file;
  };
  const Case cases[] = {
      {"VelmiraTouchEffect", "VelmiraTouchEffect.plist"},
      {"VelmiraTouchEffect.plist", "VelmiraTouchEffect.plist"},
      {".plist", ".plist.plist"},              // at the very start it does not count
      {".plistStars", ".plistStars.plist"},
      {".plist.plist", ".plist.plist"},
      {"a.plist", "a.plist"},
      {"Stars.plist.bak", "Stars.plist.bak"},  // anywhere after the first character
      {"Stars.PLIST", "Stars.PLIST.plist"},
      {"", ".plist"},
  };
  for (const Case& c : cases) EXPECT_EQ(particleFileName(c.name), c.file) << '"' << c.name << '"';
}

}  // namespace
