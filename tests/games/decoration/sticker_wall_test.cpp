#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/base/image.h"
#include "engine/base/log.h"
#include "engine/nodes/particle_system.h"
#include "engine/nodes/render_texture.h"
#include "engine/nodes/sprite.h"
#include "engine/particles/particle_library.h"
#include "engine/placeholder/placeholder_images.h"
#include "engine/render/image_io.h"
#include "engine/render/main_thread_queue.h"
#include "engine/widgets/button.h"
#include "furniture/hint.h"
#include "furniture/particle.h"
#include "furniture/settings_panel.h"
#include "games/decoration/sticker_wall.h"
#include "tests/games/game_scene_fixture.h"
#include "tests/games/named_nodes.h"
#include "tests/games/drawn_scene_fixture.h"

// The wall's counters and flags, which the tree does not show.
struct StickerWallProbe {
  static int page(const Lvl_StickerWall& g) { return g.page_; }
  static int placedCount(const Lvl_StickerWall& g) { return g.count_; }
  static int selectedIndex(const Lvl_StickerWall& g) { return g.selected_; }
  static bool wallCleared(const Lvl_StickerWall& g) { return g.wallCleared_; }
  static bool pinchHintPending(const Lvl_StickerWall& g) { return g.pinchHint_; }
  static float previousAngle(const Lvl_StickerWall& g) { return g.previousAngle_; }
  static const PictureSaver& saver(const Lvl_StickerWall& g) { return g.saver_; }
};

namespace {

using vel::TouchPoint;
using vel::Vec2;
using Wall = Lvl_StickerWall;

constexpr const char* kTap = "button_tap_1.mp3";
constexpr const char* kDelete = "DeleteSound.mp3";
constexpr Vec2 kDeleteAt{520, 1295};
constexpr Vec2 kResetAt{380, 1295};
constexpr Vec2 kMarkerParked{12345678848.f, 12345678848.f};
constexpr int kStickerCount = 40, kMaxPlaced = 99;
constexpr const char* kSpeech = "drag sticker and zoom in, zoom out , rotation and create your sticker wall";
// Panel sticker n in its place on its page: two rows of five.
Vec2 panelAt(int n) {
  const int k = (n - 1) % 10;
  return {130 + 120.f * static_cast<float>(k % 5), k < 5 ? 350.f : 250.f};
}
constexpr const char* kPrevious = "Previous rotation from rotation action. ";
constexpr const char* kPost = "Post rotation from rotation action. ";

// The number after `prefix`, or NaN when the line is something else.
double logged(const std::string& line, const std::string& prefix) {
  if (line.rfind(prefix, 0) != 0) return std::nan("");
  return std::stod(line.substr(prefix.size()));
}

class StickerWallTest : public scenetest::SceneFixture {
 protected:
  void start() {
    director().runWithScene(Wall::createScene());
    frames(1);
  }
  static Wall& game() { return running<Wall>(); }
  static vel::Sprite& node(const std::string& name) { return scenetest::named<vel::Sprite>(game(), name); }
  static int shownPage() { return StickerWallProbe::page(game()); }
  static int placedCount() { return StickerWallProbe::placedCount(game()); }
  static int selectedIndex() { return StickerWallProbe::selectedIndex(game()); }
  static bool isWallCleared() { return StickerWallProbe::wallCleared(game()); }
  static bool isPinchHintPending() { return StickerWallProbe::pinchHintPending(game()); }
  static float previousAngle() { return StickerWallProbe::previousAngle(game()); }
  static const PictureSaver& saver() { return StickerWallProbe::saver(game()); }
  // Placed sticker at table index i (1 to 99), or null. A reset leaves the old stickers in the
  // scene and takes their slots again from 1: the newest sticker of a slot is the table's.
  static vel::Sprite* placed(int i) {
    const std::string name = "placed_" + std::to_string(i);
    const auto& children = game().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      if ((*it)->name() == name) return dynamic_cast<vel::Sprite*>(it->get());
    return nullptr;
  }
  static vel::Sprite& panelSticker(int n) { return node("panel_sticker_" + std::to_string(n)); }
  static vel::Sprite& stickerPanel() { return node("sticker_panel"); }
  static vel::Sprite& cameraButton() { return node("camera"); }
  static vel::Sprite& nextButton() { return node("next"); }
  static vel::Sprite& previousButton() { return node("previous"); }
  static vel::Sprite& dragMarker() { return node("drag_marker"); }
  static vel::Sprite& pinchHand(int i) { return node("pinch_hand_" + std::to_string(i)); }

