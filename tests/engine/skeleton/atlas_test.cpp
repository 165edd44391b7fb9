#include "engine/skeleton/atlas.h"

#include <gtest/gtest.h>

#include "tests/engine/skeleton/test_support.h"

namespace vel {
namespace {

TEST(Atlas, ClassicAndNewerFormsDescribeTheSameRegions) {
  Atlas classic = test::fixtureAtlas("rig.atlas");
  Atlas newer = test::fixtureAtlas("rig4.atlas");
  ASSERT_EQ(classic.pages().size(), 1u);
  ASSERT_EQ(newer.pages().size(), 2u);
  EXPECT_EQ(classic.pages()[0].name, "rig.png");
  EXPECT_EQ(classic.pages()[0].width, 128);
  EXPECT_EQ(classic.pages()[0].height, 64);
  EXPECT_FALSE(classic.pages()[0].pma);
  EXPECT_TRUE(newer.pages()[0].pma);
  for (const char* name : {"box", "armbox", "hat", "hat2", "hat_alt", "band"}) {
    SCOPED_TRACE(name);
    int a = classic.findRegion(name), b = newer.findRegion(name);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    const AtlasRegion& r = classic.regions()[static_cast<size_t>(a)];
    const AtlasRegion& s = newer.regions()[static_cast<size_t>(b)];
    EXPECT_EQ(std::tie(r.page, r.x, r.y, r.width, r.height, r.degrees, r.originalWidth, r.originalHeight),
              std::tie(s.page, s.x, s.y, s.width, s.height, s.degrees, s.originalWidth, s.originalHeight));
    EXPECT_EQ(r.offsetX, s.offsetX);
    EXPECT_EQ(r.offsetY, s.offsetY);
  }
  const AtlasRegion& box = classic.regions()[static_cast<size_t>(classic.findRegion("box"))];
  EXPECT_EQ(box.offsetX, 1);
  EXPECT_EQ(box.offsetY, 2);
  EXPECT_EQ(box.originalWidth, 24);
  // Without orig/offsets the original size is the packed size.
  const AtlasRegion& hat2 = classic.regions()[static_cast<size_t>(classic.findRegion("hat2"))];
  EXPECT_EQ(hat2.originalWidth, 16);
  EXPECT_EQ(hat2.originalHeight, 16);
}

TEST(Atlas, SecondPageCarriesItsOwnSettingsAndIndexedRegion) {
  Atlas a = test::fixtureAtlas("rig4.atlas");
  ASSERT_EQ(a.pages().size(), 2u);
  const AtlasPage& p = a.pages()[1];
  EXPECT_EQ(p.name, "rig2.png");
  EXPECT_EQ(p.minFilter, AtlasFilter::Nearest);
  EXPECT_TRUE(p.repeatX);
  EXPECT_TRUE(p.repeatY);
  EXPECT_EQ(a.findRegion("extra", 2), -1);
  int extra = a.findRegion("extra", 3);
  ASSERT_GE(extra, 0);
  EXPECT_EQ(a.regions()[static_cast<size_t>(extra)].page, 1);
  EXPECT_FLOAT_EQ(a.regions()[static_cast<size_t>(extra)].u2, 8.f / 64.f);
}

TEST(Atlas, RotatedRegionOccupiesTurnedRectangle) {
  Atlas a = test::fixtureAtlas("rig.atlas");
  const AtlasRegion& r = a.regions()[static_cast<size_t>(a.findRegion("armbox"))];
  EXPECT_EQ(r.degrees, 90);
  // 40 x 8 stored turned: 8 wide, 40 tall on the page.
  EXPECT_FLOAT_EQ(r.u, 30.f / 128);
  EXPECT_FLOAT_EQ(r.v, 2.f / 64);
  EXPECT_FLOAT_EQ(r.u2, 38.f / 128);
  EXPECT_FLOAT_EQ(r.v2, 42.f / 64);
  // Counter-clockwise turn: the picture's top-left corner lands at the page's bottom-left,
  // its top-right at the page's top-left.
  const AtlasPage& page = a.pages()[0];
  Vec2 tl = r.uvOfOriginal(0, 0, page), tr = r.uvOfOriginal(1, 0, page), br = r.uvOfOriginal(1, 1, page);
  EXPECT_FLOAT_EQ(tl.x, r.u);
  EXPECT_FLOAT_EQ(tl.y, r.v2);
  EXPECT_FLOAT_EQ(tr.x, r.u);
  EXPECT_FLOAT_EQ(tr.y, r.v);
  EXPECT_FLOAT_EQ(br.x, r.u2);
  EXPECT_FLOAT_EQ(br.y, r.v);
}

TEST(Atlas, OffsetsMapOriginalPictureOntoPackedPixels) {
  Atlas a = test::fixtureAtlas("rig.atlas");
  const AtlasRegion& box = a.regions()[static_cast<size_t>(a.findRegion("box"))];
  // Packed 20 x 10 sits 1 from the left and 2 from the bottom of the 24 x 16 original, so the
  // original's top-left is 1 left of and 4 above the packed rectangle.
  Vec2 tl = box.uvOfOriginal(0, 0, a.pages()[0]);
  EXPECT_FLOAT_EQ(tl.x, 1.f / 128);
  EXPECT_FLOAT_EQ(tl.y, -2.f / 64);
}

TEST(Atlas, PageSizeGivenLaterRecomputesUvs) {
  auto a = Atlas::parse("p.png\nr\n  xy: 4, 4\n  size: 4, 4\n");
  ASSERT_TRUE(a);
  a->setPageSize(0, 16, 8);
  EXPECT_FLOAT_EQ(a->regions()[0].u2, 0.5f);
  EXPECT_FLOAT_EQ(a->regions()[0].v2, 1.f);
}

TEST(Atlas, MalformedTextWarnsAndGivesNothing) {
  struct Case {
    const char* what;
    std::string text;
  };
  std::string good = test::fixture("rig.atlas");
  std::vector<Case> cases = {
      {"empty", ""},
      {"only blank lines", "\n\n\n"},
      {"number that is not one", "p.png\nsize: 10, 10\nr\n  xy: a, 2\n  size: 1, 1\n"},
      {"cut inside a value", good.substr(0, good.find("xy: 30, 2") + 6)},
      {"negative size", "p.png\nr\n  xy: 0, 0\n  size: -4, 4\n"},
      {"binary", std::string("p.png\n\0\x01\x02", 9)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::WarningLog log;
    EXPECT_FALSE(Atlas::parse(c.text, "bad.atlas"));
    EXPECT_EQ(log.count("bad.atlas"), 1u);
  }
}

}  // namespace
}  // namespace vel
