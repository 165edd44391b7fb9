#include "games/dressup/pet_dress_up.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/base/image.h"
#include "engine/nodes/render_texture.h"
#include "engine/nodes/skeleton_node.h"
#include "engine/nodes/sprite.h"
#include "engine/render/image_io.h"
#include "engine/render/main_thread_queue.h"
#include "engine/widgets/button.h"
#include "furniture/settings_panel.h"
#include "tests/games/game_scene_fixture.h"
#include "tests/games/drawn_scene_fixture.h"

namespace {

using scenetest::named;
using vel::Vec2;

// The four buttons (glasses, dress, head accessory, tie), where they stand and where the
// sparkle of each shows on the dog.
constexpr const char* kButtonNames[4] = {"glasses button", "dress button", "head accessory button", "tie button"};
constexpr Vec2 kButtonAt[4] = {{169, 260}, {314, 260}, {456, 260}, {600, 260}};
constexpr Vec2 kSparkleAt[4] = {{398, 890}, {380, 640}, {367, 1051}, {384, 695}};
constexpr double kSparkleDelay = 0.25;
constexpr double kFrame = 1.0 / 60;

// Every outfit slot the skeleton carries, written out independently of the game.
std::vector<std::string> slotsOf(int kind, int n) {
  const std::string d = std::to_string(n);
  switch (kind) {
    case 0: return {"Glass " + d};
    case 1:
      // Dress 9 is one slot without hand pieces. The other fourteen dresses have three slots each,
      // which gives 14 * 3 + 1 = 43 dress slots.
      if (n == 9) return {"Dress 9"};
      return {"Dress " + d, "Dress " + d + " Right Hand", "Dress " + d + " Left Hand"};
    case 2: return {"Head accessory " + d};
    default: return {"Tie " + d};
  }
}
std::vector<std::string> allSlotsOf(int kind) {
  std::vector<std::string> out;
  for (int n = 1; n <= 15; ++n)
    for (const auto& s : slotsOf(kind, n)) out.push_back(s);
  return out;
}

class PetDressUpTest : public scenetest::SceneFixture {
 protected:
  void start() {
    director().runWithScene(PetDressUp::createScene());
    frames(1);
  }
  static PetDressUp& game() { return running<PetDressUp>(); }
  static vel::Node& node(const char* name) { return named<vel::Node>(game(), name); }
  static vel::SkeletonNode& dog() { return dynamic_cast<vel::SkeletonNode&>(node("dog")); }
  static float alpha(const std::string& slot) {
    const int s = dog().findSlot(slot);
    EXPECT_GE(s, 0) << slot;
    return s < 0 ? -1 : dog().animation().skeleton().slots()[static_cast<size_t>(s)].color.a;
  }
  // The outfit slots of one kind that show now.
  static std::set<std::string> worn(int kind) {
    std::set<std::string> out;
    for (const auto& s : allSlotsOf(kind))
      if (alpha(s) > 0) out.insert(s);
    return out;
  }
  static std::set<std::string> design(int kind, int n) {
    auto v = slotsOf(kind, n);
    return {v.begin(), v.end()};
  }
  // A tap a little off the middle of the button, where the child sees it.
  void press(int kind) {
    const Vec2 at = kButtonAt[kind] + Vec2{20, -15};
    EXPECT_TRUE(scenetest::seenAt(game(), at, node(kButtonNames[kind])));
    tap(at);
  }
  // The game's own settle time: every button has grown in and finished its first pulse.
  void settle() { wait(2.1); }
};

TEST_F(PetDressUpTest, BuildsTheSceneWithEveryOutfitHiddenAndTheButtonsGrowingIn) {
  start();
  EXPECT_EQ(vel::KeyValueStore::instance().getString("CLASSNAME", ""), "Petdressup");
  EXPECT_FALSE(vel::KeyValueStore::instance().getBool("rectads", true));
  EXPECT_EQ(dog().position(), (Vec2{383, 456}));
  EXPECT_EQ(dog().localZOrder(), 4);
  EXPECT_EQ(dog().currentAnimationName(0), "Ideal 1");
  size_t outfitSlots = 0;
  for (int kind = 0; kind < 4; ++kind)
    for (const auto& s : allSlotsOf(kind)) {
      EXPECT_EQ(alpha(s), 0) << s;
      ++outfitSlots;
    }
  EXPECT_EQ(outfitSlots, 88u);

  const vel::Button& back = game().panel().backButton();
  EXPECT_EQ(node("save button").position(), (back.position() - Vec2{0, 130}));
  EXPECT_EQ(node("button panel").position(), (Vec2{390, 253}));
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(node(kButtonNames[k]).position(), kButtonAt[k]) << k;
    EXPECT_EQ(node(kButtonNames[k]).localZOrder(), 2) << k;
    EXPECT_FLOAT_EQ(node(kButtonNames[k]).scale(), 0) << k;
  }
  // Button k grows from 0.5 + 0.25 (k - 1) s over 0.25 s.
  wait(0.5);
  tap(kButtonAt[0] + Vec2{20, -15});
  EXPECT_TRUE(worn(0).empty()) << "a button that has not grown in takes no tap";
  wait(0.3);
  EXPECT_FLOAT_EQ(node("button panel").scale(), 1);
  EXPECT_FLOAT_EQ(node(kButtonNames[0]).scale(), 1);
  EXPECT_FLOAT_EQ(node(kButtonNames[3]).scale(), 0);
  settle();
  for (const char* b : kButtonNames) EXPECT_FLOAT_EQ(node(b).scale(), 1) << b;
}