  // Design points are window pixels here (768 x 1366, no margins).
  static void fingersDown(std::initializer_list<TouchPoint> f) { director().touchesBegan(std::span(f.begin(), f.size())); }
  static void fingersMove(std::initializer_list<TouchPoint> f) { director().touchesMoved(std::span(f.begin(), f.size())); }
  static void fingersUp(std::initializer_list<TouchPoint> f) { director().touchesEnded(std::span(f.begin(), f.size())); }

  // Drags from one point to the other in a few frames and lets go there.
  void dragFinger(Vec2 from, Vec2 to, int steps = 6) {
    fingersDown({{0, from}});
    frames(1);
    for (int i = 1; i <= steps; ++i) {
      fingersMove({{0, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps))}});
      frames(1);
    }
    fingersUp({{0, to}});
    frames(1);
  }
  // Panel sticker n (on the page shown) pulled onto the wall; the new sticker.
  vel::Sprite& place(int n, Vec2 to) {
    EXPECT_TRUE(scenetest::seenAt(game(), panelAt(n) + Vec2{4, -3}, panelSticker(n))) << "panel sticker " << n;
    dragFinger(panelAt(n) + Vec2{4, -3}, to);
    return *placed(placedCount());
  }
  // Two fingers put down one after the other, then moved together through `path` (pairs of
  // points), then lifted one after the other.
  void gesture(Vec2 a, Vec2 b, const std::vector<std::array<Vec2, 2>>& path) {
    fingersDown({{0, a}});
    frames(1);
    fingersDown({{1, b}});
    frames(1);
    for (const auto& step : path) {
      fingersMove({{0, step[0]}, {1, step[1]}});
      frames(1);
    }
    const auto& last = path.empty() ? std::array<Vec2, 2>{a, b} : path.back();
    fingersUp({{1, last[1]}});
    frames(1);
    fingersUp({{0, last[0]}});
    frames(1);
  }
  // Fingers on either side of c, `half` apart from c, at `degrees` clockwise from straight up.
  static std::array<Vec2, 2> pair(Vec2 c, float half, float degrees) {
    const float r = degrees / 57.29578f;
    const Vec2 d{half * std::sin(r), half * std::cos(r)};
    return {c + d, c - d};
  }
  size_t particleSystems(const char* file) const {
    const auto* wanted = vel::ParticleLibrary::instance().load(file).get();
    size_t n = 0;
    for (const auto& child : game().particles().children())
      if (auto* p = dynamic_cast<vel::ParticleSystem*>(child.get()); p && &p->description() == wanted) ++n;
    return n;
  }
  // Within the two frames of movement a hand may have made since it was placed.
  static ::testing::AssertionResult nearPoint(Vec2 got, Vec2 want, float tolerance = 3.5f) {
    if (std::abs(got.x - want.x) <= tolerance && std::abs(got.y - want.y) <= tolerance)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ") is not near (" << want.x << ", "
                                         << want.y << ")";
  }
  size_t childCount() const { return game().childCount(); }
};

