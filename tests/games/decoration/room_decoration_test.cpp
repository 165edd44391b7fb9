// Room decoration: the chores in their order with the bar they show, drops that miss, the vase
// and frame in their own stage, the scrubbing loop, and the decoration panel's designs.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/audio/audio_engine.h"
#include "engine/nodes/sprite.h"
#include "engine/placeholder/placeholder_images.h"
#include "furniture/hint.h"
#include "furniture/menu_scenes.h"
#include "furniture/exit_pop_up.h"
#include "engine/nodes/sprite.h"
#include "furniture/settings_panel.h"
#include "games/decoration/room_decoration.h"
#include "tests/games/game_scene_fixture.h"

namespace {

using vel::Vec2;
using Room = RoomDecoration;

constexpr Vec2 kTrashHome[] = {{541, 864}, {408, 202}, {368, 361}, {108, 408}, {115, 211}, {479, 674}, {338, 673}};
constexpr Vec2 kWebAt[] = {{205, 1010}, {544, 1115}, {440, 484}, {294, 1128}, {270, 486}};
constexpr Vec2 kWaterAt[] = {{541, 385}, {245, 215}};
constexpr Vec2 kFruitHome[] = {{150, 680}, {689, 751}, {325, 578}, {578, 691}};
constexpr Vec2 kPillowHome[] = {{674, 545}, {108, 827}};
constexpr Vec2 kPillowTarget[] = {{222, 731}, {545, 736}};
constexpr Vec2 kDustbinOpening{635, 445};
constexpr Vec2 kBasketOpening{431, 641};
constexpr Vec2 kToolHome{638, 284};
constexpr Vec2 kRightButton{688, 205};
constexpr Vec2 kLeftButton{82, 205};
constexpr float kButtonX[] = {202, 317, 426, 544};
constexpr Vec2 kNowhere{700, 1000};

const std::vector<std::string> kInstructions = {
    "Throw trash into Dustbin",   "Remove Web using Web duster", "clean water on floor using mop",
    "collect fruits in basket",   "Tap to rotate vase",          "Tap to rotate frame",
    "Arrange pillow to its place", "Let's Decorate room"};

// Where each fruit sits in the basket, where the vase and the frame sparkle; the tools' animation tags.
constexpr Vec2 kFruitInBasket[] = {{467, 631}, {460, 618}, {424, 610}, {396, 629}};
constexpr Vec2 kVaseAt{296, 587}, kFrameSparkle{623, 1050};
constexpr int kDusterAnimationTag = 20, kMopAnimationTag = 30, kTableCategory = 7;
constexpr double kFrame = 1.0 / 60;

bool parked(const vel::Node& arrow) { return arrow.position() == Hint::kParkedAt; }
// The arrow bobs up to 20 above the point it marks.
bool marks(const vel::Node& arrow, Vec2 p) {
  const Vec2 at = arrow.position();
  return at.x == p.x && at.y >= p.y - 1e-3f && at.y <= p.y + 20.001f;
}

class RoomDecorationTest : public scenetest::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    vel::AudioEngine::instance().setObserver([this](const vel::AudioEvent& e) {
      events.push_back(e);
      if (e.kind == vel::AudioEvent::Kind::EffectStarted) sounds.push_back(e.file);
    });
  }

  void start() {
    isHintShow = 1;
    whichVelmiraLevelSelected = 4;
    director().runWithScene(Room::createScene());
    frames(1);
    wait(0.6);  // the dustbin has slid in
  }
  static Room& game() { return running<Room>(); }
  static vel::Sprite& node(const std::string& name) { return scenetest::named<vel::Sprite>(game(), name); }
  static vel::Sprite& numberedNode(const char* prefix, int k) { return node(prefix + std::to_string(k)); }
  static float bar() { return game().panel().getProgressValue(); }
  static vel::Sprite& arrow(int i) { return *game().hints().arrow(i); }
  std::vector<std::string> said() const {
    std::vector<std::string> out;
    for (const auto& c : hostCalls("PlayTextToSpeech")) out.push_back(c.args.empty() ? "" : c.args.front());
    return out;
  }

  // Finger 0 down at `from`, moved there in `steps` frames, lifted; then waits out the touch
  // pause that follows a drop.
  void drag(Vec2 from, Vec2 to, int steps = 6, double settle = 0.35) {
    SceneFixture::drag(from, to, steps);
    wait(settle);
  }
  // `moves` move events wobbling one unit about `at`, one a frame.
  void wobble(Vec2 at, int moves) {
    for (int i = 0; i < moves; ++i) {
      move(at + Vec2{static_cast<float>(i % 2), 0});
      frames(1);
    }
  }
  // Where the held tool must be for its tip to lie on `spot`.
  static Vec2 dusterOver(Vec2 spot) { return {spot.x + 110, spot.y + 20}; }
  static Vec2 mopOver(Vec2 spot) { return {spot.x, spot.y + 120}; }

  void throwAllTrash() {
    for (Vec2 home : kTrashHome) drag(home, kDustbinOpening);
    wait(1.3);  // the dustbin leaves and the duster slides home
  }
  // Holds the tool and cleans every spot in turn; the last clean ends the chore under the finger.
  void scrub(const Vec2* spots, int count, Vec2 (*over)(Vec2), int movesPerSpot) {
    down(kToolHome);
    frames(1);
    for (int i = 0; i < count; ++i) wobble(over(spots[i]), movesPerSpot);
    up(over(spots[count - 1]));
    frames(1);
  }
  void wipeAllWebs() {
    scrub(kWebAt, 5, dusterOver, 255);
    wait(1.4);
  }
  void mopAllWater() {
    scrub(kWaterAt, 2, mopOver, 251);
    wait(1.1);
  }
  void fillBasket() {
    for (Vec2 home : kFruitHome) drag(home, kBasketOpening);
  }
  void standVaseAndFrame() {
    wait(0.6);
    tap(node("vase").boundingBox().center());
    wait(1.1);  // its instruction has been spoken
    tap(node("frame").boundingBox().center());
    wait(0.6);
  }
  void placePillows() {
    drag(kPillowHome[0], kPillowTarget[0]);
    drag(kPillowHome[1], kPillowTarget[1]);
    wait(1.1);
  }
  void playToDecoration() {
    throwAllTrash();
    wipeAllWebs();
    mopAllWater();
    fillBasket();
    standVaseAndFrame();
    placePillows();
  }
  size_t stops() const {
    size_t n = 0;
    for (const auto& e : events) n += e.kind == vel::AudioEvent::Kind::EffectStopped;
    return n;
  }
  int lastStartedId(const std::string& file) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it)
      if (it->kind == vel::AudioEvent::Kind::EffectStarted && it->file == file) return it->id;
    return 0;
  }
  bool stopped(int id) const {
    for (const auto& e : events)
      if (e.kind == vel::AudioEvent::Kind::EffectStopped && e.id == id) return true;
    return false;
  }

  std::vector<vel::AudioEvent> events;
};