// Button i grows in over 0.25 s from 0.5 + 0.25 (i - 1) s, one after the other.
TEST_F(PetDressUpTest, TheButtonsGrowInOneAfterAnother) {
  const double built = now();
  start();
  std::array<bool, 4> early{}, grown{};
  while (now() < built + 1.6) {
    const double t = now() - built;
    for (int k = 0; k < 4; ++k) {
      const double from = 0.5 + 0.25 * k;
      const float scale = node(kButtonNames[k]).scale();
      if (t < from - 1.5 / 60 && scale != 0) early[static_cast<size_t>(k)] = true;
      if (t > from + 0.25 + 1.5 / 60 && t < from + 0.3) grown[static_cast<size_t>(k)] = std::abs(scale - 1) < 0.05f;
    }
    frames(1);
  }
  for (int k = 0; k < 4; ++k) {
    EXPECT_FALSE(early[static_cast<size_t>(k)]) << kButtonNames[k] << " grew before its turn";
    EXPECT_TRUE(grown[static_cast<size_t>(k)]) << kButtonNames[k];
  }
}

TEST_F(PetDressUpTest, EveryButtonCyclesFifteenDesignsBackToTheFirst) {
  start();
  settle();
  std::set<std::string> idles;
  for (int kind = 0; kind < 4; ++kind) {
    SCOPED_TRACE(kButtonNames[kind]);
    // One tap more than there are designs, to see the wrap.
    for (int tapNo = 1; tapNo <= 16; ++tapNo) {
      const size_t before = count("button_tap (3).mp3");
      press(kind);
      // Tap 1 gives design 1, tap 15 gives (15 - 1) % 15 + 1 = 15, and tap 16 gives 15 % 15 + 1 =
      // 1 again.
      const int expected = (tapNo - 1) % 15 + 1;
      EXPECT_EQ(worn(kind), design(kind, expected)) << "tap " << tapNo;
      EXPECT_EQ(count("button_tap (3).mp3"), before + 1);
      const std::string idle(dog().currentAnimationName(0));
      EXPECT_TRUE(idle == "Ideal 1" || idle == "Ideal 2" || idle == "Ideal 3" || idle == "Ideal 4") << idle;
      idles.insert(idle);
    }
  }
  // Each change draws its idle afresh: over 64 changes all four come up.
  EXPECT_EQ(idles.size(), 4u);
}