TEST_F(StickerWallTest, OpensOnPageOneWithTheDragHintAndSpeaksOnEveryVisit) {
  for (int visit = 1; visit <= 2; ++visit) {
    director().replaceScene(Wall::createScene());
    frames(1);
    ASSERT_NE(layer<Wall>(), nullptr);
    EXPECT_EQ(shownPage(), 1);
    EXPECT_EQ(placedCount(), 0);
    EXPECT_TRUE(isWallCleared());
    for (int n = 1; n <= kStickerCount; ++n) {
      EXPECT_FLOAT_EQ(panelSticker(n).scale(), n <= 10 ? 0.7f : 0.f) << n;
      EXPECT_EQ(panelSticker(n).fileName(), "SW_Sticker" + std::to_string(n) + ".png");
      EXPECT_EQ(panelSticker(n).localZOrder(), 11);
    }
    EXPECT_EQ(panelSticker(7).position(), Vec2(250, 250));
    EXPECT_EQ(previousButton().opacity(), 155);
    EXPECT_EQ(nextButton().opacity(), 255);
    EXPECT_FLOAT_EQ(pinchHand(1).rotation(), 180);
    EXPECT_FLOAT_EQ(pinchHand(2).rotation(), 0);
    EXPECT_EQ(pinchHand(2).position(), Vec2(2000, 1500));
    EXPECT_EQ(dragMarker().opacity(), 0);
    EXPECT_EQ(game().panel().barBack().position().y, game().panel().shownBarPosition().y + 200);  // no progress

    wait(0.5);
    const auto speech = hostCalls("PlayTextToSpeech");
    ASSERT_EQ(speech.size(), static_cast<size_t>(visit));
    EXPECT_EQ(speech.back().args, std::vector<std::string>{kSpeech});
    wait(0.6);  // the hand drags from panel sticker 2 towards the middle
    EXPECT_EQ(game().hints().hand().position(), Vec2(250, 350));
    // From 1.5 s (1 s wait, 0.5 s press) it moves to the middle in 2 s: 55 % of the way at 2.6 s.
    wait(1.5);
    const Vec2 hand = game().hints().hand().position();
    EXPECT_NEAR(hand.x, 250 + 0.55f * (384 - 250), 3);
    EXPECT_NEAR(hand.y, 350 + 0.55f * (683 - 350), 6);
  }
  EXPECT_EQ(hostCalls("storeScreenName").back().args, std::vector<std::string>{"StickerWall"});
}

TEST_F(StickerWallTest, PageButtonsStayWithinTheFourPages) {
  start();
  const Vec2 next{730, 300}, previous{40, 300};
  tap(previous);
  EXPECT_EQ(shownPage(), 1);
  EXPECT_TRUE(sounds.empty());
  for (int page = 2; page <= 4; ++page) {
    tap(next);
    EXPECT_EQ(shownPage(), page);
  }
  EXPECT_EQ(count(kTap), 3u);
  EXPECT_EQ(nextButton().opacity(), 155);
  tap(next);
  EXPECT_EQ(shownPage(), 4);
  EXPECT_EQ(count(kTap), 3u);
  for (int n = 1; n <= kStickerCount; ++n)
    EXPECT_FLOAT_EQ(panelSticker(n).scale(), n > 30 ? 0.7f : 0.f) << n;

  // Only the shown page gives stickers, though the pages share their places.
  vel::Sprite& s = place(34, {400, 800});
  EXPECT_EQ(placedCount(), 1);
  EXPECT_EQ(s.fileName(), "SW_Sticker34.png");
  tap(previous);
  EXPECT_EQ(shownPage(), 3);
}