TEST_F(RoomDecorationTest, EveryChoreInOrderWithItsBarToTheDecorationStage) {
  start();
  ASSERT_NE(layer<Room>(), nullptr);
  EXPECT_EQ(hostCalls("storeScreenName").back().args, std::vector<std::string>{"RoomDecoration"});
  EXPECT_EQ(isHintShow, 0);
  EXPECT_EQ(bar(), 0);
  for (int k = 1; k <= 7; ++k) EXPECT_TRUE(marks(arrow(k), kTrashHome[k - 1])) << k;
  EXPECT_FLOAT_EQ(node("frame").rotation(), 30);
  EXPECT_FLOAT_EQ(node("vase").rotation(), -90);
  EXPECT_FLOAT_EQ(node("web duster").scale(), 0);

  // Trash: 14.2 an item, 100 with the seventh.
  for (int k = 1; k <= 7; ++k) {
    drag(kTrashHome[k - 1], kDustbinOpening, 6, 0.55);
    EXPECT_NEAR(bar(), k < 7 ? 14.2f * static_cast<float>(k) : 100.f, 1e-3) << k;
    EXPECT_FLOAT_EQ(numberedNode("trash ", k).scale(), 0) << k;
    EXPECT_TRUE(parked(arrow(k))) << k;
  }
  EXPECT_EQ(count("Tool_Drop_1.mp3"), 7u);
  wait(1.3);
  EXPECT_FLOAT_EQ(node("dustbin front").scale(), 0);
  EXPECT_FLOAT_EQ(node("web duster").scale(), 1);
  EXPECT_EQ(node("web duster").position(), kToolHome);
  EXPECT_EQ(arrow(0).position().x, kToolHome.x);

  // Webs: 20/255 an overlapping move, each web worth 20.
  down(kToolHome);
  frames(1);
  EXPECT_EQ(bar(), 0);  // reset from 100 by the pick
  for (int k = 1; k <= 5; ++k) EXPECT_FALSE(parked(arrow(k))) << k;
  for (int w = 1; w <= 5; ++w) {
    vel::Sprite& web = numberedNode("web ", w);
    wobble(dusterOver(kWebAt[w - 1]), 254);
    EXPECT_EQ(web.opacity(), 1) << w;
    EXPECT_FLOAT_EQ(web.scale(), 1) << w;
    wobble(dusterOver(kWebAt[w - 1]), 1);
    EXPECT_FLOAT_EQ(web.scale(), 0) << w;
    EXPECT_TRUE(parked(arrow(w))) << w;
    if (w < 5) {
      EXPECT_NEAR(bar(), 20.f * static_cast<float>(w), 0.01) << w;
    }
  }
  EXPECT_EQ(bar(), 100);
  up(dusterOver(kWebAt[4]));
  frames(1);
  wait(1.4);
  EXPECT_FLOAT_EQ(node("web duster").scale(), 0);
  EXPECT_EQ(node("mop").position(), kToolHome);

  // Water: 0.1970784314 an overlapping move; a puddle is clean at opacity 4.
  down(kToolHome);
  frames(1);
  EXPECT_EQ(bar(), 0);
  wobble(mopOver(kWaterAt[0]), 251);
  EXPECT_FLOAT_EQ(node("water 1").scale(), 0);
  EXPECT_NEAR(bar(), 251 * 0.1970784314f, 0.01);
  wobble(mopOver(kWaterAt[1]), 250);
  EXPECT_EQ(node("water 2").opacity(), 5);
  EXPECT_NEAR(bar(), 501 * 0.1970784314f, 0.01);  // about 98.7, 98.9 with the last move
  wobble(mopOver(kWaterAt[1]), 1);
  EXPECT_FLOAT_EQ(node("water 2").scale(), 0);
  EXPECT_EQ(bar(), 100);
  wait(1.1);
  for (int k = 1; k <= 4; ++k) EXPECT_TRUE(marks(arrow(k), kFruitHome[k - 1])) << k;

  // Fruits: 25 each; one that misses the basket goes home first.
  drag(kFruitHome[0], kNowhere, 6, 0.6);
  EXPECT_EQ(node("fruit 1").position(), kFruitHome[0]);
  EXPECT_EQ(bar(), 0);
  for (int k = 1; k <= 4; ++k) {
    drag(kFruitHome[k - 1], kBasketOpening);
    if (k < 4) {
      EXPECT_FLOAT_EQ(bar(), 25.f * static_cast<float>(k)) << k;
    }
  }
  EXPECT_EQ(bar(), 100);
  EXPECT_FLOAT_EQ(node("full basket").scale(), 1);
  EXPECT_FLOAT_EQ(node("empty basket").scale(), 0);
  for (int k = 1; k <= 4; ++k) EXPECT_FLOAT_EQ(numberedNode("fruit ", k).scale(), 0) << k;

  // The vase, then the frame, each tapped upright.
  standVaseAndFrame();
  EXPECT_FLOAT_EQ(node("vase").rotation(), 0);
  EXPECT_FLOAT_EQ(node("frame").rotation(), 0);
  EXPECT_TRUE(marks(arrow(1), kPillowHome[0]));
  EXPECT_TRUE(marks(arrow(2), kPillowHome[1]));

  // Pillows: a miss goes home, then each onto its own place.
  drag(kPillowHome[0], kNowhere, 6, 0.6);
  EXPECT_EQ(node("pillow 1").position(), kPillowHome[0]);
  EXPECT_TRUE(marks(arrow(1), kPillowHome[0]));
  placePillows();
  EXPECT_FLOAT_EQ(node("pillow on sofa 1").scale(), 1);
  EXPECT_FLOAT_EQ(node("pillow on sofa 2").scale(), 1);
  EXPECT_FLOAT_EQ(node("pillow 1").scale(), 0);

  // The decoration panel has risen with the first page of categories.
  EXPECT_EQ(node("decoration panel").position(), Vec2(384, 210));
  EXPECT_FLOAT_EQ(node("right button").scale(), 1.5f);
  EXPECT_FLOAT_EQ(node("left button").scale(), 0);
  for (int c = 1; c <= 8; ++c) EXPECT_FLOAT_EQ(numberedNode("category ", c).scale(), c <= 4 ? 1 : 0) << c;
  EXPECT_TRUE(marks(arrow(0), Vec2(202, 260)));
  EXPECT_EQ(said(), kInstructions);
}

