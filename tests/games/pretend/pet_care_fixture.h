#pragma once
// The pet care game on the shared scene fixture: a page is opened the way the game opens it (the
// page global, then a fresh scene), played with queued touches and 1/60 s frames. Sounds are
// recorded with their ids, and every stop, so that a looping sound can be seen to end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/audio/audio_engine.h"
#include "engine/core/director.h"
#include "engine/nodes/particle_system.h"
#include "engine/nodes/skeleton_node.h"
#include "engine/nodes/sprite.h"
#include "furniture/hint.h"
#include "furniture/settings_panel.h"
#include "games/pretend/pet_care.h"
#include "game_scene_fixture.h"
#include "tests/games/named_nodes.h"

// What the page keeps to itself: the need and the wanted item, the bath's tool and flags, and
// which hint layer is which arrow.
struct PetCareProbe {
  static int needNumber(const PetCare& g) { return g.need_; }
  static int wantedItem(const PetCare& g) { return g.wantedItem(); }
  static int toolIndex(const PetCare& g) { return g.toolIndex_; }
  static bool isHolding(const PetCare& g) { return g.holding_; }
  static bool isBusy(const PetCare& g) { return g.busy_; }
  // The arrow hints are hint layers, which carry the hint layer's own name.
  static Hint& arrowHint(const PetCare& g, int i) { return *g.arrows_[i]; }
};