TEST_F(StickerWallTest, NewStickerFollowsTheFingerAndCelebratesOnTheWall) {
  start();
  fingersDown({{0, {252, 351}}});
  frames(1);
  ASSERT_EQ(placedCount(), 1);
  vel::Sprite& s = *placed(1);
  EXPECT_EQ(s.fileName(), "SW_Sticker2.png");
  EXPECT_EQ(s.position(), Vec2(252, 351));
  EXPECT_FLOAT_EQ(s.scale(), 1);
  EXPECT_EQ(selectedIndex(), 1);
  EXPECT_EQ(count(kTap), 2u);  // taken from the panel, then picked as the sticker under the finger
  EXPECT_EQ(game().hints().hand().position(), Hint::kParkedAt);
  EXPECT_FALSE(isWallCleared());

  fingersMove({{0, {300, 700}}});
  frames(1);
  EXPECT_EQ(s.localZOrder(), 12);
  EXPECT_EQ(dragMarker().position(), Vec2(300, 700));
  fingersMove({{0, {420, 820}}});
  frames(1);
  fingersUp({{0, {420, 820}}});
  frames(1);
  EXPECT_EQ(s.position(), Vec2(420, 820));
  EXPECT_EQ(s.localZOrder(), 1);
  EXPECT_EQ(dragMarker().position(), kMarkerParked);
  EXPECT_FLOAT_EQ(s.scale(), 1);
  EXPECT_EQ(particleSystems("EventCompleteParticle.plist"), 1u);
  ASSERT_EQ(bursts().size(), 1u);
  EXPECT_TRUE(bursts()[0].small());
  EXPECT_EQ(bursts()[0].at, Vec2(420, 820)) << "where the finger let go";
  EXPECT_EQ(countPrefix("particles_"), 1u);

  // The first sticker starts the two-hand pinch hint at it: the hands part upwards and
  // downwards from it, once a second.
  EXPECT_TRUE(nearPoint(pinchHand(1).position(), {415, 870}));
  EXPECT_TRUE(nearPoint(pinchHand(2).position(), {425, 770}));
  wait(0.5);
  EXPECT_TRUE(nearPoint(pinchHand(1).position(), {417.5f, 920}));
  EXPECT_TRUE(nearPoint(pinchHand(2).position(), {422.5f, 720}));
  wait(0.5);
  EXPECT_TRUE(nearPoint(pinchHand(1).position(), {415, 870}));
  EXPECT_FALSE(isPinchHintPending());
}

TEST_F(StickerWallTest, TapOnThePanelUsesASlotForAHiddenStickerAndTheHintWaitsForTheNext) {
  start();
  const size_t before = childCount();
  tap({132, 352});
  ASSERT_EQ(placedCount(), 1);
  vel::Sprite& hidden = *placed(1);
  EXPECT_EQ(childCount(), before + 1);
  EXPECT_EQ(hidden.position(), Vec2(132, 352));
  EXPECT_FLOAT_EQ(hidden.scale(), 0);
  EXPECT_EQ(particleSystems("EventCompleteParticle.plist"), 0u);
  EXPECT_EQ(countPrefix("particles_"), 0u);
  EXPECT_EQ(pinchHand(1).position(), Vec2(500, 1600));
  EXPECT_EQ(pinchHand(1).numberOfRunningActions(), 0u);
  EXPECT_TRUE(isPinchHintPending());

  vel::Sprite& shown = place(3, {600, 900});
  EXPECT_EQ(placedCount(), 2);
  EXPECT_FALSE(isPinchHintPending());
  EXPECT_TRUE(nearPoint(pinchHand(2).position(), shown.position() + Vec2{5, -50}));
}

TEST_F(StickerWallTest, TheLastStickerUnderTheFingerIsDraggedAndMayRestUnderThePanel) {
  start();
  vel::Sprite& a = place(1, {300, 800});
  vel::Sprite& b = place(2, {340, 800});
  dragFinger({320, 800}, {320, 300});
  EXPECT_EQ(selectedIndex(), 2);
  EXPECT_EQ(b.position(), Vec2(320, 300));
  EXPECT_EQ(a.position(), Vec2(300, 800));
  EXPECT_FLOAT_EQ(b.scale(), 1);  // an existing sticker over the panel stays
  EXPECT_EQ(b.localZOrder(), 1);
  EXPECT_LT(b.localZOrder(), stickerPanel().localZOrder());

  fingersDown({{0, {300, 801}}});
  frames(1);
  EXPECT_EQ(selectedIndex(), 1);
  fingersMove({{0, {500, 700}}});
  frames(1);
  EXPECT_EQ(a.localZOrder(), 10);
  EXPECT_EQ(pinchHand(1).opacity(), 0);
  fingersUp({{0, {500, 700}}});
  frames(1);
  EXPECT_EQ(a.localZOrder(), 1);
  EXPECT_EQ(a.position(), Vec2(500, 700));
}