TEST_F(RoomDecorationTest, EachFruitSettlesInItsOwnPlaceInTheBasketInAThirdOfASecond) {
  start();
  throwAllTrash();
  wipeAllWebs();
  mopAllWater();
  // Out of their order, so that a place taken by count rather than by fruit shows.
  for (int k : {3, 1, 4, 2}) {
    SCOPED_TRACE("fruit " + std::to_string(k));
    vel::Sprite& fruit = numberedNode("fruit ", k);
    const size_t before = bursts().size();
    drag(kFruitHome[k - 1], kBasketOpening, 6, 0);
    const double dropped = now();
    ASSERT_EQ(bursts().size(), before + 1);
    EXPECT_TRUE(bursts().back().small());
    EXPECT_EQ(bursts().back().at, kBasketOpening);
    EXPECT_EQ(fruit.fileName(), "RD_FruitsInBasket_" + std::to_string(k) + ".png");
    EXPECT_EQ(fruit.localZOrder(), 17);
    wait(0.15);
    EXPECT_NE(fruit.position(), kFruitInBasket[k - 1]) << "there too soon";
    while (now() < dropped + 0.3 + kFrame) frames(1);
    EXPECT_EQ(fruit.position(), kFruitInBasket[k - 1]);
    wait(0.1);
  }
}

TEST_F(RoomDecorationTest, EveryChoreSparklesWhereItsPieceLands) {
  start();
  // The trash's burst waits 0.2 s after the drop; the others come at once.
  drag(kTrashHome[0], kDustbinOpening, 6, 0);
  const double dropped = now();
  while (now() < dropped + 0.2 - 2 * kFrame) frames(1);
  EXPECT_TRUE(bursts().empty()) << "too early";
  wait(4 * kFrame);
  ASSERT_EQ(bursts().size(), 1u);
  EXPECT_NEAR(bursts()[0].time, dropped + 0.2, 2 * kFrame);
  wait(0.4);
  for (int k = 2; k <= 7; ++k) drag(kTrashHome[k - 1], kDustbinOpening);
  wait(1.3);
  std::vector<Vec2> want(7, kDustbinOpening);
  wipeAllWebs();
  want.insert(want.end(), std::begin(kWebAt), std::end(kWebAt));
  mopAllWater();
  want.insert(want.end(), std::begin(kWaterAt), std::end(kWaterAt));
  fillBasket();
  want.insert(want.end(), 4, kBasketOpening);
  standVaseAndFrame();
  want.push_back(kVaseAt);
  want.push_back(kFrameSparkle);
  placePillows();
  want.insert(want.end(), std::begin(kPillowTarget), std::end(kPillowTarget));
  std::vector<Vec2> seen;
  for (const scenetest::Burst& b : bursts()) {
    EXPECT_TRUE(b.small());
    seen.push_back(b.at);
  }
  EXPECT_EQ(seen, want);
  EXPECT_EQ(countPrefix("particles_"), want.size());
}

