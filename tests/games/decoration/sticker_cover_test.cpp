// The sticker board the diary and the phone case share, tried through both scenes: stickers land
// at random within their cover's range, never more than 49, and a sticker dragged off the cover
// frees its slot for the next one, oldest freed slot first.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/nodes/sprite.h"
#include "games/decoration/diary_decoration.h"
#include "games/decoration/phone_case_decoration.h"
#include "tests/games/decoration/decoration_support.h"
#include "tests/games/game_scene_fixture.h"

namespace {

using decotest::slotsOn;
using decotest::stickersOn;
using vel::Vec2;

Vec2 diaryOption(int k) { return {160 + 110.f * static_cast<float>((k - 1) % 5), k <= 5 ? 275.f : 175.f}; }
Vec2 phoneOption(int k) { return {155 + 115.f * static_cast<float>((k - 1) % 5), k <= 5 ? 300.f : 200.f}; }

struct Cover {
  const char* name;
  int level;
  std::unique_ptr<vel::Scene> (*create)();
  Vec2 pageTurn, stickerCategory;  // the stickers are on the second category page
  Vec2 (*optionAt)(int);
  float minX, maxX, minY, maxY;  // where a new sticker may land
  int z;
  Vec2 offCover;  // a point whose sticker lies wholly off the cover
};

const Cover kCovers[] = {
    {"diary", 8, &Lvl_DiaryDecoration::createScene, {670, 425}, {330, 420}, &diaryOption, 160, 600, 680, 1170, 5,
     {384, 300}},
    {"phone case", 9, &Lvl_PhoneCaseDecoration::createScene, {673, 500}, {675, 990}, &phoneOption, 125, 450, 480,
     1150, 1, {20, 300}},
};

class StickerCoverTest : public scenetest::SceneFixture, public ::testing::WithParamInterface<int> {
 protected:
  const Cover& cover() const { return kCovers[GetParam()]; }
  void start() {
    whichVelmiraLevelSelected = cover().level;
    director().runWithScene(cover().create());
    frames(1);
    wait(0.6);
    tap(cover().pageTurn);
    wait(0.6);
    tap(cover().stickerCategory);
    wait(0.6);
  }
  static vel::Node& game() {
    vel::Scene* s = director().runningScene();
    if (!s || s->children().empty()) throw scenetest::MissingNode("no scene layer");
    return *s->children().front();
  }
  std::vector<vel::Sprite*> stickers() const { return stickersOn(game()); }
  // Options 1 to 10 in turn, so none is still bouncing when tapped again; the picture it adds.
  std::string addSticker() {
    const int k = next_;
    next_ = next_ % 10 + 1;
    tap(cover().optionAt(k));
    frames(1);
    return "DDDiarySticker" + std::to_string(k) + ".png";
  }
  // Drags the newest sticker (the one on top) off the cover; its slot.
  int dragNewestOff() {
    vel::Sprite* s = stickers().back();
    const int slot = s->tag();
    const Vec2 from = s->position();
    down(from);
    frames(1);
    for (int i = 1; i <= 4; ++i) {
      move(from + (cover().offCover - from) * (static_cast<float>(i) / 4));
      frames(1);
    }
    up(cover().offCover);
    frames(1);
    return slot;
  }
  ::testing::AssertionResult onItsCover(const vel::Sprite& s) const {
    const Vec2 p = s.position();
    if (p.x < cover().minX || p.x > cover().maxX || p.y < cover().minY || p.y > cover().maxY)
      return ::testing::AssertionFailure() << "sticker at (" << p.x << ", " << p.y << ")";
    if (s.localZOrder() != cover().z) return ::testing::AssertionFailure() << "z " << s.localZOrder();
    return ::testing::AssertionSuccess();
  }

  int next_ = 1;
};

TEST_P(StickerCoverTest, FortyNineAtMostSpreadOverTheCoverAndFreedSlotsReusedOldestFirst) {
  start();
  std::vector<std::string> pictures;
  for (int i = 0; i < 52; ++i) pictures.push_back(addSticker());
  wait(0.4);
  const auto all = stickers();
  ASSERT_EQ(all.size(), 49u);
  std::set<int> full;
  for (int slot = 1; slot <= 49; ++slot) full.insert(slot);
  EXPECT_EQ(slotsOn(game()), full);
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_TRUE(onItsCover(*all[i])) << i;
    EXPECT_EQ(all[i]->fileName(), pictures[i]) << i;
    EXPECT_FLOAT_EQ(all[i]->scale(), 1) << i;
    minX = std::min(minX, all[i]->position().x), maxX = std::max(maxX, all[i]->position().x);
    minY = std::min(minY, all[i]->position().y), maxY = std::max(maxY, all[i]->position().y);
  }
  // 49 draws spread over the whole range, not a corner of it.
  EXPECT_GT(maxX - minX, 0.75f * (cover().maxX - cover().minX));
  EXPECT_GT(maxY - minY, 0.75f * (cover().maxY - cover().minY));

  std::deque<int> waiting{dragNewestOff(), dragNewestOff()};
  EXPECT_EQ(stickers().size(), 47u);
  for (int i = 0; i < 60; ++i) {
    addSticker();
    wait(0.35);
    ASSERT_EQ(stickers().back()->tag(), waiting.front()) << i;
    EXPECT_TRUE(onItsCover(*stickers().back())) << i;
    waiting.pop_front();
    waiting.push_back(dragNewestOff());
    ASSERT_EQ(stickers().size(), 47u) << i;
  }
  addSticker();
  addSticker();
  wait(0.4);
  EXPECT_EQ(slotsOn(game()), full);
  addSticker();
  wait(0.4);
  EXPECT_EQ(stickers().size(), 49u);
}

INSTANTIATE_TEST_SUITE_P(BothCovers, StickerCoverTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& p) { return p.param == 0 ? "Diary" : "PhoneCase"; });

}  // namespace