TEST_F(StickerWallTest, DeleteButtonSwallowsANewAndAnExistingSticker) {
  start();
  vel::Sprite& kept = place(1, {300, 800});
  vel::Sprite& old = place(4, {600, 700});
  sounds.clear();

  // An existing sticker.
  dragFinger({600, 700}, kDeleteAt + Vec2{30, -20});
  EXPECT_EQ(count(kDelete), 1u);
  EXPECT_EQ(particleSystems("DeleteParticle.plist"), 1u);
  ASSERT_EQ(burstsOf("DeleteParticle.plist").size(), 1u);
  EXPECT_EQ(burstsOf("DeleteParticle.plist")[0].at, kDeleteAt);
  EXPECT_EQ(countPrefix("particles_"), 0u);
  wait(0.35);
  EXPECT_FLOAT_EQ(old.scale(), 0);
  EXPECT_EQ(old.position(), kDeleteAt);

  // A new one, straight from the panel.
  place(5, kDeleteAt + Vec2{-35, 30});
  EXPECT_EQ(count(kDelete), 2u);
  EXPECT_EQ(particleSystems("DeleteParticle.plist"), 2u);
  ASSERT_EQ(burstsOf("DeleteParticle.plist").size(), 2u);
  EXPECT_EQ(burstsOf("DeleteParticle.plist")[1].at, kDeleteAt);
  wait(0.35);
  vel::Sprite& fresh = *placed(3);
  EXPECT_FLOAT_EQ(fresh.scale(), 0);
  EXPECT_EQ(fresh.position(), kDeleteAt);
  EXPECT_EQ(placedCount(), 3);  // thrown-away stickers keep their slots
  EXPECT_FLOAT_EQ(kept.scale(), 1);

  // Something gone is not there to touch, even on the exact spot it went to.
  const size_t taps = count(kTap);
  tap(kDeleteAt);
  EXPECT_EQ(count(kTap), taps);
  EXPECT_EQ(selectedIndex(), 3);
}

TEST_F(StickerWallTest, ResetClearsOnlyAWallThatHasStickers) {
  start();
  tap(kResetAt);
  EXPECT_TRUE(sounds.empty());

  vel::Sprite& a = place(1, {300, 800});
  vel::Sprite& b = place(2, {500, 900});
  sounds.clear();
  tap(kResetAt);
  EXPECT_EQ(sounds, (std::vector<std::string>{kTap, kDelete}));
  EXPECT_EQ(placedCount(), 0);
  EXPECT_TRUE(isWallCleared());
  wait(0.25);
  EXPECT_FLOAT_EQ(a.scale(), 0);
  EXPECT_FLOAT_EQ(b.scale(), 0);
  EXPECT_EQ(a.parent(), &game());  // still in the scene, unseen

  sounds.clear();
  tap(kResetAt);
  EXPECT_TRUE(sounds.empty());

  // The count starts again at 1 and the pinch hint comes back for it.
  vel::Sprite& c = place(3, {420, 700});
  EXPECT_EQ(placedCount(), 1);
  EXPECT_EQ(placed(1), &c);
  EXPECT_TRUE(nearPoint(pinchHand(1).position(), c.position() + Vec2{-5, 50}));
}

TEST_F(StickerWallTest, PinchScalesByTheDistanceRatioBetweenHalfAndDouble) {
  start();
  vel::Sprite& s = place(1, {384, 800});
  const Vec2 c{384, 800};
  // Both fingers move in each event.
  gesture(c + Vec2{-50, 0}, c + Vec2{50, 0}, {{c + Vec2{-60, 0}, c + Vec2{60, 0}}, {c + Vec2{-75, 0}, c + Vec2{75, 0}}});
  EXPECT_NEAR(s.scale(), 1.5, 1e-4);
  EXPECT_EQ(pinchHand(1).opacity(), 0);
  gesture(c + Vec2{-50, 0}, c + Vec2{50, 0}, {{c + Vec2{-200, 0}, c + Vec2{200, 0}}});
  EXPECT_FLOAT_EQ(s.scale(), 2);
  gesture(c + Vec2{-200, 0}, c + Vec2{200, 0}, {{c + Vec2{-100, 0}, c + Vec2{100, 0}}});
  EXPECT_FLOAT_EQ(s.scale(), 1);
  gesture(c + Vec2{-200, 0}, c + Vec2{200, 0}, {{c + Vec2{-20, 0}, c + Vec2{20, 0}}, {c + Vec2{-5, 0}, c + Vec2{5, 0}}});
  EXPECT_FLOAT_EQ(s.scale(), 0.5);

  // One finger at a time (as the automation driver moves them): the finger that stays put
  // counts where it is, not where it was before its own last move.
  gesture(c + Vec2{-40, 0}, c + Vec2{40, 0}, {});
  fingersDown({{0, c + Vec2{-40, 0}}});
  frames(1);
  fingersDown({{1, c + Vec2{40, 0}}});
  frames(1);
  fingersMove({{0, c + Vec2{-60, 0}}});  // 80 -> 100
  frames(1);
  fingersMove({{1, c + Vec2{60, 0}}});  // 100 -> 120
  frames(1);
  fingersUp({{0, c + Vec2{-60, 0}}, {1, c + Vec2{60, 0}}});
  frames(1);
  EXPECT_NEAR(s.scale(), 0.5 * 120 / 80, 1e-4);
}

