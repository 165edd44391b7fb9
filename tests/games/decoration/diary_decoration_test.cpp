#include "games/decoration/diary_decoration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/base/files.h"
#include "engine/base/store.h"
#include "engine/base/log.h"
#include "engine/nodes/render_texture.h"
#include "engine/nodes/sprite.h"
#include "engine/render/image_io.h"
#include "engine/render/main_thread_queue.h"
#include "engine/widgets/button.h"
#include "engine/widgets/text_field.h"
#include "furniture/particle.h"
#include "furniture/settings_panel.h"
#include "tests/games/decoration/decoration_support.h"
#include "tests/games/game_scene_fixture.h"
#include "tests/games/named_nodes.h"
#include "tests/games/drawn_scene_fixture.h"

namespace {

using decotest::slotsOn;
using decotest::stickersOn;
using vel::Vec2;
using DD = Lvl_DiaryDecoration;

constexpr const char* kTap = "button_tap_1.mp3";

// The diary's layout as the child sees it: categories (1 bookmark, 2 cover colour, 3 lock,
// 4 pattern, 5 pen, 6 stickers, 7 doll) four to a page, options ten then five, their arrows.
enum Category { Bookmark = 1, CoverColour, Lock, Pattern, Pen, Stickers, Doll };
constexpr int kCategoryCount = 7, kOptionCount = 15;
constexpr uint8_t kTappable = 255, kSelected = 254, kDimmed = 100;
constexpr Vec2 kDiaryPlace{390, 865}, kPenPlace{390, 1279}, kNamePlace{396, 1106};
constexpr Vec2 kCategoryPrev{100, 425}, kCategoryNext{670, 425}, kOptionPrev{66, 235}, kOptionNext{709, 235};
constexpr double kFlight = 0.5, kFrame = 1.0 / 60;
int categoryPageOf(int c) { return c <= 4 ? 1 : 2; }
int optionPageOf(int k) { return k <= 10 ? 1 : 2; }
Vec2 categoryAt(int c) { return {220 + 110.f * static_cast<float>((c - 1) % 4), 420}; }
Vec2 optionAt(int k) {
  return {160 + 110.f * static_cast<float>((k - 1) % 5), k <= 5 || k > 10 ? 275.f : 175.f};
}

class DiaryTest : public scenetest::SceneFixture {
 protected:
  // Started and settled: the panels have grown in.
  void start() {
    whichVelmiraLevelSelected = 8;
    director().runWithScene(DD::createScene());
    frames(1);
    wait(0.6);
  }
  static DD& game() { return running<DD>(); }
  static vel::Sprite& sprite(const std::string& name) { return scenetest::named<vel::Sprite>(game(), name); }
  static vel::Sprite& category(int c) { return sprite("category" + std::to_string(c)); }
  static vel::Sprite& option(int k) { return sprite("option" + std::to_string(k)); }
  static vel::TextField& nameField() { return scenetest::named<vel::TextField>(game(), "nameField"); }
  static std::vector<vel::Sprite*> stickers() { return stickersOn(game()); }
  // At the back button's x, 130 below it.
  static Vec2 saveAt() { return game().panel().backButton().position() + Vec2{0, -130}; }

  int categoryPage() { return sprite("categoryPrev").opacity() == kDimmed ? 1 : 2; }
  int optionPage() { return sprite("optionPrev").opacity() == kDimmed ? 1 : 2; }
  void chooseCategory(int c) {
    if (categoryPageOf(c) != categoryPage()) {
      tap(c > 4 ? kCategoryNext : kCategoryPrev);
      wait(0.6);
    }
    EXPECT_TRUE(scenetest::seenAt(game(), categoryAt(c), category(c))) << "category " << c;
    tap(categoryAt(c));
    wait(0.6);
  }
  void chooseOption(int k) {
    if (optionPageOf(k) != optionPage()) {
      tap(k > 10 ? kOptionNext : kOptionPrev);
      wait(0.6);
    }
    EXPECT_TRUE(scenetest::seenAt(game(), optionAt(k), option(k))) << "option " << k;
    tappedAt = now() + kFrame;  // the touch is heard in the next frame
    tap(optionAt(k));
  }
  double tappedAt = 0;
  // Each of the ten first-page options in turn, so none is still bouncing when tapped again.
  void addSticker() {
    tap(optionAt(nextSticker_));
    frames(1);
    nextSticker_ = nextSticker_ % 10 + 1;
  }
  // Finger 0 down on the sticker, a few moves towards `to`, up there.
  void drag(Vec2 from, Vec2 to) {
    down(from);
    frames(1);
    for (int i = 1; i <= 4; ++i) {
      move(from + (to - from) * (static_cast<float>(i) / 4));
      frames(1);
    }
    up(to);
    frames(1);
  }
  // Drags the newest sticker (the one on top) off the diary; its slot.
  int dragNewestOff() {
    vel::Sprite* s = stickers().back();
    const int slot = s->tag();
    drag(s->position(), {384, 300});
    return slot;
  }

