#include "games/arcade/candy_pop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/nodes/particle_system.h"
#include "engine/nodes/sprite.h"
#include "furniture/particle.h"
#include "furniture/settings_panel.h"
#include "tests/games/game_scene_fixture.h"
#include "tests/games/named_nodes.h"

namespace {

using vel::Vec2;
constexpr int kPerRow = 5;
constexpr char kTapSound[] = "button_tap_5.mp3";

struct RowView {
  char id;
  float base;
  float direction;
};
constexpr RowView kRows[] = {{'A', 200, -1}, {'B', 700, -1}, {'C', 500, +1}};

class CandyPopTest : public scenetest::SceneFixture {
 protected:
  void start() {
    whichVelmiraLevelSelected = 21;
    director().runWithScene(CandyPop::createScene());
    frames(1);
  }
  static CandyPop& game() { return running<CandyPop>(); }
  static vel::Sprite& node(const std::string& name) { return scenetest::named<vel::Sprite>(game(), name); }
  static vel::Sprite& candy(char row, int k) { return node("candy" + std::string(1, row) + std::to_string(k)); }
  static vel::Sprite& partner(char row, int k) { return node("partner" + std::string(1, row) + std::to_string(k)); }
  static std::vector<vel::ParticleSystem*> explosions() {
    std::vector<vel::ParticleSystem*> out;
    for (const auto& c : game().particles().children())
      if (auto* s = dynamic_cast<vel::ParticleSystem*>(c.get())) out.push_back(s);
    return out;
  }
  static bool onScreen(Vec2 p) { return p.x > 90 && p.x < 678 && p.y > 0 && p.y < 1366; }
  // A whole candy on screen, not popped: the centre of its head (where its partner stands).
  static bool findHead(char& row, int& k) {
    for (const RowView& r : kRows)
      for (int i = 0; i < kPerRow; ++i)
        if (candy(r.id, i).scale() == 1 && onScreen(partner(r.id, i).position())) {
          row = r.id;
          k = i;
          return true;
        }
    return false;
  }
  std::vector<std::string> spoken() const {
    std::vector<std::string> out;
    for (const auto& call : hostCalls("PlayTextToSpeech")) out.push_back(call.args.at(0));
    return out;
  }
};

TEST_F(CandyPopTest, RowsWaitOffScreenThenDriftAndBobEveryStep) {
  isHintShow = 1;
  start();
  EXPECT_EQ(hostCalls("storeScreenName").back().args, std::vector<std::string>{"CandyPop"});
  for (const RowView& r : kRows)
    for (int k = 0; k < kPerRow; ++k) {
      const Vec2 c = candy(r.id, k).position();
      EXPECT_FLOAT_EQ(c.x, r.direction < 0 ? 1268.f + 200.f * k : -500.f - 200.f * k);
      EXPECT_GE(c.y, r.base - 5);
      EXPECT_LE(c.y, r.base + 5);
      EXPECT_EQ(partner(r.id, k).position(), Vec2(c.x, c.y + 300));
      EXPECT_FALSE(partner(r.id, k).isVisible());
    }
  EXPECT_EQ(isHintShow, 0);

  // The first step comes 0.45 s after construction: 50 along the row in 0.4 s, up 15 and back
  // down on the way.
  const Vec2 before = candy('A', 0).position();
  const Vec2 partnerBefore = partner('A', 0).position();
  int frame = 1;
  while (candy('A', 0).position() == before && frame < 60) {
    frames(1);
    ++frame;
  }
  EXPECT_NEAR(frame / 60.0, 0.45, 0.02);
  wait(0.2);
  EXPECT_NEAR(candy('A', 0).position().y, before.y + 15, 1.5);
  EXPECT_NEAR(candy('A', 0).position().x, before.x - 25, 2.5);
  wait(0.2);
  EXPECT_NEAR(candy('A', 0).position().x, before.x - 50, 0.01);
  EXPECT_NEAR(candy('A', 0).position().y, before.y, 0.01);
  EXPECT_NEAR(candy('B', 4).position().x, 1268 + 800 - 50, 0.01);
  EXPECT_NEAR(candy('C', 0).position().x, -450, 0.01);
  EXPECT_NEAR(partner('A', 0).position().x, partnerBefore.x - 50, 0.01);
  EXPECT_NEAR(partner('A', 0).position().y, partnerBefore.y, 0.01);
  EXPECT_EQ(spoken(), std::vector<std::string>{"Tap to pop the candy's"});
}

TEST_F(CandyPopTest, CandiesWrapAroundWithNewPicturesAndHeightsKeepingTheirSpacing) {
  start();
  std::set<std::string> pictures;
  int wraps = 0;
  std::vector<float> lastX(3 * kPerRow);
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < kPerRow; ++k) lastX[i * kPerRow + k] = candy(kRows[i].id, k).position().x;
  // 120 steps: every candy crosses the screen at least twice.
  for (int f = 0; f < 120 * 27; ++f) {
    frames(1);
    for (int i = 0; i < 3; ++i) {
      const RowView& r = kRows[i];
      for (int k = 0; k < kPerRow; ++k) {
        vel::Sprite& c = candy(r.id, k);
        const float x = c.position().x;
        float& last = lastX[i * kPerRow + k];
        if ((x - last) * r.direction < -100) {  // jumped back to the far side
          ++wraps;
          EXPECT_NEAR(x, r.direction < 0 ? 968 : -200, 50.01) << r.id << k;
          EXPECT_EQ(c.scale(), 1);
          EXPECT_NEAR(partner(r.id, k).position().x, x, 0.01);
          EXPECT_NEAR(partner(r.id, k).position().y, c.position().y + 300, 0.01);
          pictures.insert(c.fileName());
        }
        last = x;
        // Bobbing stays within the offset plus the bob height.
        EXPECT_GE(c.position().y, r.base - 5 - 0.01);
        EXPECT_LE(c.position().y, r.base + 5 + 15 + 0.01);
      }
      // Neighbours in a row keep 200 apart, around the ring of 1000.
      for (int k = 0; k < kPerRow; ++k) {
        const float gap = candy(r.id, (k + 1) % kPerRow).position().x - candy(r.id, k).position().x;
        const float d = std::fmod(std::fabs(gap) + 1e-3f, 200.f);
        EXPECT_LT(std::min(d, 200.f - d), 0.01) << r.id << k << " gap " << gap;
      }
    }
  }
  EXPECT_TRUE(spoken().empty()) << "spoken only while isHintShow is set";
  EXPECT_GE(wraps, 3 * kPerRow * 2);
  EXPECT_GE(pictures.size(), 8u) << "re-entering candies draw new pictures";
  EXPECT_EQ(game().numberOfRunningActions(), 0u);
}