TEST_F(PetDressUpTest, DressNineHasNoHandsAndLeavesNoStrayHandPieces) {
  start();
  settle();
  for (int n = 1; n <= 7; ++n) press(1);
  press(1);
  EXPECT_EQ(worn(1), (std::set<std::string>{"Dress 8", "Dress 8 Right Hand", "Dress 8 Left Hand"}));
  press(1);
  EXPECT_EQ(worn(1), (std::set<std::string>{"Dress 9"}));
  press(1);
  EXPECT_EQ(worn(1), (std::set<std::string>{"Dress 10", "Dress 10 Right Hand", "Dress 10 Left Hand"}));
  // Round the cycle: from 15 back to 1 and on to 9 again.
  for (int n = 11; n <= 15 + 9; ++n) press(1);
  EXPECT_EQ(worn(1), (std::set<std::string>{"Dress 9"}));
}

TEST_F(PetDressUpTest, FourKindsAreWornTogetherAndShowOnTheDog) {
  start();
  settle();
  const size_t bare = dog().animation().drawData().items.size();
  press(0);
  press(1);
  press(1);
  press(2);
  press(3);
  press(3);
  press(3);
  EXPECT_EQ(worn(0), design(0, 1));
  EXPECT_EQ(worn(1), design(1, 2));
  EXPECT_EQ(worn(2), design(2, 1));
  EXPECT_EQ(worn(3), design(3, 3));
  // Six pieces drawn: glasses, dress with two hands, head accessory and tie.
  EXPECT_EQ(dog().animation().drawData().items.size(), bare + 6);

  // Two fingers on two buttons at once change both.
  const vel::TouchPoint both[2] = {{1, kButtonAt[0]}, {2, kButtonAt[3]}};
  director().touchesBegan(both);
  frames(1);
  director().touchesEnded(both);
  frames(1);
  EXPECT_EQ(worn(0), design(0, 2));
  EXPECT_EQ(worn(3), design(3, 4));
  EXPECT_EQ(worn(1), design(1, 2));
}

TEST_F(PetDressUpTest, BarksAtTwoSecondsThenEveryFiveWhateverThePlayerDoes) {
  start();
  // Together with the frame in start this ends just short of 2 s; the next 0.1 s crosses it.
  wait(1.95);
  EXPECT_EQ(countPrefix("dog_bark"), 0u);
  wait(0.1);
  EXPECT_EQ(countPrefix("dog_bark"), 1u);
  size_t barks = 1;
  for (double t = 7; t <= 37; t += 5) {
    // Taps on every button in between do not move the timetable.
    for (int kind = 0; kind < 4; ++kind) press(kind);
    while (director().totalTime() < t - 0.05) frames(1);
    EXPECT_EQ(countPrefix("dog_bark"), barks) << t;
    wait(0.1);
    EXPECT_EQ(countPrefix("dog_bark"), ++barks) << t;
  }
  for (const auto& s : sounds) {
    if (s.rfind("dog_bark", 0) != 0) continue;
    EXPECT_TRUE(s == "dog_bark1.mp3" || s == "dog_bark2.mp3" || s == "dog_bark3.mp3" || s == "dog_bark4.mp3") << s;
  }
}