// Each instruction after its chore's end: 0.5 s in, then 1.2, 1, 1, 0.5, 1, 1 and 1 s after it.
TEST_F(RoomDecorationTest, EachInstructionComesOnItsTimeAfterItsChore) {
  const double built = now();
  start();
  std::vector<double> due{built + 0.5};
  for (int k = 1; k <= 7; ++k) drag(kTrashHome[k - 1], kDustbinOpening, 6, k < 7 ? 0.35 : 0);
  due.push_back(now() + 1.2);
  wait(1.3);
  scrub(kWebAt, 5, dusterOver, 255);
  due.push_back(now() - kFrame + 1);  // the fifth web went with the last move
  wait(1.4);
  scrub(kWaterAt, 2, mopOver, 251);
  due.push_back(now() - kFrame + 1);
  wait(1.1);
  for (int k = 1; k <= 4; ++k) drag(kFruitHome[k - 1], kBasketOpening, 6, k < 4 ? 0.35 : 0);
  due.push_back(now() + 0.5);
  wait(0.6);
  for (const char* name : {"vase", "frame"}) {
    const Vec2 at = node(name).boundingBox().center();
    down(at);
    frames(1);
    due.push_back(now() + 1);
    up(at);
    frames(1);
    wait(1.1);
  }
  drag(kPillowHome[0], kPillowTarget[0]);
  drag(kPillowHome[1], kPillowTarget[1], 6, 0);
  due.push_back(now() + 1);
  wait(1.1);
  ASSERT_EQ(utterances().size(), kInstructions.size());
  for (size_t i = 0; i < kInstructions.size(); ++i) {
    EXPECT_EQ(utterances()[i].text, kInstructions[i]);
    EXPECT_NEAR(utterances()[i].time, due[i], 2 * kFrame) << kInstructions[i];
  }
}

// While something is carried the arrow shows where it goes; between chores it shows the next thing to touch.
TEST_F(RoomDecorationTest, TheArrowPointsWhereTheCarriedThingGoesAndAtTheNextChore) {
  start();
  const Vec2 overTheBin{638, 284 + 130}, emptyBasket{431, 576}, besideTheVase{296 - 60, 587 + 60}, frame{624, 1202};
  // Carrying trash: the arrow over the dustbin.
  down(kTrashHome[0]);
  frames(1);
  move({500, 700});
  frames(1);
  EXPECT_TRUE(marks(arrow(0), overTheBin));
  up({500, 700});
  wait(1.1);
  throwAllTrash();
  EXPECT_TRUE(marks(arrow(0), kToolHome)) << "the duster";
  wipeAllWebs();
  EXPECT_TRUE(marks(arrow(0), kToolHome)) << "the mop";
  mopAllWater();
  // Carrying a fruit: the arrow on the empty basket.
  down(kFruitHome[1]);
  frames(1);
  move({600, 700});
  frames(1);
  EXPECT_TRUE(marks(arrow(0), emptyBasket));
  up({600, 700});
  wait(0.6);
  fillBasket();
  EXPECT_TRUE(marks(arrow(0), besideTheVase));
  wait(0.6);
  tap(node("vase").boundingBox().center());
  wait(0.1);
  EXPECT_TRUE(marks(arrow(0), frame));
  wait(1.1);
  tap(node("frame").boundingBox().center());
  wait(0.6);
  // Carrying a pillow: its own numbered arrow on its place on the sofa.
  for (int k = 1; k <= 2; ++k) {
    down(kPillowHome[k - 1]);
    frames(1);
    move({400, 900});
    frames(1);
    EXPECT_TRUE(marks(arrow(k + 2), kPillowTarget[k - 1])) << "pillow " << k;
    EXPECT_TRUE(parked(arrow(0)));
    up({400, 900});
    wait(0.6);
  }
}

// The dustbin slides in from 150 to the right over half a second; its back opens for 0.4 s
// at each item thrown in.
TEST_F(RoomDecorationTest, TheDustbinSlidesInAndOpensForEachItem) {
  isHintShow = 1;
  whichVelmiraLevelSelected = 4;
  director().runWithScene(Room::createScene());
  frames(1);
  for (const char* part : {"dustbin front", "dustbin shadow"}) EXPECT_GT(node(part).position().x, 638 + 140) << part;
  EXPECT_FLOAT_EQ(node("dustbin back").scale(), 0);
  wait(0.25);
  EXPECT_NEAR(node("dustbin front").position().x, 638 + 75, 8) << "half way at a quarter second";
  wait(0.3);
  for (const char* part : {"dustbin front", "dustbin shadow"}) EXPECT_EQ(node(part).position(), kToolHome) << part;

  drag(kTrashHome[0], kDustbinOpening, 6, 0);
  const double dropped = now();
  EXPECT_FLOAT_EQ(node("dustbin back").scale(), 1);
  while (now() < dropped + 0.4 - 2 * kFrame) frames(1);
  EXPECT_FLOAT_EQ(node("dustbin back").scale(), 1) << "closed too early";
  wait(4 * kFrame);
  EXPECT_FLOAT_EQ(node("dustbin back").scale(), 0);
}

TEST_F(RoomDecorationTest, ATrashItemDroppedOutsideGoesHomeAndTheHintsComeBack) {
  start();
  for (Vec2 outside : {kNowhere, Vec2{635, 300}, Vec2{400, 600}}) {
    SCOPED_TRACE(outside.x);
    const size_t backSounds = countPrefix("tool_back_to_place_");
    drag(kTrashHome[2], outside, 6, 0);
    EXPECT_EQ(countPrefix("tool_back_to_place_"), backSounds + 1);
    for (int k = 1; k <= 7; ++k) EXPECT_TRUE(parked(arrow(k))) << k;
    EXPECT_TRUE(parked(arrow(0)));
    // Input waits for the return: a tap on another item now picks nothing.
    tap(kTrashHome[0]);
    wait(0.6);
    EXPECT_EQ(node("trash 3").position(), kTrashHome[2]);
    EXPECT_EQ(node("trash 1").position(), kTrashHome[0]);
    for (int k = 1; k <= 7; ++k) EXPECT_TRUE(marks(arrow(k), kTrashHome[k - 1])) << k;
    EXPECT_EQ(bar(), 0);
  }
}