TEST_F(CandyPopTest, APopRemovesTheCandyUntilItReentersAndCountsAThirtiethOfProgress) {
  start();
  char row = 0;
  int k = -1;
  for (int f = 0; f < 30 * 60 && !findHead(row, k); ++f) frames(1);
  ASSERT_GE(k, 0) << "no candy came on screen";
  const Vec2 head = partner(row, k).position();
  ASSERT_EQ(explosions().size(), 0u);

  down(head);
  frames(1);
  EXPECT_EQ(candy(row, k).scale(), 0);
  EXPECT_EQ(count(kTapSound), 1u);
  ASSERT_EQ(explosions().size(), 1u);
  EXPECT_EQ(explosions()[0]->position(), head);
  ASSERT_EQ(bursts().size(), 1u);
  EXPECT_TRUE(bursts()[0].is("CandyExplosion.plist")) << "the candy's own explosion";
  EXPECT_FALSE(bursts()[0].levelComplete() || bursts()[0].small());
  EXPECT_FLOAT_EQ(explosions()[0]->duration(), 0.1f);
  EXPECT_NEAR(game().panel().getProgressValue(), 3.3333, 1e-4);
  up(head);
  frames(1);

  // It keeps drifting, popped: touching where it is now pops nothing.
  const std::string popped = std::string(1, row) + std::to_string(k);
  wait(0.5);
  const size_t soundsBefore = count(kTapSound);
  tap(partner(row, k).position());
  EXPECT_EQ(candy(row, k).scale(), 0) << popped;
  EXPECT_EQ(count(kTapSound), soundsBefore);
  EXPECT_NEAR(game().panel().getProgressValue(), 3.3333, 1e-4);

  // Until it comes round again, whole, and can be popped once more.
  for (int f = 0; f < 60 * 60 && candy(row, k).scale() == 0; ++f) frames(1);
  ASSERT_EQ(candy(row, k).scale(), 1);
  for (int f = 0; f < 30 * 60 && !onScreen(partner(row, k).position()); ++f) frames(1);
  tap(partner(row, k).position());
  EXPECT_EQ(candy(row, k).scale(), 0);
  EXPECT_NEAR(game().panel().getProgressValue(), 6.6666, 1e-4);
}

TEST_F(CandyPopTest, TheStickBelowTheHeadTakesNoTaps) {
  start();
  char row = 0;
  int k = -1;
  for (int f = 0; f < 30 * 60 && !findHead(row, k); ++f) frames(1);
  ASSERT_GE(k, 0);
  vel::Sprite& c = candy(row, k);
  // Inside the candy's picture, below its partner's box.
  const Vec2 stick(c.position().x, partner(row, k).boundingBox().minY() - 20);
  ASSERT_TRUE(c.boundingBox().containsPoint(stick));
  ASSERT_FALSE(partner(row, k).boundingBox().containsPoint(stick));
  tap(stick);
  for (const RowView& r : kRows)
    for (int i = 0; i < kPerRow; ++i) EXPECT_EQ(candy(r.id, i).scale(), 1) << r.id << i;
  EXPECT_EQ(count(kTapSound), 0u);
  EXPECT_EQ(explosions().size(), 0u);
  EXPECT_EQ(game().panel().getProgressValue(), 0);
}