TEST_F(StickerWallTest, RotationTurnsByTheChangeOfAngleKeptAcrossGestures) {
  start();
  vel::Sprite& s = place(1, {384, 800});
  const Vec2 c{384, 800};
  logs.lines.clear();

  // The first two-finger move turns by the whole finger angle (the previous angle starts at 0).
  const auto start0 = pair(c, 80, 30), step1 = pair(c, 80, 40), step2 = pair(c, 80, 70);
  gesture(start0[0], start0[1], {step1, step2});
  EXPECT_NEAR(s.rotation(), 70, 1e-3);
  EXPECT_NEAR(previousAngle(), 70, 1e-3);
  EXPECT_NEAR(s.scale(), 1, 1e-4);
  // Two lines a move: the rotation before and after.
  ASSERT_EQ(logs.lines.size(), 4u);
  EXPECT_EQ(logs.lines[0], "Previous rotation from rotation action. 0.000000");
  EXPECT_NEAR(logged(logs.lines[1], kPost), 40, 1e-3);
  EXPECT_EQ(logged(logs.lines[2], kPrevious), logged(logs.lines[1], kPost));
  EXPECT_EQ(logs.lines[3], vel::log::format("Post rotation from rotation action. %f", static_cast<double>(s.rotation())));

  // The next gesture starts from the angle the last one ended at: its first move to 10 degrees
  // turns by 10 - 70.
  const auto start1 = pair(c, 100, 0), move1 = pair(c, 100, 10), move2 = pair(c, 100, -20);
  gesture(start1[0], start1[1], {move1});
  EXPECT_NEAR(s.rotation(), 10, 1e-3);
  gesture(start1[0], start1[1], {move2});
  EXPECT_NEAR(s.rotation(), -20, 1e-3);
  EXPECT_EQ(logs.lines.size(), 8u);
}

TEST_F(StickerWallTest, TwoFingersOnTheWallActOnTheLastSelectedSticker) {
  start();
  vel::Sprite& a = place(1, {250, 700});
  vel::Sprite& b = place(2, {550, 1000});
  EXPECT_EQ(selectedIndex(), 2);
  tap({252, 698});  // select a; the touch has ended
  EXPECT_EQ(selectedIndex(), 1);

  const Vec2 c{450, 650};  // empty wall
  gesture(c + Vec2{0, 50}, c - Vec2{0, 50}, {{c + Vec2{0, 80}, c - Vec2{0, 80}}});
  EXPECT_NEAR(a.scale(), 1.6, 1e-4);
  EXPECT_FLOAT_EQ(b.scale(), 1);
  EXPECT_EQ(a.position(), Vec2(250, 700));  // a pinch does not drag

  // A sticker that is gone takes no gesture: the fingers fall back to dragging nothing.
  dragFinger({252, 700}, kDeleteAt);
  wait(0.35);
  gesture(c + Vec2{0, 50}, c - Vec2{0, 50}, {{c + Vec2{0, 90}, c - Vec2{0, 90}}});
  EXPECT_FLOAT_EQ(a.scale(), 0);
  EXPECT_FLOAT_EQ(b.scale(), 1);
}