TEST_F(PetDressUpTest, ButtonsPulseEveryTwoSecondsFromThreeAndCloudsDriftRound) {
  start();
  auto pulsing = [] {
    int n = 0;
    for (const char* b : kButtonNames) n += node(b).scale() < 0.999f;
    return n;
  };
  wait(2.9);
  EXPECT_EQ(pulsing(), 0);
  // One button at a time, drawn afresh each time: over twenty pulses every button has its turn.
  std::set<int> pulsed;
  for (double t = 3; t <= 41; t += 2) {
    while (director().totalTime() < t + 0.3) frames(1);
    EXPECT_EQ(pulsing(), 1) << t;
    for (int k = 0; k < 4; ++k)
      if (node(kButtonNames[k]).scale() < 0.999f) pulsed.insert(k);
    while (director().totalTime() < t + 1.05) frames(1);
    EXPECT_EQ(pulsing(), 0) << t;
  }
  EXPECT_EQ(pulsed, (std::set<int>{0, 1, 2, 3}));

  // Ten minutes of play: the clouds stay in their lanes and come round again.
  vel::Node& cloud1 = node("cloud 1");
  vel::Node& cloud2 = node("cloud 2");
  bool wrapped1 = false, wrapped2 = false;
  vel::Scene* scene = director().runningScene();
  for (int i = 0; i < 600 * 60; ++i) {
    frames(1);
    if (i % 900 == 0) press(i / 900 % 4);
    EXPECT_LE(cloud1.position().x, 868 + 10.f);
    EXPECT_GE(cloud2.position().x, -100 - 10.f);
    wrapped1 = wrapped1 || cloud1.position().x < 0;
    wrapped2 = wrapped2 || cloud2.position().x > 768;
    if (HasFailure()) break;
  }
  EXPECT_TRUE(wrapped1);
  EXPECT_TRUE(wrapped2);
  EXPECT_EQ(cloud1.position().y, 912);
  EXPECT_EQ(cloud2.position().y, 1111);
  EXPECT_EQ(director().runningScene(), scene);
  // A bark every 5 s from 2 s, each drawn from the four.
  EXPECT_EQ(countPrefix("dog_bark"), static_cast<size_t>((director().totalTime() - 2) / 5) + 1);
  for (int n = 1; n <= 4; ++n) EXPECT_GT(count("dog_bark" + std::to_string(n) + ".mp3"), 0u) << n;
}

TEST_F(PetDressUpTest, LevelSevenOpensFromTheRouterAndTheExitPopUpKeepsTapsAway) {
  ASSERT_NE(LevelRouter::find(7), nullptr);
  EXPECT_EQ(LevelRouter::find(7)->name, "PetDressUp");
  director().runWithScene(vel::Scene::create());
  frames(1);
  whichVelmiraLevelSelected = 7;
  setting_penal::ReDirectToLevel();
  wait(0.4);
  ASSERT_NE(layer<PetDressUp>(), nullptr);
  settle();

  pressBack();
  ASSERT_TRUE(isExitShow);
  tap(kButtonAt[0]);
  EXPECT_TRUE(worn(0).empty());
  EXPECT_EQ(count("button_tap (3).mp3"), 0u);
  ASSERT_TRUE(answerExit(false));
  press(0);
  EXPECT_EQ(worn(0), design(0, 1));
}

TEST_F(PetDressUpTest, EachButtonSparklesOnceOnItsPieceOfTheDogAQuarterSecondLater) {
  start();
  settle();
  for (int kind = 0; kind < 4; ++kind) {
    SCOPED_TRACE(kButtonNames[kind]);
    const size_t before = bursts().size();
    down(kButtonAt[kind]);
    frames(1);
    const double tapped = now();
    up(kButtonAt[kind]);
    while (now() < tapped + kSparkleDelay - 2 * kFrame) frames(1);
    EXPECT_EQ(bursts().size(), before) << "sparkle too early";
    wait(4 * kFrame);
    ASSERT_EQ(bursts().size(), before + 1);
    const scenetest::Burst& b = bursts().back();
    EXPECT_TRUE(b.small());
    EXPECT_EQ(b.at, kSparkleAt[kind]);
    EXPECT_NEAR(b.time, tapped + kSparkleDelay, 2 * kFrame);
    wait(0.5);
  }
  // Only the particle sound with them, never a praise voice.
  EXPECT_EQ(countPrefix("particles_"), 4u);
  EXPECT_EQ(countPrefix("appreciation_sound_"), 0u);
}