namespace petcaretest {

using vel::Vec2;

// The pages by the numbers the page global takes.
enum Page { kHome = 0, kBath = 1, kSleep = 2, kPlay = 3, kFood = 4 };
// Where the child finds the six thumbnails of each item page.
inline constexpr Vec2 kSleepThumb[6] = {{217, 314}, {395, 314}, {575, 314}, {212, 216}, {395, 217}, {575, 214}};
inline constexpr Vec2 kPlayThumb[6] = {{209, 308}, {350, 302}, {612, 306}, {283, 211}, {481, 305}, {485, 210}};
inline constexpr Vec2 kFoodThumb[6] = {{198, 217}, {386, 313}, {583, 208}, {200, 320}, {391, 211}, {577, 306}};
inline constexpr Vec2 kPuppyHome{403, 450};
inline constexpr Vec2 kMiddle{384, 683};

// The page's nodes by the names its layout gives them.
template <class T = vel::Sprite>
T& node(const PetCare& g, const std::string& name) {
  return scenetest::named<T>(g, name);
}
inline vel::Sprite& numberedNode(const PetCare& g, const char* prefix, int n) {
  return node(g, prefix + std::to_string(n));
}
inline int needNumber(const PetCare& g) { return PetCareProbe::needNumber(g); }
inline int wantedItem(const PetCare& g) { return PetCareProbe::wantedItem(g); }
inline int toolIndex(const PetCare& g) { return PetCareProbe::toolIndex(g); }
inline bool isHolding(const PetCare& g) { return PetCareProbe::isHolding(g); }
inline bool isBusy(const PetCare& g) { return PetCareProbe::isBusy(g); }
inline vel::SkeletonNode& puppy(const PetCare& g) { return node<vel::SkeletonNode>(g, "puppy"); }
inline vel::Sprite& bubble(const PetCare& g) { return node(g, "bubble"); }
inline vel::Sprite& needIcon(const PetCare& g) { return node(g, "need_icon"); }
// Item 1-7.
inline vel::Sprite& thumbnail(const PetCare& g, int k) { return numberedNode(g, "thumb_", k); }
// Tool 0-3.
inline vel::Sprite& tool(const PetCare& g, int t) { return numberedNode(g, "tool_", t); }
inline vel::Sprite& table(const PetCare& g) { return node(g, "table"); }
inline vel::Sprite& dirt(const PetCare& g, int i) { return numberedNode(g, "dirt_", i); }
inline vel::Sprite& soapSpread(const PetCare& g, int i) { return numberedNode(g, "soap_spread_", i); }
inline vel::Sprite& foam(const PetCare& g, int k) { return numberedNode(g, "foam_", k); }
inline vel::Sprite& waterDrop(const PetCare& g, int k) { return numberedNode(g, "water_drop_", k); }
inline vel::ParticleSystem& showerSpray(const PetCare& g) { return node<vel::ParticleSystem>(g, "shower_spray"); }
inline vel::Sprite& sleepingPuppy(const PetCare& g) { return node(g, "sleeping_puppy"); }
inline vel::Sprite& bed(const PetCare& g) { return node(g, "bed"); }
inline vel::Sprite& sleepCloud(const PetCare& g) { return node(g, "sleep_cloud"); }
// Sheep 1-3.
inline vel::Sprite& sheep(const PetCare& g, int s) { return numberedNode(g, "sheep_", s); }
// Arrow hint 1-4 (the bath's dirt patches; the food page uses the first).
inline Hint& arrowHint(const PetCare& g, int i) { return PetCareProbe::arrowHint(g, i); }

struct Effect {
  std::string file;
  bool loop = false;
  int id = 0;
  double time = 0;
};

class PetCareTest : public scenetest::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    vel::AudioEngine::instance().setObserver([this](const vel::AudioEvent& e) {
      using Kind = vel::AudioEvent::Kind;
      if (e.kind == Kind::EffectStarted) {
        sounds.push_back(e.file);
        effects.push_back({e.file, e.loop, e.id, director().totalTime()});
      }
      if (e.kind == Kind::EffectStopped) stoppedIds.push_back(e.id);
      if (e.kind == Kind::AllEffectsStopped) stopAllTimes.push_back(director().totalTime());
    });
  }

  // Opens `page` as a page change does, and runs its first frame.
  PetCare& open(int page) {
    petcare_page_no = page;
    director().runWithScene(PetCare::createScene());
    frames(1);
    return pet();
  }
  // The running pet care layer; fails the test during a fade or on another scene.
  PetCare& pet() { return running<PetCare>(); }
  bool fading() const { return director().transition() != nullptr; }
  // Runs frames until a fade starts (at most `seconds`); returns the seconds it took.
  double untilFade(double seconds) {
    const double start = director().totalTime();
    for (int i = 0; i < static_cast<int>(seconds * 60) + 1 && !fading(); ++i) frames(1);
    return director().totalTime() - start;
  }
  // Through the fade onto the next page.
  PetCare& afterFade() {
    wait(0.55);
    return pet();
  }

  // Finger down at `from`, one move to `to`, the finger stays down.
  void press(Vec2 from, Vec2 to) {
    down(from);
    frames(1);
    move(to);
    frames(1);
  }
  // n moves a few units either side of `at`, one a frame.
  void rub(Vec2 at, int n) {
    for (int i = 0; i < n; ++i) {
      move({at.x + (i % 2 ? 3.f : -3.f), at.y});
      frames(1);
    }
  }
  void lift(Vec2 at) {
    up(at);
    frames(1);
  }

  std::vector<std::string> speech() const {
    std::vector<std::string> out;
    for (const auto& c : hostCalls("PlayTextToSpeech")) out.push_back(c.args.empty() ? "" : c.args[0]);
    return out;
  }
  float bar() { return pet().panel().getProgressValue(); }
  // Every celebration, large or small, plays one particle sound.
  size_t celebrations() const { return countPrefix("particles_"); }
  // An arrow bobs up to 20 units above the point it marks.
  static void expectArrowAt(const vel::Node& arrow, Vec2 point) {
    EXPECT_FLOAT_EQ(arrow.position().x, point.x);
    EXPECT_GE(arrow.position().y, point.y - 0.01f);
    EXPECT_LE(arrow.position().y, point.y + 20.01f);
  }
  static Vec2 thumbHome(int page, int k) {
    const Vec2* homes = page == kSleep ? kSleepThumb : page == kPlay ? kPlayThumb : kFoodThumb;
    return homes[k - 1];
  }

  std::vector<Effect> effects;
  std::vector<int> stoppedIds;
  std::vector<double> stopAllTimes;
};

}  // namespace petcaretest