// The desktop's Ctrl-drag: both fingers begin in one event. The second takes nothing of its own
// (here it lands on the panel), and the pinch acts on the sticker under the first.
TEST_F(StickerWallTest, TwoFingersBegunTogetherPinchTheStickerUnderTheFirst) {
  start();
  vel::Sprite& a = place(1, {250, 700});
  vel::Sprite& b = place(2, {550, 1000});
  tap({252, 698});
  ASSERT_EQ(selectedIndex(), 1);
  const size_t taps = sounds.size();
  const Vec2 panelSpot = panelSticker(1).parent()->convertToWorldSpace(panelSticker(1).position());
  fingersDown({{0, {550, 1000}}, {1, panelSpot}});
  frames(1);
  EXPECT_EQ(selectedIndex(), 2);
  fingersMove({{0, {550, 1040}}, {1, panelSpot}});
  frames(1);
  fingersUp({{0, {550, 1040}}, {1, panelSpot}});
  frames(1);
  EXPECT_NE(b.scale(), 1) << "the sticker under the first finger is resized";
  EXPECT_FLOAT_EQ(a.scale(), 1);
  EXPECT_EQ(placedCount(), 2) << "the second finger took no sticker from the panel";
  EXPECT_EQ(sounds.size(), taps);
}

// The table holds 99 stickers since the last reset; the panel then gives nothing.
TEST_F(StickerWallTest, PanelGivesNothingOnceNinetyNineStickersArePlaced) {
  start();
  for (int i = 1; i <= kMaxPlaced; ++i) tap(panelAt(i % 10 + 1) + Vec2{3, 2});
  ASSERT_EQ(placedCount(), kMaxPlaced);
  EXPECT_EQ(placed(kMaxPlaced)->fileName(), "SW_Sticker10.png");

  sounds.clear();
  const size_t children = childCount();
  const int selected = selectedIndex();
  const Vec2 selectedAt = placed(selected)->position();
  dragFinger(panelAt(4) + Vec2{2, 2}, {400, 900});
  EXPECT_EQ(placedCount(), kMaxPlaced);
  EXPECT_EQ(childCount(), children);
  EXPECT_TRUE(sounds.empty());
  EXPECT_EQ(selectedIndex(), selected);
  EXPECT_EQ(placed(selected)->position(), selectedAt);
  EXPECT_EQ(particleSystems("EventCompleteParticle.plist"), 0u);

  // Reset frees the table again.
  tap(kResetAt);
  vel::Sprite& s = place(6, {400, 900});
  EXPECT_EQ(placedCount(), 1);
  EXPECT_EQ(s.fileName(), "SW_Sticker6.png");
}

TEST_F(StickerWallTest, LevelTwentyPlaysOnWithoutEnd) {
  ASSERT_NE(LevelRouter::find(20), nullptr);
  EXPECT_EQ(LevelRouter::find(20)->name, "Lvl_StickerWall");
  director().runWithScene(vel::Scene::create());
  frames(1);
  whichVelmiraLevelSelected = 20;
  setting_penal::ReDirectToLevel();
  wait(0.4);
  ASSERT_NE(layer<Wall>(), nullptr);
  EXPECT_EQ(hostCalls("showInterstitial").size(), 1u);
  vel::Scene* scene = director().runningScene();

  vel::Sprite& a = place(1, {300, 800});
  tap(nextButton().position());
  vel::Sprite& b = place(15, {500, 1000});
  gesture({500, 1050}, {500, 950}, {{Vec2{520, 1080}, Vec2{480, 920}}});
  EXPECT_GT(b.scale(), 1);
  EXPECT_GT(b.rotation(), 0);  // the top finger went right: clockwise
  dragFinger({300, 800}, kDeleteAt);
  wait(30);
  EXPECT_EQ(director().runningScene(), scene);
  EXPECT_FLOAT_EQ(a.scale(), 0);
  EXPECT_EQ(placedCount(), 2);
  EXPECT_TRUE(game().panel().isVisible());
}