TEST_F(CandyPopTest, ThirtyPopsFillTheHiddenValueAndTheGameGoesOn) {
  start();
  setting_penal& panel = game().panel();
  const Vec2 barAt = panel.barBack().position();
  int pops = 0;
  for (int f = 0; f < 240 * 60 && pops < 36; ++f) {
    char row = 0;
    int k = -1;
    if (f % 10 == 0 && findHead(row, k)) {
      tap(partner(row, k).position());
      ASSERT_EQ(candy(row, k).scale(), 0);
      ++pops;
      EXPECT_NEAR(panel.getProgressValue(), std::min(100.0, pops * 3.3333), 1e-3);
    } else {
      frames(1);
    }
  }
  ASSERT_EQ(pops, 36);
  EXPECT_EQ(panel.getProgressValue(), 100);
  EXPECT_EQ(count(kTapSound), 36u);
  wait(5);
  ASSERT_NE(layer<CandyPop>(), nullptr) << "an endless game never restarts";
  EXPECT_EQ(panel.barBack().position(), barAt) << "the bar is never brought on screen";
}

TEST_F(CandyPopTest, CandiesKeepMovingUnderTheExitPopUpWhichTakesTheTaps) {
  start();
  char row = 0;
  int k = -1;
  for (int f = 0; f < 30 * 60 && !findHead(row, k); ++f) frames(1);
  ASSERT_GE(k, 0);
  director().keyPressed(vel::KeyCode::Back);
  director().keyReleased(vel::KeyCode::Back);
  frames(1);
  ASSERT_TRUE(isExitShow);
  const float x = candy(row, k).position().x;
  tap(partner(row, k).position());
  EXPECT_EQ(candy(row, k).scale(), 1);
  EXPECT_EQ(count(kTapSound), 0u);
  wait(1);
  EXPECT_NE(candy(row, k).position().x, x);
}

// The sweet shop as the child sees it: sky, four clouds, and the scenery layers in their order,
// with the rows of candies between them (row B behind the back counter, C behind the middle one,
// A behind the front one).
TEST_F(CandyPopTest, TheShopStandsInItsLayers) {
  const auto scene = CandyPop::createScene();
  struct Piece {
    const char* picture;
    Vec2 at;
    int z;
  };
  const Piece pieces[] = {{"CandyPop_Sky.png", {384, 683}, 0},        {"CandyPop_WhiteBG.png", {386, 682}, 5},
                          {"CandyPop_Bg_1.png", {386, 682}, 30},      {"CandyPop_Bg_2.png", {386, 682}, 20},
                          {"CandyPop_Bg_3.png", {386, 682}, 10}};
  for (const Piece& p : pieces) {
    const auto found = scenetest::spritesShowing(*scene, p.picture);
    ASSERT_EQ(found.size(), 1u) << p.picture;
    EXPECT_EQ(found[0]->position(), p.at) << p.picture;
    EXPECT_EQ(found[0]->localZOrder(), p.z) << p.picture;
  }
  std::multiset<std::pair<float, float>> clouds;
  for (const char* picture : {"CandyPop_Cloud_1.png", "CandyPop_Cloud_2.png"})
    for (const vel::Sprite* c : scenetest::spritesShowing(*scene, picture)) {
      EXPECT_EQ(c->localZOrder(), 1);
      clouds.insert({c->position().x, c->position().y});
    }
  EXPECT_EQ(clouds, (std::multiset<std::pair<float, float>>{{193, 1122}, {552, 1201}, {596, 1050}, {289, 1262}}));
  EXPECT_EQ(scenetest::spritesShowing(*scene, "CandyPop_Cloud_1.png").size(), 2u);
  const int rowZ[] = {25, 5, 15};  // A, B, C
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < kPerRow; ++k) {
      const auto& c = scenetest::named<vel::Sprite>(*scene, "candy" + std::string(1, kRows[i].id) + std::to_string(k));
      EXPECT_EQ(c.localZOrder(), rowZ[i]) << kRows[i].id << k;
      EXPECT_EQ(c.fileName().rfind("CandyPop_Candy_", 0), 0u) << c.fileName();
      const auto& partner =
          scenetest::named<vel::Sprite>(*scene, "partner" + std::string(1, kRows[i].id) + std::to_string(k));
      EXPECT_EQ(partner.fileName(), "CandyPop_Dummy.png");
      EXPECT_EQ(partner.localZOrder(), 40);
    }
}

}  // namespace
