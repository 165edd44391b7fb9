#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "engine/particles/particle_library.h"
#include "furniture/hint.h"
#include "furniture/particle.h"
#include "memory_game_fixture.h"

namespace memtest {
namespace {

constexpr const char* kTap = "button_tap_5.mp3";
constexpr double kStep = 16.66666667;

class MemoryGameTest : public GameFixture {
 protected:
  // Two grid places whose stickers differ.
  std::pair<int, int> wrongPair() const {
    const auto p = pairs();
    return {p[0].first, p[1].first};
  }
  void pick(int a, int b) {
    tap(place(a));
    tap(place(b));
  }
};

TEST_F(MemoryGameTest, DealsSixDistinctStickersEachOnTwoCards) {
  std::set<std::vector<int>> deals;
  for (uint32_t seed : {1u, 2u, 3u, 77u, 4096u}) {
    SCOPED_TRACE(seed);
    vel::Random::seed(seed);
    vel::Director::resetInstance();
    vel::Director::instance().setWindowSize({kWidth, kHeight});
    vel::Director::instance().setDesignResolution({kWidth, kHeight});
    startAndPlayShow();

    const std::vector<int> d = deal();
    std::map<int, int> times;
    for (int v : d) ++times[v];
    EXPECT_EQ(times.size(), 6u);
    for (auto [v, n] : times) {
      EXPECT_GE(v, 1);
      EXPECT_LE(v, 40);
      EXPECT_EQ(n, 2) << v;
    }
    // The face on each place shows the back's sticker.
    for (int k = 0; k < 12; ++k) {
      vel::Sprite* face = faceAt(k);
      ASSERT_NE(face, nullptr) << k;
      EXPECT_EQ(face->tag(), d[static_cast<size_t>(k)]);
      ASSERT_EQ(face->childCount(), 1u);
      auto* sticker = dynamic_cast<vel::Sprite*>(face->children().front().get());
      ASSERT_NE(sticker, nullptr);
      EXPECT_EQ(sticker->fileName(), "MT_Stickers_" + std::to_string(d[static_cast<size_t>(k)]) + ".png");
      EXPECT_EQ(sticker->position(), vel::Vec2(100, 110));
      EXPECT_EQ(sticker->localZOrder(), 6);
      EXPECT_EQ(face->localZOrder(), 5);
    }
    deals.insert(d);
  }
  EXPECT_EQ(deals.size(), 5u);
}

TEST_F(MemoryGameTest, OpeningShowKeepsItsTimetable) {
  startGame();
  const vel::Vec2 centre = kMiddle;
  auto allBacks = [](const std::function<bool(int, const vel::Sprite&)>& f) {
    const auto b = backs();
    if (b.size() != 12) return false;
    for (int k = 0; k < 12; ++k)
      if (!f(k, *b[static_cast<size_t>(k)])) return false;
    return true;
  };
  auto allFaces = [](float sx, float sy) {
    for (vel::Sprite* f : faces())
      if (std::abs(f->scaleX() - sx) > 1e-4f || std::abs(f->scaleY() - sy) > 1e-4f) return false;
    return true;
  };
  auto atCentre = [&](int, const vel::Sprite& s) { return s.position() == centre; };
  auto onGrid = [&](int k, const vel::Sprite& s) { return s.position() == place(k); };
  auto backScaleY = [](float sy) {
    return [sy](int, const vel::Sprite& s) { return s.scaleX() == 1 && std::abs(s.scaleY() - sy) < 0.02f; };
  };
  struct Check {
    double t;
    const char* what;
    std::function<bool()> holds;
  };
  const Check checks[] = {
      {0.05, "backs gathered, faces hidden", [&] { return allBacks(atCentre) && allFaces(0, 0); }},
      {0.75, "card 4 dealt, card 5 on its way",
       [&] { return backs().size() == 12 && onGrid(4, *backs()[4]) && backs()[5]->position() != centre && !onGrid(5, *backs()[5]); }},
      {1.45, "all dealt", [&] { return allBacks(onGrid) && allBacks(backScaleY(1)); }},
      {3.1, "backs half turned", [&] { return allBacks(backScaleY(0.5f)) && allFaces(0, 0); }},
      {3.3, "faces half grown", [&] { return allBacks(backScaleY(0)) && allFaces(0.5f, 0.5f); }},
      {3.45, "faces up", [&] { return allBacks(backScaleY(0)) && allFaces(1, 1); }},
      {4.45, "still up", [&] { return allFaces(1, 0.75f); }},
      {4.65, "faces down", [&] { return allFaces(1, 0) && allBacks(backScaleY(0.25f)); }},
      {4.85, "backs up", [&] { return allBacks(backScaleY(1)) && allBacks(onGrid); }},
      {5.75, "resting", [&] { return allBacks(onGrid); }},
      {6.05, "gathered again", [&] { return allBacks(atCentre); }},
      {7.45, "dealt back to their own places", [&] { return allBacks(onGrid) && allFaces(1, 0); }},
      {7.95, "input still off", [&] { return !inputOn(); }},
      {8.02, "input on", [&] { return inputOn(); }},
  };
  double now = 0;
  for (const Check& c : checks) {
    wait(c.t - now);
    now = c.t;
    EXPECT_TRUE(c.holds()) << "at " << c.t << " s: " << c.what;
  }
}

TEST_F(MemoryGameTest, TouchesDuringTheOpeningShowChangeNothing) {
  startGame();
  wait(1.6);
  tap(place(0));
  // Even with input forced on, the background's idle action keeps the cards shut.
  playing().TouchOn();
  wait(4.0);
  tap(place(0));
  tap(place(1));
  wait(2.2);
  ASSERT_LT(frameNo(), 8u * 60) << "still inside the show";
  tap(place(0));
  EXPECT_EQ(count(kTap), 0u);
  wait(0.5);
  EXPECT_TRUE(faceDown(0));
  tap(place(0));
  EXPECT_EQ(count(kTap), 1u);
}

TEST_F(MemoryGameTest, PlaysToTheEndAndDealsAgainThreeSecondsLater) {
  startAndPlayShow();
  MemoryGame* first = game();
  const std::vector<int> firstDeal = deal();
  const auto ps = pairs();
  ASSERT_EQ(ps.size(), 6u);
  EXPECT_EQ(hostCalls("storeScreenName").size(), 1u);
  EXPECT_EQ(first->hints().hand().position(), vel::Vec2(384, 820));

  for (size_t n = 0; n < ps.size(); ++n) {
    SCOPED_TRACE(n);
    const auto [a, b] = ps[n];
    const size_t particleSounds = countPrefix("particles_");
    const size_t burstsBefore = bursts().size();
    pick(a, b);
    EXPECT_FALSE(inputOn());
    if (n == 0) {
      EXPECT_EQ(first->hints().hand().position(), Hint::kParkedAt);
    }
    wait(0.2);
    const size_t shown = n + 1 < ps.size() ? 1 : 2;  // the last pair's and the level's come together
    ASSERT_EQ(bursts().size(), burstsBefore + shown);
    EXPECT_EQ(bursts()[burstsBefore]->position(), place(b)) << "the pair's burst shows at the second card";
    EXPECT_EQ(countPrefix("particles_"), particleSounds + shown);
    wait(0.3);
    EXPECT_FALSE(inputOn()) << "input returns 0.6 s after the match, not before";
    wait(0.1);  // 0.62 s after the second pick
    EXPECT_TRUE(inputOn());
    wait(0.1);
    for (vel::Sprite* card : {backAt(a), backAt(b), faceAt(a), faceAt(b)}) {
      ASSERT_NE(card, nullptr);
      EXPECT_EQ(card->scaleX(), 0);
      EXPECT_EQ(card->scaleY(), 0);
    }
    if (n + 1 < ps.size()) {
      EXPECT_NEAR(progress(), kStep * static_cast<double>(n + 1), 1e-3);
    }
  }
  EXPECT_EQ(progress(), 100.f);
  EXPECT_EQ(count(kTap), 12u);
  const auto b = bursts();
  ASSERT_EQ(b.size(), 7u) << "six pair bursts and the level's";
  EXPECT_EQ(b.back()->position(), kMiddle);
  auto& library = vel::ParticleLibrary::instance();
  EXPECT_EQ(&b.back()->description(), library.load("LevelCompleteParticle.plist").get()) << "the level's own burst";
  EXPECT_EQ(&b.front()->description(), library.load("EventCompleteParticle.plist").get());

  // The last pick was 0.72 s ago; the new deal comes 3 s after it, with no fade.
  wait(2.2);
  EXPECT_EQ(game(), first);
  wait(0.15);
  ASSERT_NE(game(), nullptr);
  EXPECT_NE(game(), first);
  EXPECT_EQ(vel::Director::instance().transition(), nullptr);
  EXPECT_EQ(progress(), 0.f);
  EXPECT_FALSE(inputOn()) << "the new deal replays the opening show";
  EXPECT_EQ(hostCalls("storeScreenName").size(), 2u);
  wait(kShowSeconds);
  EXPECT_NE(deal(), firstDeal);
  EXPECT_EQ(pairs().size(), 6u);
}

TEST_F(MemoryGameTest, FaceUpAndMatchedCardsCannotBePicked) {
  startAndPlayShow();
  const auto ps = pairs();
  const auto [a, b] = ps[0];
  tap(place(a));
  wait(0.5);
  EXPECT_TRUE(faceUp(a));
  tap(place(a));  // already face up
  EXPECT_EQ(count(kTap), 1u);
  EXPECT_TRUE(inputOn()) << "a second pick would have ended the turn";
  tap(place(b));
  EXPECT_EQ(count(kTap), 2u);
  wait(1);
  EXPECT_NEAR(progress(), kStep, 1e-3);
  // The matched places are empty now; touching them does nothing.
  tap(place(a));
  tap(place(b));
  EXPECT_EQ(count(kTap), 2u);
  EXPECT_TRUE(inputOn());
  // The next pair still works as a first and second pick.
  tap(place(ps[1].first));
  tap(place(ps[1].second));
  wait(1);
  EXPECT_NEAR(progress(), 2 * kStep, 1e-3);
}

TEST_F(MemoryGameTest, TouchOutsideEveryCardPlaysNothing) {
  startAndPlayShow();
  for (vel::Vec2 p : {vel::Vec2(20, 700), vel::Vec2(264, 820), vel::Vec2(384, 200), vel::Vec2(384, 697.4f)}) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    tap(p);
  }
  EXPECT_TRUE(sounds.empty());
  for (int k = 0; k < 12; ++k) EXPECT_TRUE(faceDown(k)) << k;
  EXPECT_TRUE(inputOn());
}

TEST_F(MemoryGameTest, WrongPairTurnsBackAndInputReturnsAfterSevenTenths) {
  startAndPlayShow();
  const auto [a, b] = wrongPair();
  tap(place(a));
  tap(place(b));
  EXPECT_FALSE(inputOn());
  wait(0.6);  // 0.62 s after the second pick
  EXPECT_FALSE(inputOn());
  EXPECT_TRUE(faceUp(a));
  EXPECT_TRUE(faceUp(b));
  wait(0.1);
  EXPECT_TRUE(inputOn());
  EXPECT_TRUE(faceUp(a)) << "still showing when input returns";
  EXPECT_TRUE(faceUp(b));
  wait(0.7);  // 1.42 s
  EXPECT_TRUE(faceDown(a));
  EXPECT_TRUE(faceDown(b));
  EXPECT_NEAR(progress(), 0, 1e-6);
  EXPECT_EQ(bursts().size(), 0u);
}

TEST_F(MemoryGameTest, AMissedCardCanBePickedAgainAsSoonAsInputReturns) {
  startAndPlayShow();
  const auto ps = pairs();
  const int a = ps[0].first, b = ps[1].first;
  tap(place(a));
  tap(place(b));
  wait(0.72);
  ASSERT_TRUE(inputOn());
  tap(place(a));  // still face up, but no longer marked
  EXPECT_EQ(count(kTap), 3u);
  wait(1);
  EXPECT_TRUE(faceUp(a)) << "picked again, it stays up";
  EXPECT_TRUE(faceDown(b));
  tap(place(ps[0].second));
  wait(1);
  EXPECT_NEAR(progress(), kStep, 1e-3);
}

TEST_F(MemoryGameTest, NoPickWhileTheExitPopUpIsOpen) {
  startAndPlayShow();
  const vel::Button& back = playing().panel().backButton();
  tap(back.position());
  ASSERT_TRUE(isExitShow);
  tap(place(0));
  wait(0.5);
  EXPECT_EQ(count(kTap), 0u);
  EXPECT_TRUE(faceDown(0));
}

TEST_F(MemoryGameTest, SpeaksTheInstructionOnlyWhenAsked) {
  for (int hint : {0, 1}) {
    SCOPED_TRACE(hint);
    host->clearCalls();
    vel::Director::resetInstance();
    vel::Director::instance().setWindowSize({kWidth, kHeight});
    vel::Director::instance().setDesignResolution({kWidth, kHeight});
    isHintShow = hint;
    startGame();
    EXPECT_EQ(isHintShow, 0);
    wait(0.45);
    EXPECT_TRUE(hostCalls("PlayTextToSpeech").empty());
    wait(0.1);
    const auto said = hostCalls("PlayTextToSpeech");
    if (hint == 0) {
      EXPECT_TRUE(said.empty());
      EXPECT_TRUE(hostCalls("StopTextToSpeech").empty());
    } else {
      ASSERT_EQ(said.size(), 1u);
      EXPECT_EQ(said[0].args, std::vector<std::string>{"Match Same Card's"});
    }
  }
}

TEST_F(MemoryGameTest, LevelSeventeenRoutesHere) {
  const LevelRow* row = LevelRouter::find(17);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->name, "MemoryGame");
  vel::Director::instance().runWithScene(vel::Scene::create());
  frames(1);
  LevelRouter::route(17);
  wait(0.35);
  EXPECT_EQ(hostCalls("showInterstitial").size(), 1u);
  ASSERT_NE(game(), nullptr);
  EXPECT_EQ(scene()->name(), "MemoryGame");
}

}  // namespace
}  // namespace memtest