// Where a sprite's picture is drawn (its opaque pixels), in the layer's space; the sprite is
// centred on its position, unscaled.
vel::Rect drawnBox(const vel::Sprite& s) {
  const auto img = vel::PlaceholderImages::instance().image(s.fileName());
  int x0 = img->width, y0 = img->height, x1 = -1, y1 = -1;
  for (int y = 0; y < img->height; ++y)
    for (int x = 0; x < img->width; ++x)
      if (img->at(x, y)[3] >= 128) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  const Vec2 corner = s.position() - Vec2{img->width * 0.5f, img->height * 0.5f};  // bottom-left
  return {corner.x + x0, corner.y + (img->height - 1 - y1), static_cast<float>(x1 - x0 + 1), static_cast<float>(y1 - y0 + 1)};
}

// The bin a child sees is where a throw counts: the drop area, 3.5 times a 60-unit fruit round
// (635, 445), is the bin's opening, and the drawn bin stands inside it.
TEST_F(RoomDecorationTest, TheDrawnDustbinIsWhereAThrowCounts) {
  start();
  const vel::Rect area{635 - 105, 445 - 105, 210, 210};
  const vel::Rect bin = drawnBox(node("dustbin front"));
  EXPECT_GE(bin.origin.y, area.origin.y - 1);
  EXPECT_LE(bin.origin.y + bin.size.height, area.origin.y + area.size.height + 1);
  EXPECT_GE(bin.origin.x, area.origin.x - 1);
  EXPECT_LE(bin.origin.x + bin.size.width, area.origin.x + area.size.width + 1);
  EXPECT_GE(bin.size.height, area.size.height * 0.8f);  // and fills most of it
  // The shadow lies at the bin's foot.
  const vel::Rect shadow = drawnBox(node("dustbin shadow"));
  EXPECT_NEAR(shadow.midY(), bin.origin.y, 15);

  // 60 above the drawn bin: back home.
  drag(kTrashHome[2], {bin.midX(), bin.origin.y + bin.size.height + 60}, 6, 0.6);
  EXPECT_EQ(node("trash 3").position(), kTrashHome[2]);
  EXPECT_EQ(bar(), 0);
  // The middle of the drawn bin: in.
  drag(kTrashHome[2], {bin.midX(), bin.midY()});
  EXPECT_NEAR(bar(), 14.2, 0.01);
  // The bin's back, shown while the trash goes in, rises behind the top of the bin, in the opening.
  const vel::Rect back = drawnBox(node("dustbin back"));
  EXPECT_GE(back.origin.y, bin.origin.y + bin.size.height * 0.6f);
  EXPECT_LE(back.origin.y + back.size.height, area.origin.y + area.size.height + 1);
}

// The basket a child sees is where a fruit counts, and the fruit dropped in stays in sight: the
// basket in front (z 20 over the fruit's 17) hides at most a third of each fruit at its place.
TEST_F(RoomDecorationTest, TheDrawnBasketIsWhereAFruitCountsAndKeepsItsFruitInSight) {
  start();
  const vel::Rect area{431 - 60, 641 - 60, 120, 120};
  const vel::Sprite& basket = node("empty basket");
  const vel::Rect drawn = drawnBox(basket);
  EXPECT_NEAR(drawn.origin.y, area.origin.y, 5);
  EXPECT_NEAR(drawn.origin.y + drawn.size.height, area.origin.y + area.size.height, 5);
  EXPECT_NEAR(drawn.origin.x, area.origin.x, 5);
  EXPECT_NEAR(drawn.origin.x + drawn.size.width, area.origin.x + area.size.width, 5);

  const auto basketImg = vel::PlaceholderImages::instance().image(basket.fileName());
  const Vec2 basketCorner = basket.position() - Vec2{basketImg->width * 0.5f, basketImg->height * 0.5f};
  const auto basketOpaqueAt = [&](Vec2 p) {
    const int x = static_cast<int>(p.x - basketCorner.x), y = basketImg->height - 1 - static_cast<int>(p.y - basketCorner.y);
    return x >= 0 && y >= 0 && x < basketImg->width && y < basketImg->height && basketImg->at(x, y)[3] >= 128;
  };
  for (int k = 1; k <= 4; ++k) {
    const auto fruit = vel::PlaceholderImages::instance().image("RD_FruitsInBasket_" + std::to_string(k) + ".png");
    const Vec2 corner = kFruitInBasket[k - 1] - Vec2{fruit->width * 0.5f, fruit->height * 0.5f};
    int opaque = 0, hidden = 0;
    for (int y = 0; y < fruit->height; ++y)
      for (int x = 0; x < fruit->width; ++x)
        if (fruit->at(x, y)[3] >= 128) {
          ++opaque;
          hidden += basketOpaqueAt(corner + Vec2{x + 0.5f, fruit->height - 1 - y + 0.5f});
        }
    ASSERT_GT(opaque, 0) << k;
    EXPECT_LE(hidden * 3, opaque) << "fruit " << k << ": " << hidden << " of " << opaque << " pixels behind the basket";
  }

  // 60 above the drawn basket: home again; on its handle, near the top: in.
  throwAllTrash();
  wipeAllWebs();
  mopAllWater();
  const float top = drawn.origin.y + drawn.size.height;
  drag(kFruitHome[0], {drawn.midX(), top + 60}, 6, 0.6);
  EXPECT_EQ(node("fruit 1").position(), kFruitHome[0]);
  drag(kFruitHome[0], {drawn.midX(), top - 10});
  EXPECT_EQ(node("fruit 1").position(), kFruitInBasket[0]);
}