// The camera, drawn for real.
class StickerWallSaveTest : public scenetest::DrawnScene<StickerWallTest> {
 protected:
  static std::array<int, 3> rgb(const vel::Image& img, Vec2 p) {
    const uint8_t* px = img.at(static_cast<int>(p.x), img.height - 1 - static_cast<int>(p.y));
    return {px[0], px[1], px[2]};
  }
  static bool near(std::array<int, 3> a, std::array<int, 3> b, int tolerance = 4) {
    for (size_t i = 0; i < 3; ++i)
      if (std::abs(a[i] - b[i]) > tolerance) return false;
    return true;
  }
  // The background picture's colour under design point d.
  static std::array<int, 3> background(Vec2 d) {
    auto img = vel::PlaceholderImages::instance().image("StickerWall-BG.png");
    // The picture is centred on the screen and may be larger than it.
    const uint8_t* px = img->at(static_cast<int>(d.x) + (img->width - 768) / 2,
                                (img->height + 1366) / 2 - 1 - static_cast<int>(d.y));
    return {px[0], px[1], px[2]};
  }
  // The scene as drawn now, panels and all.
  static vel::Image screen() {
    auto live = vel::RenderTexture::create(scenetest::kWidth, scenetest::kHeight);
    live->begin(vel::Color4F{1, 1, 1, 1});
    live->visitNode(game());
    live->end();
    return live->readPixels();
  }
};

TEST_F(StickerWallSaveTest, CameraSavesTheWallWithoutThePanelAndButtons) {
  start();
  vel::Sprite& s = place(1, {384, 800});
  place(9, {560, 1000});
  step(5);  // the celebrations are over

  host->setPermissionGiven(false);
  tap(cameraButton().position() + Vec2{5, 5});
  EXPECT_EQ(count(kTap), 5u);
  EXPECT_EQ(pinchHand(1).opacity(), 0);
  EXPECT_EQ(hostCalls("RequestPermission").size(), 1u);
  step(0.3);
  const std::string path = dir.path() + "/Velmira.png";
  EXPECT_FALSE(vel::Files::existsOnDisk(path));
  step(0.2);
  ASSERT_TRUE(vel::Files::existsOnDisk(path));
  EXPECT_EQ(saver().savedPath(), path);
  for (vel::Node* n : saver().hiddenNodes()) EXPECT_TRUE(n->isVisible());

  step(2);
  EXPECT_TRUE(hostCalls("SaveImageToGallery").empty());
  host->setPermissionGiven(true);
  step(1.5);
  const auto saves = hostCalls("SaveImageToGallery");
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0].args, std::vector<std::string>{"/" + path});

  auto saved = vel::loadImageFile(path);
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->width, scenetest::kWidth);
  ASSERT_EQ(saved->height, scenetest::kHeight);
  const vel::Image live = screen();

  // The stickers and the wall are in the picture as they are on screen.
  for (Vec2 p : {s.position() + Vec2{40, 0}, Vec2{560 - 40, 1000}, Vec2{150, 1100}, Vec2{700, 600}})
    EXPECT_TRUE(near(rgb(*saved, p), rgb(live, p))) << p.x << "," << p.y;
  EXPECT_FALSE(near(rgb(*saved, s.position() + Vec2{40, 0}), rgb(*saved, {150, 1100}), 10));

  // Where the panel, its stickers and the buttons are, the picture shows what lies under them.
  struct Spot {
    const char* what;
    Vec2 at;
  };
  const Spot spots[] = {
      {"sticker panel", {370, 170}},
      {"panel sticker", panelAt(3) + Vec2{25, 0}},
      {"next-page button", {730, 300}},
      {"previous-page button", {40, 300}},
      {"camera button", cameraButton().position() + Vec2{20, 0}},
      {"reset button", kResetAt + Vec2{20, 0}},
      {"delete button", kDeleteAt + Vec2{20, 0}},
      {"back button", game().panel().backButton().position() + Vec2{-10, 0}},
  };
  for (const Spot& spot : spots) {
    EXPECT_TRUE(near(rgb(*saved, spot.at), background(spot.at))) << spot.what;
    EXPECT_FALSE(near(rgb(live, spot.at), background(spot.at), 2)) << spot.what << " is not on screen there";
  }
}

}  // namespace