// The save button, drawing the real scene into the picture.
class PetDressUpSaveTest : public scenetest::DrawnScene<PetDressUpTest> {
 protected:
  static std::array<int, 3> rgb(const vel::Image& img, Vec2 design) {
    const Vec2 w = game().convertToWorldSpace(design);
    // World y counts from the bottom and image rows from the top: in a picture 1366 high, y 260 is
    // row 1366 - 1 - 260 = 1105.
    const uint8_t* p = img.at(static_cast<int>(w.x), img.height - 1 - static_cast<int>(w.y));
    return {p[0], p[1], p[2]};
  }
  static bool near(std::array<int, 3> a, std::array<int, 3> b, int tolerance = 6) {
    for (size_t i = 0; i < 3; ++i)
      if (std::abs(a[i] - b[i]) > tolerance) return false;
    return true;
  }
};

TEST_F(PetDressUpSaveTest, SavesTheDogAndItsOutfitWithoutThePanelAndButtons) {
  start();
  settle();
  press(1);
  press(3);
  wait(2);  // the sparkles of the taps are gone

  const size_t taps = count("button_tap_1.mp3");
  tap(game().convertToWorldSpace(node("save button").position()));
  EXPECT_EQ(count("button_tap_1.mp3"), taps + 1);
  EXPECT_EQ(hostCalls("RequestPermission").size(), 1u);
  step(0.3);
  const std::string path = dir.path() + "/Velmira.png";
  // The file must not exist yet 0.3 s after the tap; it is expected once another 1.5 s have run.
  EXPECT_FALSE(vel::Files::existsOnDisk(path));
  step(1.5);
  ASSERT_TRUE(vel::Files::existsOnDisk(path));
  const auto gallery = hostCalls("SaveImageToGallery");
  ASSERT_EQ(gallery.size(), 1u);
  EXPECT_EQ(gallery[0].args, std::vector<std::string>{"/" + path});
  // The nodes left out of the picture must be showing again after the save.
  for (const char* n : {"button panel", "save button", kButtonNames[0], kButtonNames[1], kButtonNames[2],
                        kButtonNames[3]})
    EXPECT_TRUE(node(n).isVisible()) << n;
  EXPECT_TRUE(game().panel().isVisible());

  auto saved = vel::loadImageFile(path);
  ASSERT_TRUE(saved);
  // Draws the same scene as it now stands, buttons included, as a control for the saved picture.
  auto live = vel::RenderTexture::create(scenetest::kWidth, scenetest::kHeight);
  ASSERT_TRUE(live);
  live->begin(vel::Color4F{1, 1, 1, 1});
  live->visitNode(game());
  live->end();
  const vel::Image screen = live->readPixels();

  // Where the panel, the buttons and the back and save buttons stand, the picture shows the sky
  // at that height, as it is beside them where nothing else stands.
  struct Spot {
    const char* what;
    Vec2 at, open;
  };
  const Vec2 save = node("save button").position();
  const Vec2 back = game().panel().backButton().position();
  const Spot spots[] = {
      {"glasses button", {169, 260}, {20, 260}},  {"dress button", {314, 280}, {20, 280}},
      {"head accessory button", {456, 240}, {748, 240}}, {"tie button", {600, 260}, {748, 260}},
      {"button panel", {390, 170}, {20, 170}},    {"save button", save, {save.x + 300, save.y}},
      {"back button", back, {back.x + 300, back.y}},
  };
  for (const Spot& s : spots) {
    EXPECT_TRUE(near(rgb(*saved, s.at), rgb(*saved, s.open))) << s.what;
    // Without this control, a spot that missed its button would pass the check above while proving
    // nothing.
    EXPECT_FALSE(near(rgb(screen, s.at), rgb(screen, s.open))) << s.what << " shows on screen";
  }
  // The dog in its blue dress and red tie is in the picture, away from the labels on them.
  const auto dress = rgb(*saved, {275, 590}), tie = rgb(*saved, {362, 722}), fur = rgb(*saved, {330, 900});
  // Compares channels with each other and not with exact colours: blue over red for the dress, red
  // over blue for the tie and the fur.
  EXPECT_GT(dress[2], dress[0] + 40);
  EXPECT_GT(tie[0], tie[2] + 40);
  EXPECT_GT(fur[0], fur[2] + 60);
  EXPECT_FALSE(near(fur, rgb(*saved, {20, 900})));
}

}  // namespace