TEST_F(RoomDecorationTest, TheVaseAndTheFrameTurnOnlyInTheirOwnStage) {
  start();
  auto tapOn = [this](const char* name) {
    tap(node(name).boundingBox().center());
    wait(0.6);
  };
  tapOn("vase");
  tapOn("frame");
  EXPECT_FLOAT_EQ(node("vase").rotation(), -90);
  EXPECT_FLOAT_EQ(node("frame").rotation(), 30);

  throwAllTrash();
  wipeAllWebs();
  mopAllWater();
  tapOn("vase");
  EXPECT_FLOAT_EQ(node("vase").rotation(), -90);
  fillBasket();
  wait(0.6);

  // The frame before the vase does nothing.
  const size_t taps = count("button_tap_5.mp3");
  tapOn("frame");
  EXPECT_FLOAT_EQ(node("frame").rotation(), 30);
  EXPECT_EQ(count("button_tap_5.mp3"), taps);
  tapOn("vase");
  EXPECT_FLOAT_EQ(node("vase").rotation(), 0);
  EXPECT_EQ(count("button_tap_5.mp3"), taps + 1);
  tapOn("frame");
  EXPECT_FLOAT_EQ(node("frame").rotation(), 0);
  EXPECT_EQ(count("button_tap_5.mp3"), taps + 2);
  tapOn("vase");
  tapOn("frame");
  EXPECT_EQ(count("button_tap_5.mp3"), taps + 2);
  // The frame was tapped before its instruction came: only the next one is spoken.
  wait(1);
  const std::vector<std::string> words = said();
  EXPECT_EQ(std::count(words.begin(), words.end(), "Tap to rotate frame"), 0);
  EXPECT_EQ(words.back(), "Arrange pillow to its place");
}

// A tap after a throw must not throw the last item again; other fingers leave a drag alone.
TEST_F(RoomDecorationTest, OnlyTheDraggingFingerDropsAndOnlyOnce) {
  start();
  drag(kTrashHome[0], kDustbinOpening);
  ASSERT_NEAR(bar(), 14.2f, 1e-3);
  const size_t drops = count("Tool_Drop_1.mp3");
  tap(kNowhere);
  tap(kDustbinOpening);
  wait(0.4);
  EXPECT_NEAR(bar(), 14.2f, 1e-3);
  EXPECT_EQ(count("Tool_Drop_1.mp3"), drops);

  // Finger 0 holds trash 2; finger 1 touches trash 3 and lets go over the dustbin.
  down(kTrashHome[1]);
  frames(1);
  move({300, 500});
  frames(1);
  const vel::TouchPoint second[] = {{1, kTrashHome[2]}};
  director().touchesBegan(second);
  frames(1);
  const vel::TouchPoint secondAtBin[] = {{1, kDustbinOpening}};
  director().touchesMoved(secondAtBin);
  frames(1);
  director().touchesEnded(secondAtBin);
  frames(1);
  EXPECT_EQ(node("trash 3").position(), kTrashHome[2]);
  EXPECT_EQ(node("trash 2").position(), Vec2(300, 500));
  EXPECT_EQ(count("Tool_Drop_1.mp3"), drops);
  move(kDustbinOpening);
  frames(1);
  up(kDustbinOpening);
  frames(1);
  EXPECT_NEAR(bar(), 28.4f, 1e-3);
}

TEST_F(RoomDecorationTest, TheScrubbingSoundIsOneLoopWhileTheToolIsOverAWeb) {
  start();
  throwAllTrash();
  down(kToolHome);
  frames(1);
  wobble(dusterOver(kWebAt[0]), 40);
  EXPECT_EQ(count("ICS_Web.mp3"), 1u);
  const int first = lastStartedId("ICS_Web.mp3");
  for (const auto& e : events)
    if (e.id == first && e.kind == vel::AudioEvent::Kind::EffectStarted) {
      EXPECT_TRUE(e.loop);
    }
  EXPECT_FALSE(stopped(first));

  // Off the webs it stops; back on, one new loop.
  wobble({600, 700}, 3);
  EXPECT_TRUE(stopped(first));
  wobble(dusterOver(kWebAt[0]), 40);
  EXPECT_EQ(count("ICS_Web.mp3"), 2u);
  const int second = lastStartedId("ICS_Web.mp3");

  // Letting go stops it and sends the duster home with its plain picture.
  up(dusterOver(kWebAt[0]));
  frames(1);
  EXPECT_TRUE(stopped(second));
  wait(0.5);
  vel::Sprite& duster = node("web duster");
  EXPECT_EQ(duster.position(), kToolHome);
  EXPECT_EQ(duster.displayFrame(), "RD_WebDuster.png");
  EXPECT_EQ(duster.actionByTag(kDusterAnimationTag), nullptr);
  EXPECT_EQ(numberedNode("web ", 1).opacity(), 255 - 80);
  EXPECT_EQ(arrow(0).position().x, kToolHome.x);
}