  int nextSticker_ = 1;
};

TEST_F(DiaryTest, StartsOnTheFirstPagesAndSpeaksAfterHalfASecond) {
  whichVelmiraLevelSelected = 8;
  director().runWithScene(DD::createScene());
  frames(1);
  EXPECT_EQ(vel::KeyValueStore::instance().getString("CLASSNAME"), "DiaryDecoration");
  wait(0.45);
  EXPECT_TRUE(hostCalls("PlayTextToSpeech").empty());
  wait(0.15);
  const auto speech = hostCalls("PlayTextToSpeech");
  ASSERT_EQ(speech.size(), 1u);
  EXPECT_EQ(speech[0].args, std::vector<std::string>{"Let's Decorate Diary"});

  for (int c = 1; c <= kCategoryCount; ++c) EXPECT_EQ(category(c).scale(), c <= 4 ? 1.f : 0.f) << c;
  for (int k = 1; k <= kOptionCount; ++k) {
    EXPECT_EQ(option(k).scale(), k <= 10 ? 1.f : 0.f) << k;
    EXPECT_EQ(option(k).fileName(), vel::log::format("DDSubPenalOption1_%d.png", k));
  }
  EXPECT_EQ(category(1).opacity(), kSelected);
  EXPECT_EQ(sprite("categoryPrev").opacity(), kDimmed);
  EXPECT_EQ(sprite("optionPrev").opacity(), kDimmed);
  EXPECT_EQ(sprite("bookmark").opacity(), 0);
  EXPECT_EQ(sprite("pattern").opacity(), 0);
  EXPECT_EQ(sprite("pen").opacity(), 0);
  EXPECT_EQ(sprite("coverColour").fileName(), "DDDefaultDiaryColor.png");
}

// The main loop of free play: every category once, each option reaching its own layer.
TEST_F(DiaryTest, EveryCategoryDecoratesItsOwnPartOfTheDiary) {
  start();
  struct Row {
    int category;
    int option;
    const char* layer;
    const char* picture;
  };
  const Row rows[] = {
      {Bookmark, 3, "bookmark", "DDBookMark3.png"},  {CoverColour, 12, "coverColour", "DDDiaryColor12.png"},
      {Lock, 5, "lock", "DDDiaryLock5.png"},         {Pattern, 7, "pattern", "DDDiaryPatterns7.png"},
      {Pen, 14, "pen", "DDDiaryPen14.png"},          {Doll, 2, "doll", "DDDoll2.png"},
  };
  for (const Row& r : rows) {
    chooseCategory(r.category);
    EXPECT_EQ(category(r.category).opacity(), kSelected);
    EXPECT_EQ(option(1).fileName(), vel::log::format("DDSubPenalOption%d_1.png", r.category));
    const size_t taps = count(kTap);
    const size_t bursts = scenetest::burstPoints(game().particles()).size();
    chooseOption(r.option);
    wait(0.6);
    EXPECT_EQ(count(kTap), taps + (r.option > 10 ? 2 : 1)) << r.layer;  // with the page turn
    const auto points = scenetest::burstPoints(game().particles());
    ASSERT_EQ(points.size(), bursts + 1) << r.layer;
    EXPECT_EQ(points.back(), kDiaryPlace);
    EXPECT_TRUE(SceneFixture::bursts().back().small());
    EXPECT_NEAR(SceneFixture::bursts().back().time, tappedAt + 0.2, 2 * kFrame) << "a fifth of a second after the tap";
    EXPECT_EQ(sprite(r.layer).fileName(), r.picture);
    EXPECT_EQ(sprite(r.layer).opacity(), 255) << r.layer;
  }
  chooseCategory(Stickers);
  chooseOption(4);
  wait(0.4);
  ASSERT_EQ(stickers().size(), 1u);
  EXPECT_EQ(stickers()[0]->fileName(), "DDDiarySticker4.png");
  // Everything chosen stays: the cover colour did not undo the bookmark, and so on.
  for (const Row& r : rows) EXPECT_EQ(sprite(r.layer).fileName(), r.picture);
}

TEST_F(DiaryTest, NameIsUpperCasedAndHoldsEightCharacters) {
  struct Case {
    std::vector<std::string> typed;  // one insertion each
    std::string shown;
  };
  const Case cases[] = {
      {{"abc"}, "ABC"},
      {{"a", "b", "c"}, "ABC"},
      {{"mia", "-7"}, "MIA-7"},
      {{"abcdefgh", "i"}, "ABCDEFGH"},
      {{"abcdefghij"}, "ABCDEFGH"},
      // Eight characters, not eight bytes; only a to z change.
      {{"\xC3\xA9l\xC3\xA9onore!"}, "\xC3\xA9L\xC3\xA9ONORE"},
      {{"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
  };
  for (const Case& c : cases) {
    start();
    EXPECT_EQ(nameField().placeholder(), "Enter Name");
    tap(kNamePlace);
    ASSERT_TRUE(nameField().isFocused());
    for (const std::string& piece : c.typed) {
      director().textInput(piece);
      frames(1);
    }
    EXPECT_EQ(nameField().string(), c.shown) << c.shown;
  }
}

TEST_F(DiaryTest, SelectedCategoryAndOptionTakeNoSecondTap) {
  start();
  size_t taps = count(kTap);
  tap(categoryAt(1));
  wait(0.6);
  EXPECT_EQ(count(kTap), taps);
  EXPECT_EQ(category(1).scale(), 1.f);

  chooseCategory(CoverColour);
  chooseOption(3);
  wait(0.5);
  EXPECT_EQ(option(3).opacity(), kSelected);
  EXPECT_EQ(sprite("coverColour").fileName(), "DDDiaryColor3.png");
  taps = count(kTap);
  const size_t bursts = scenetest::burstPoints(game().particles()).size();
  chooseOption(3);
  wait(0.5);
  EXPECT_EQ(count(kTap), taps);
  EXPECT_EQ(scenetest::burstPoints(game().particles()).size(), bursts);

  chooseOption(4);
  wait(0.5);
  EXPECT_EQ(sprite("coverColour").fileName(), "DDDiaryColor4.png");
  EXPECT_EQ(option(3).opacity(), kTappable);
  chooseOption(3);
  wait(0.5);
  EXPECT_EQ(sprite("coverColour").fileName(), "DDDiaryColor3.png");

  // The category tapped before stays selectable again.
  chooseCategory(Bookmark);
  EXPECT_EQ(category(CoverColour).opacity(), kTappable);
  EXPECT_EQ(category(Bookmark).opacity(), kSelected);
}

// The option marked selected is the one applied in its own category; another category's
// option of the same number has never been applied and takes its first tap.
TEST_F(DiaryTest, AnotherCategoryOffersEveryOptionAfresh) {
  start();
  chooseOption(3);
  wait(0.6);
  EXPECT_EQ(sprite("bookmark").fileName(), "DDBookMark3.png");

  chooseCategory(Lock);
  for (int k = 1; k <= kOptionCount; ++k) EXPECT_EQ(option(k).opacity(), kTappable) << k;
  const size_t taps = count(kTap);
  chooseOption(3);
  wait(0.6);
  EXPECT_EQ(count(kTap), taps + 1);
  EXPECT_EQ(sprite("lock").fileName(), "DDDiaryLock3.png");
  EXPECT_EQ(option(3).opacity(), kSelected);

  // Page two of the options keeps the selection of the page turn.
  tap(kOptionNext);
  wait(0.6);
  tap(kOptionPrev);
  wait(0.6);
  EXPECT_EQ(option(3).opacity(), kSelected);
}

// A page turned before the new category's pictures were in place still shows that category.
TEST_F(DiaryTest, OptionPageTurnedRightAfterACategoryShowsThatCategory) {
  start();
  tap(categoryAt(Lock));
  frames(4);
  tap(kOptionNext);
  wait(0.8);
  for (int k = 11; k <= kOptionCount; ++k) {
    EXPECT_EQ(option(k).fileName(), vel::log::format("DDSubPenalOption3_%d.png", k)) << k;
    EXPECT_FLOAT_EQ(option(k).scale(), 1) << k;
  }
  tap(kOptionPrev);
  wait(0.6);  // a category takes no tap while the options move
  tap(categoryAt(Pattern));
  frames(2);
  tap(kOptionNext);
  wait(0.8);
  for (int k = 1; k <= kOptionCount; ++k)
    EXPECT_EQ(option(k).fileName(), vel::log::format("DDSubPenalOption4_%d.png", k)) << k;
}

TEST_F(DiaryTest, DimmedPageArrowsIgnoreTaps) {
  start();
  const size_t taps = count(kTap);
  tap(kCategoryPrev);
  tap(kOptionPrev);
  wait(0.6);
  EXPECT_EQ(count(kTap), taps);
  EXPECT_EQ(category(1).scale(), 1.f);
  EXPECT_EQ(option(1).scale(), 1.f);

  tap(kCategoryNext);
  tap(kOptionNext);
  wait(0.6);
  for (int c = 1; c <= kCategoryCount; ++c) EXPECT_EQ(category(c).scale(), c >= 5 ? 1.f : 0.f) << c;
  for (int k = 1; k <= kOptionCount; ++k) EXPECT_EQ(option(k).scale(), k >= 11 ? 1.f : 0.f) << k;
  EXPECT_EQ(sprite("categoryNext").opacity(), kDimmed);
  EXPECT_EQ(sprite("optionNext").opacity(), kDimmed);
  const size_t onPageTwo = count(kTap);
  tap(kCategoryNext);
  tap(kOptionNext);
  wait(0.6);
  EXPECT_EQ(count(kTap), onPageTwo);
  EXPECT_EQ(category(5).scale(), 1.f);

  // Back and forth faster than the buttons grow: the page shown is the page chosen.
  tap(kCategoryPrev);
  frames(3);
  tap(kCategoryNext);
  frames(3);
  tap(kCategoryPrev);
  wait(0.7);
  for (int c = 1; c <= kCategoryCount; ++c) EXPECT_EQ(category(c).scale(), c <= 4 ? 1.f : 0.f) << c;
}

TEST_F(DiaryTest, BookmarkLockAndPenFlyFromTheirOptionToTheirPlaceAndChangeWhenTheyLand) {
  struct Row {
    int category;
    const char* layer;
    const char* picture;
    Vec2 landing;
  };
  const Row rows[] = {
      {Bookmark, "bookmark", "DDBookMark4.png", kDiaryPlace},
      {Lock, "lock", "DDDiaryLock4.png", kDiaryPlace},
      {Pen, "pen", "DDDiaryPen4.png", kPenPlace},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.layer);
    start();
    chooseCategory(r.category);
    const std::string before = sprite(r.layer).fileName();
    const uint8_t beforeOpacity = sprite(r.layer).opacity();
    vel::Sprite& flying = sprite("flyingItem");
    down(optionAt(4));
    frames(1);
    const double tapped = now();
    up(optionAt(4));
    // Follow the item while it shows: from the option button to its place.
    std::vector<Vec2> path;
    while (now() < tapped + kFlight + 0.1) {
      if (flying.opacity() == 255 && flying.scale() > 0) path.push_back(scenetest::worldPosition(flying));
      if (now() < tapped + kFlight - 2 * kFrame) {
        EXPECT_EQ(sprite(r.layer).fileName(), before) << "changed before the item landed";
        EXPECT_EQ(sprite(r.layer).opacity(), beforeOpacity);
      }
      frames(1);
    }
    ASSERT_GE(path.size(), 20u) << "the flight lasts half a second";
    EXPECT_EQ(flying.fileName(), r.picture);
    // It sets off at the option, comes nearer its place every frame and stays where it landed.
    const auto distance = [](Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); };
    const float trip = distance(optionAt(4), r.landing);
    EXPECT_LT(distance(path.front(), optionAt(4)), trip / 10);
    for (size_t i = 1; i < path.size(); ++i)
      EXPECT_LT(distance(path[i], r.landing), distance(path[i - 1], r.landing)) << i;
    EXPECT_LT(distance(path.back(), r.landing), trip / 10);
    EXPECT_NEAR(scenetest::worldPosition(flying).x, r.landing.x, 0.01);
    EXPECT_NEAR(scenetest::worldPosition(flying).y, r.landing.y, 0.01);
    EXPECT_EQ(sprite(r.layer).fileName(), r.picture);
    EXPECT_EQ(sprite(r.layer).opacity(), 255);
    EXPECT_EQ(flying.scale(), 0.f);
    EXPECT_EQ(flying.opacity(), 0);
  }
}

TEST_F(DiaryTest, FlyingItemKeepsTheOptionOfItsOwnTap) {
  start();
  chooseOption(2);  // a bookmark
  frames(6);
  chooseCategory(Lock);  // before it lands
  EXPECT_EQ(sprite("bookmark").fileName(), "DDBookMark2.png");
  EXPECT_EQ(sprite("bookmark").opacity(), 255);
  EXPECT_EQ(sprite("lock").fileName(), "DDDefaultlock.png");

  // While the item flies no other option starts.
  chooseOption(6);
  frames(6);
  const size_t taps = count(kTap);
  chooseOption(7);
  wait(0.6);
  EXPECT_EQ(count(kTap), taps);
  EXPECT_EQ(sprite("lock").fileName(), "DDDiaryLock6.png");
}

TEST_F(DiaryTest, StickersLandOnTheDiaryAndCanBeDragged) {
  start();
  chooseCategory(Stickers);
  for (int i = 0; i < 12; ++i) addSticker();
  wait(0.4);
  const auto all = stickers();
  ASSERT_EQ(all.size(), 12u);
  for (vel::Sprite* s : all) {
    EXPECT_GE(s->position().x, 160);
    EXPECT_LE(s->position().x, 600);
    EXPECT_GE(s->position().y, 680);
    EXPECT_LE(s->position().y, 1170);
    EXPECT_EQ(s->localZOrder(), 5);
    EXPECT_EQ(s->scale(), 1.f);
  }
  // A sticker option stays tappable: the same one again adds another.
  tap(optionAt(3));
  wait(0.5);
  tap(optionAt(3));
  wait(0.4);
  EXPECT_EQ(stickers().size(), 14u);

  // Dragged within the diary it follows the finger and stays.
  vel::Sprite* top = stickers().back();
  const size_t taps = count(kTap);
  drag(top->position(), {300, 900});
  EXPECT_EQ(count(kTap), taps + 1);
  EXPECT_EQ(top->position(), Vec2(300, 900));
  EXPECT_EQ(stickers().size(), 14u);

  // A second finger that comes and goes does not drop the first finger's sticker.
  down({300, 900});
  frames(1);
  const vel::TouchPoint other{1, {700, 1300}};
  director().touchesBegan({&other, 1});
  frames(1);
  director().touchesEnded({&other, 1});
  frames(1);
  move({320, 950});
  frames(1);
  EXPECT_EQ(top->position(), Vec2(320, 950));
  up({320, 950});
  frames(1);
  move({100, 100});
  frames(1);
  EXPECT_EQ(top->position(), Vec2(320, 950));  // let go: no longer follows
}

// The save button, with the picture drawn by the test's own renderer.
using DiarySaveTest = scenetest::DrawnScene<DiaryTest>;

TEST_F(DiarySaveTest, SavedPictureShowsTheDiaryWithoutThePanels) {
  start();
  chooseCategory(CoverColour);
  chooseOption(5);
  wait(0.5);
  tap(saveAt());
  EXPECT_EQ(hostCalls("RequestPermission").size(), 1u);
  for (int i = 0; i < 40; ++i) {
    vel::MainThreadQueue::instance().waitForWorkers();
    frames(1);
  }
  const std::string path = dir.path() + "/Velmira.png";
  ASSERT_TRUE(vel::Files::existsOnDisk(path));
  wait(1.5);
  const auto saves = hostCalls("SaveImageToGallery");
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0].args, std::vector<std::string>{"/" + path});

  auto saved = vel::loadImageFile(path);
  ASSERT_TRUE(saved);
  using decotest::near;
  // The cover in its chosen colour; the panels, arrows, buttons and save button left out.
  EXPECT_TRUE(near(decotest::rgbAt(*saved, {250, 1000}), decotest::pictureRgb("DDDiaryColor5.png", 220, 300)));
  const Vec2 gone[] = {{386, 470}, categoryAt(2), optionAt(7), {389, 130},
                       sprite("optionNext").position(), sprite("categoryPrev").position(), sprite("save").position(),
                       game().panel().backButton().position()};
  for (Vec2 p : gone)
    EXPECT_TRUE(near(decotest::rgbAt(*saved, p), decotest::backgroundRgb("DiaryDeco_Bg.png", p)))
        << p.x << ", " << p.y;
  for (vel::Node* n : {static_cast<vel::Node*>(&sprite("save")), static_cast<vel::Node*>(&option(7))})
    EXPECT_TRUE(n->isVisible());
}

}  // namespace