// Overlapping webs are cleaned together, each move counting for both.
TEST_F(RoomDecorationTest, ATipOverTwoWebsCleansBoth) {
  start();
  throwAllTrash();
  down(kToolHome);
  frames(1);
  wobble(dusterOver({250, 1069}), 10);
  EXPECT_EQ(numberedNode("web ", 1).opacity(), 245);
  EXPECT_EQ(numberedNode("web ", 4).opacity(), 245);
  EXPECT_NEAR(bar(), 20 * 20.f / 255.f, 1e-3);
}

// The last web or puddle stops its tool's loop and animation at once.
TEST_F(RoomDecorationTest, TheLastSpotStopsTheLoopAndTheAnimationAtOnce) {
  start();
  throwAllTrash();
  struct Case {
    const char* tool;
    const char* sound;
    const char* picture;
    int tag;
    const Vec2* spots;
    int count;
    Vec2 (*over)(Vec2);
    int moves;
  };
  const Case cases[] = {
      {"web duster", "ICS_Web.mp3", "RD_WebDuster.png", kDusterAnimationTag, kWebAt, 5, dusterOver, 255},
      {"mop", "mop.mp3", "RD_Mop.png", kMopAnimationTag, kWaterAt, 2, mopOver, 251},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    down(kToolHome);
    frames(1);
    for (int i = 0; i < c.count; ++i) wobble(c.over(c.spots[i]), c.moves);
    vel::Sprite& tool = node(c.tool);
    EXPECT_TRUE(stopped(lastStartedId(c.sound)));
    EXPECT_EQ(tool.actionByTag(c.tag), nullptr);
    EXPECT_EQ(tool.displayFrame(), c.picture);
    // Still under the finger, the loop does not come back.
    const size_t loops = count(c.sound);
    wait(2);
    EXPECT_EQ(count(c.sound), loops);
    EXPECT_FLOAT_EQ(tool.scale(), 0);
  }
}

// The exit pop-up takes the finger away: the duster goes home and its loop stops; leaving the
// level from there leaves no loop behind.
TEST_F(RoomDecorationTest, TheExitPopUpLetsGoOfTheToolAndItsLoop) {
  start();
  throwAllTrash();
  down(kToolHome);
  frames(1);
  wobble(dusterOver(kWebAt[0]), 20);
  const int loop = lastStartedId("ICS_Web.mp3");
  ASSERT_NE(loop, 0);
  director().keyReleased(vel::KeyCode::Back);
  frames(2);
  EXPECT_TRUE(isExitShow);
  EXPECT_TRUE(stopped(loop));
  wait(0.5);
  EXPECT_EQ(node("web duster").position(), kToolHome);
  // The lifted finger and further moves reach nothing.
  wobble(dusterOver(kWebAt[0]), 5);
  up(dusterOver(kWebAt[0]));
  frames(1);
  EXPECT_EQ(count("ICS_Web.mp3"), 1u);
  EXPECT_EQ(numberedNode("web ", 1).opacity(), 255 - 20);

  ASSERT_TRUE(answerExit(false));  // back to the room
  wait(0.5);
  EXPECT_FALSE(isExitShow);
  down(kToolHome);
  frames(1);
  wobble(dusterOver(kWebAt[0]), 5);
  EXPECT_EQ(count("ICS_Web.mp3"), 2u);
  const int again = lastStartedId("ICS_Web.mp3");
  MenuScenes::setLevelScreenFactory([] { return vel::Scene::create(); });
  pressBack();
  wait(0.2);
  // Yes: the level screen half a second after the answer, not before.
  ASSERT_TRUE(answerExit(true));
  const double answered = now() - kFrame;  // the touch ended in the tap's second frame
  while (now() < answered + 0.5 - 2 * kFrame) frames(1);
  EXPECT_NE(layer<Room>(), nullptr) << "left before its half second";
  wait(4 * kFrame);
  EXPECT_EQ(layer<Room>(), nullptr);
  EXPECT_TRUE(stopped(again));
  MenuScenes::setLevelScreenFactory({});
}

TEST_F(RoomDecorationTest, CloudsDriftLeftAndComeBackOnTheRight) {
  start();
  vel::Sprite& cloud = node("cloud 2");
  const float x0 = cloud.position().x;
  wait(2);
  EXPECT_NEAR(cloud.position().x, x0 - 70, 0.5);
  wait((x0 - 70) / 35 + 0.1);  // past the left edge
  EXPECT_GT(cloud.position().x, 760);
  EXPECT_FLOAT_EQ(cloud.position().y, 1087);
}

TEST_F(RoomDecorationTest, DecorationButtonsDoNothingBeforeTheirStage) {
  start();
  for (Vec2 p : {Vec2{kButtonX[0], 210}, Vec2{kButtonX[2], 210}, kRightButton, kLeftButton}) tap(p);
  wait(1);
  for (const char* d : {"curtain design", "frame design", "table design"}) EXPECT_FLOAT_EQ(node(d).scale(), 0) << d;
  EXPECT_FLOAT_EQ(node("curtain").scale(), 1);
  EXPECT_FLOAT_EQ(numberedNode("category ", 5).scale(), 0);
}

class RoomDecorationPanelTest : public RoomDecorationTest {
 protected:
  void SetUp() override {
    RoomDecorationTest::SetUp();
    start();
    playToDecoration();
  }
  // Taps category c (turning to its page first) n times; the designs it showed.
  std::vector<std::string> cycle(int c, int n, const char* sprite) {
    if (c > 4) {
      tap(kRightButton);
      wait(1);
    }
    std::vector<std::string> shown;
    for (int i = 0; i < n; ++i) {
      EXPECT_TRUE(scenetest::seenAt(game(), {kButtonX[(c - 1) % 4], 210}, numberedNode("category ", c)));
      tap({kButtonX[(c - 1) % 4], 210});
      wait(0.35);
      shown.push_back(node(sprite).displayFrame());
    }
    return shown;
  }
};

TEST_F(RoomDecorationPanelTest, TheTableSkipsDesignsTwoNineAndTwelve) {
  const std::vector<std::string> shown = cycle(kTableCategory, 13, "table design");
  std::vector<std::string> want;
  for (int n : {1, 3, 4, 5, 6, 7, 8, 10, 11, 13, 14, 15, 1}) want.push_back("RD_Table_" + std::to_string(n) + ".png");
  EXPECT_EQ(shown, want);
  EXPECT_FLOAT_EQ(node("table").scale(), 0);
  EXPECT_FLOAT_EQ(node("table design").scale(), 1);
}

TEST_F(RoomDecorationPanelTest, EveryOtherCategoryCyclesFifteenDesigns) {
  const struct {
    int category;
    const char* sprite;
    const char* replaced;
    const char* prefix;
  } cases[] = {
      {1, "curtain design", "curtain", "RD_Curtain_"}, {2, "pillow design", "pillow on sofa 1", "RD_PiloNumber_"},
      {3, "frame design", "frame", "RD_Frame_"},       {4, "vase design", "vase", "RD_Vase_"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sprite);
    const std::vector<std::string> shown = cycle(c.category, 16, c.sprite);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(shown[i], c.prefix + std::to_string(i % 15 + 1) + ".png") << i;
    EXPECT_FLOAT_EQ(node(c.replaced).scale(), 0);
  }
  EXPECT_FLOAT_EQ(node("pillow on sofa 2").scale(), 0);
  EXPECT_EQ(node("pillow design").localZOrder(), 14);
  EXPECT_TRUE(parked(arrow(0)));
}

// Each design change sparkles on the object it changes, and now and then (one change in five,
// and then nine praise voices in twelve) a voice praises it.
TEST_F(RoomDecorationPanelTest, EachDesignSparklesOnItsObjectAndAboutOneInFiveIsPraised) {
  const Vec2 spot[5] = {{}, {239, 1042}, {383, 714}, {624, 1202}, {296, 587}};
  const size_t praised = countPrefix("appreciation_sound_");
  constexpr int kRounds = 40;
  for (int round = 0; round < kRounds; ++round)
    for (int c = 1; c <= 4; ++c) {
      const size_t before = bursts().size();
      tap({kButtonX[c - 1], 210});
      wait(0.35);
      ASSERT_EQ(bursts().size(), before + 1) << "category " << c;
      EXPECT_TRUE(bursts().back().small());
      EXPECT_EQ(bursts().back().at, spot[c]) << "category " << c;
    }
  // 160 changes: about 27 voices; none or every time would be far off.
  const size_t voices = countPrefix("appreciation_sound_") - praised;
  EXPECT_GE(voices, 12u);
  EXPECT_LE(voices, 45u);
}

// A child taps faster than the button dips: every tap shows the next design.
TEST_F(RoomDecorationPanelTest, QuickTapsOnACategoryEachShowTheNextDesign) {
  for (int i = 0; i < 3; ++i) {
    tap({kButtonX[0], 210});
    frames(4);
  }
  EXPECT_EQ(node("curtain design").displayFrame(), "RD_Curtain_3.png");
  wait(0.5);
  EXPECT_FLOAT_EQ(numberedNode("category ", 1).scale(), 1);
  tap({kButtonX[0], 210});
  wait(0.35);
  EXPECT_EQ(node("curtain design").displayFrame(), "RD_Curtain_4.png");

  // A tap on a button of the page going away neither counts nor brings it back.
  tap(kRightButton);
  frames(2);
  tap({kButtonX[0], 210});
  wait(1);
  EXPECT_EQ(node("curtain design").displayFrame(), "RD_Curtain_4.png");
  for (int c = 1; c <= 8; ++c) EXPECT_FLOAT_EQ(numberedNode("category ", c).scale(), c <= 4 ? 0 : 1) << c;
}

TEST_F(RoomDecorationPanelTest, TheArrowsTurnPagesAndQuickTapsLeaveOnePage) {
  tap(kRightButton);
  wait(1);
  for (int c = 1; c <= 8; ++c) EXPECT_FLOAT_EQ(numberedNode("category ", c).scale(), c <= 4 ? 0 : 1) << c;
  EXPECT_FLOAT_EQ(node("right button").scale(), 0);
  EXPECT_FLOAT_EQ(node("left button").scale(), 1.5f);
  for (const char* d : {"rug design", "sofa design", "wall design"}) {
    tap({kButtonX[d[0] == 'r' ? 0 : d[0] == 's' ? 1 : 3], 210});
    wait(0.35);
    EXPECT_FLOAT_EQ(node(d).scale(), 1) << d;
  }
  EXPECT_FLOAT_EQ(node("rug").scale(), 0);
  EXPECT_FLOAT_EQ(node("sofa").scale(), 0);
  EXPECT_FLOAT_EQ(node("wall").scale(), 0);

  // Left, and right again before the first page has grown back: only the second page shows.
  tap(kLeftButton);
  wait(0.25);
  tap(kRightButton);
  wait(1.2);
  for (int c = 1; c <= 8; ++c) EXPECT_FLOAT_EQ(numberedNode("category ", c).scale(), c <= 4 ? 0 : 1) << c;
  EXPECT_FLOAT_EQ(node("left button").scale(), 1.5f);
  EXPECT_FLOAT_EQ(node("right button").scale(), 0);
}

}  // namespace
