#include "games/decoration/phone_case_decoration.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/store.h"
#include "engine/nodes/sprite.h"
#include "engine/render/image_io.h"
#include "engine/render/main_thread_queue.h"
#include "engine/widgets/button.h"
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
using PC = Lvl_PhoneCaseDecoration;

constexpr const char* kTap = "button_tap_1.mp3";

// The phone case's layout as the child sees it: categories (1 case colour, 2 overlay 2, 3 key
// chain, 4 overlay 4, 5 stickers) four to a page, options ten then five, their paging buttons.
enum Category { CaseColour = 1, Overlay2, KeyChain, Overlay4, Stickers };
constexpr int kCategoryCount = 5, kOptionCount = 15;
constexpr uint8_t kDimmed = 155;
constexpr Vec2 kPhonePlace{330, 825};
constexpr Vec2 kUp{673, 1120}, kDown{673, 500}, kOptionPrev{59, 252}, kOptionNext{708, 252};
int categoryPageOf(int c) { return c <= 4 ? 1 : 2; }
int optionPageOf(int k) { return k <= 10 ? 1 : 2; }
Vec2 categoryAt(int c) {
  constexpr float y[] = {990, 870, 750, 630};
  return {675, y[(c - 1) % 4]};
}
Vec2 optionAt(int k) {
  return {155 + 115.f * static_cast<float>((k - 1) % 5), k <= 5 || k > 10 ? 300.f : 200.f};
}

class PhoneCaseTest : public scenetest::SceneFixture {
 protected:
  // Started and settled: the panels have grown in.
  void start() {
    whichVelmiraLevelSelected = 9;
    director().runWithScene(PC::createScene());
    frames(1);
    wait(0.5);
  }
  static PC& game() { return running<PC>(); }
  static vel::Sprite& sprite(const std::string& name) { return scenetest::named<vel::Sprite>(game(), name); }
  static vel::Sprite& category(int c) { return sprite("category" + std::to_string(c)); }
  static vel::Sprite& option(int k) { return sprite("option" + std::to_string(k)); }
  static std::vector<vel::Sprite*> stickers() { return stickersOn(game()); }
  // 130 to the right of the back button.
  static Vec2 saveAt() { return game().panel().backButton().position() + Vec2{130, 0}; }

  int categoryPage() { return sprite("up").opacity() == kDimmed ? 1 : 2; }
  int optionPage() { return sprite("optionPrev").opacity() == kDimmed ? 1 : 2; }
  void chooseCategory(int c) {
    if (categoryPageOf(c) != categoryPage()) {
      tap(c > 4 ? kDown : kUp);
      wait(0.5);
    }
    EXPECT_TRUE(scenetest::seenAt(game(), categoryAt(c), category(c))) << "category " << c;
    tap(categoryAt(c));
    wait(0.5);
  }
  void chooseOption(int k) {
    if (optionPageOf(k) != optionPage()) {
      tap(k > 10 ? kOptionNext : kOptionPrev);
      wait(0.5);
    }
    EXPECT_TRUE(scenetest::seenAt(game(), optionAt(k), option(k))) << "option " << k;
    tappedAt = now() + 1.0 / 60;  // the touch is heard in the next frame
    tap(optionAt(k));
    wait(0.45);
  }
  double tappedAt = 0;
  size_t bursts() { return scenetest::burstPoints(game().particles()).size(); }
  // Index among the layer's children, in draw order.
  static int drawIndex(const vel::Node& n) {
    const auto& children = game().children();
    for (size_t i = 0; i < children.size(); ++i)
      if (children[i].get() == &n) return static_cast<int>(i);
    return -1;
  }
  void addSticker(int k = 1) {
    tap(optionAt(k));
  }
  // Drags the newest sticker (the one on top) off the case; its slot.
  int dragNewestOff() {
    vel::Sprite* s = stickers().back();
    const int slot = s->tag();
    const Vec2 from = s->position();
    down(from);
    frames(1);
    for (Vec2 p : {from + Vec2{-60, -20}, Vec2{60, from.y}, Vec2{20, from.y}}) {
      move(p);
      frames(1);
    }
    up({20, from.y});
    frames(1);
    return slot;
  }
};

TEST_F(PhoneCaseTest, PagesShowFourCategoriesThenTheStickers) {
  whichVelmiraLevelSelected = 9;
  director().runWithScene(PC::createScene());
  frames(1);
  EXPECT_EQ(vel::KeyValueStore::instance().getString("CLASSNAME"), "PhoneCase");
  wait(0.45);
  EXPECT_TRUE(hostCalls("PlayTextToSpeech").empty());
  wait(0.15);
  const auto speech = hostCalls("PlayTextToSpeech");
  ASSERT_EQ(speech.size(), 1u);
  EXPECT_EQ(speech[0].args, std::vector<std::string>{"Let's Design your phone case"});

  for (int c = 1; c <= kCategoryCount; ++c) EXPECT_EQ(category(c).scale(), c <= 4 ? 1.f : 0.f) << c;
  for (int k = 1; k <= kOptionCount; ++k) {
    EXPECT_EQ(option(k).scale(), k <= 10 ? 1.f : 0.f) << k;
    EXPECT_EQ(option(k).fileName(), vel::log::format("PD_BottomPenalOption1_%d.png", k));
  }
  EXPECT_EQ(sprite("up").opacity(), kDimmed);
  EXPECT_EQ(sprite("down").opacity(), 255);
  EXPECT_EQ(sprite("optionPrev").opacity(), kDimmed);

  // Dimmed buttons take no tap.
  const size_t taps = count(kTap);
  tap(kUp);
  tap(kOptionPrev);
  wait(0.5);
  EXPECT_EQ(count(kTap), taps);
  EXPECT_EQ(category(1).scale(), 1.f);

  tap(kDown);
  tap(kOptionNext);
  wait(0.5);
  for (int c = 1; c <= kCategoryCount; ++c) EXPECT_EQ(category(c).scale(), c == 5 ? 1.f : 0.f) << c;
  for (int k = 1; k <= kOptionCount; ++k) EXPECT_EQ(option(k).scale(), k >= 11 ? 1.f : 0.f) << k;
  EXPECT_EQ(sprite("down").opacity(), kDimmed);
  EXPECT_EQ(sprite("up").opacity(), 255);
  EXPECT_EQ(sprite("optionNext").opacity(), kDimmed);
  const size_t onPageTwo = count(kTap);
  tap(kDown);
  tap(kOptionNext);
  wait(0.5);
  EXPECT_EQ(count(kTap), onPageTwo);
}

// The main loop of free play: every layer of the phone changed once.
TEST_F(PhoneCaseTest, EveryCategoryChangesItsOwnLayer) {
  start();
  struct Row {
    int category;
    int option;
    const char* layer;
  };
  const Row rows[] = {
      {CaseColour, 6, "caseColour"},
      {Overlay2, 12, "overlay2"},
      {KeyChain, 2, "keyChain"},
      {Overlay4, 9, "overlay4"},
  };
  for (const Row& r : rows) {
    chooseCategory(r.category);
    EXPECT_EQ(category(r.category).tag(), 0);
    EXPECT_EQ(option(2).fileName(), vel::log::format("PD_BottomPenalOption%d_2.png", r.category));
    EXPECT_EQ(optionPage(), 1);
    const size_t before = bursts();
    chooseOption(r.option);
    EXPECT_EQ(sprite(r.layer).fileName(), vel::log::format("PD_Option%d_%d.png", r.category, r.option));
    EXPECT_EQ(sprite(r.layer).opacity(), 255) << r.layer;
    EXPECT_EQ(option(r.option).tag(), 0);
    ASSERT_EQ(bursts(), before + 1) << r.layer;
    const scenetest::Burst& burst = SceneFixture::bursts().back();
    EXPECT_TRUE(burst.small());
    EXPECT_EQ(burst.at, kPhonePlace);
    EXPECT_NEAR(burst.time, tappedAt + 0.2, 2.0 / 60) << "a fifth of a second after the tap";
  }
  chooseCategory(Stickers);
  chooseOption(7);
  ASSERT_EQ(stickers().size(), 1u);
  EXPECT_EQ(stickers()[0]->fileName(), "DDDiarySticker7.png");
  EXPECT_EQ(stickers()[0]->localZOrder(), 1);
  // The key chain hangs over the stickers.
  EXPECT_EQ(sprite("keyChain").localZOrder(), 2);
}

TEST_F(PhoneCaseTest, OverlayFourAndCaseColourHideOverlayTwoWhichLiesOverOverlayFour) {
  start();
  chooseCategory(Overlay2);
  chooseOption(1);
  EXPECT_EQ(sprite("overlay2").opacity(), 255);
  chooseCategory(Overlay4);
  chooseOption(3);
  EXPECT_EQ(sprite("overlay2").opacity(), 0);
  EXPECT_EQ(sprite("overlay4").opacity(), 255);

  chooseCategory(Overlay2);
  chooseOption(4);
  EXPECT_EQ(sprite("overlay2").opacity(), 255);
  EXPECT_EQ(sprite("overlay4").opacity(), 255);
  EXPECT_GT(drawIndex(sprite("overlay2")), drawIndex(sprite("overlay4")));
  EXPECT_GT(drawIndex(sprite("overlay4")), drawIndex(sprite("caseColour")));

  chooseCategory(CaseColour);
  chooseOption(5);
  EXPECT_EQ(sprite("overlay2").opacity(), 0);
  EXPECT_EQ(sprite("overlay4").opacity(), 255);  // the case colour leaves overlay 4 alone
  EXPECT_EQ(sprite("caseColour").fileName(), "PD_Option1_5.png");
}

TEST_F(PhoneCaseTest, SelectedCategoryAndOptionTakeNoSecondTap) {
  start();
  // Category 1 is on show from the start but, tagged 1 like every category, takes one tap;
  // once chosen it takes no second one.
  EXPECT_EQ(category(1).tag(), 1);
  size_t taps = count(kTap);
  tap(categoryAt(1));
  wait(0.5);
  EXPECT_EQ(count(kTap), taps + 1);
  EXPECT_EQ(category(1).tag(), 0);
  tap(categoryAt(1));
  wait(0.5);
  EXPECT_EQ(count(kTap), taps + 1);
  taps = count(kTap);

  chooseOption(3);
  EXPECT_EQ(sprite("caseColour").fileName(), "PD_Option1_3.png");
  taps = count(kTap);
  const size_t before = bursts();
  chooseOption(3);
  EXPECT_EQ(count(kTap), taps);
  EXPECT_EQ(bursts(), before);
  chooseOption(4);
  EXPECT_EQ(sprite("caseColour").fileName(), "PD_Option1_4.png");
  EXPECT_EQ(option(3).tag(), 1);

  chooseCategory(KeyChain);
  EXPECT_EQ(category(CaseColour).tag(), 1);
  taps = count(kTap);
  tap(categoryAt(KeyChain));
  wait(0.5);
  EXPECT_EQ(count(kTap), taps);
}

// The option tagged 0 is the one applied in its own category; the same number in another
// category has never been applied and takes its first tap.
TEST_F(PhoneCaseTest, AnotherCategoryOffersEveryOptionAfresh) {
  start();
  chooseOption(3);
  EXPECT_EQ(sprite("caseColour").fileName(), "PD_Option1_3.png");
  EXPECT_EQ(option(3).tag(), 0);

  chooseCategory(KeyChain);
  for (int k = 1; k <= kOptionCount; ++k) EXPECT_EQ(option(k).tag(), 1) << k;
  const size_t taps = count(kTap);
  chooseOption(3);
  EXPECT_EQ(count(kTap), taps + 1);
  EXPECT_EQ(sprite("keyChain").fileName(), "PD_Option3_3.png");
  EXPECT_EQ(option(3).tag(), 0);
}

// A page turned before the new category's pictures were in place still shows that category.
TEST_F(PhoneCaseTest, OptionPageTurnedRightAfterACategoryShowsThatCategory) {
  start();
  tap(categoryAt(KeyChain));
  frames(4);
  tap(kOptionNext);
  wait(0.8);
  for (int k = 1; k <= kOptionCount; ++k) {
    EXPECT_EQ(option(k).fileName(), vel::log::format("PD_BottomPenalOption3_%d.png", k)) << k;
    EXPECT_FLOAT_EQ(option(k).scale(), k >= 11 ? 1 : 0) << k;
  }
  chooseOption(12);
  EXPECT_EQ(sprite("keyChain").fileName(), "PD_Option3_12.png");
}

TEST_F(PhoneCaseTest, StickerTappedWhileTheOptionsGrowInIsAdded) {
  start();
  tap(kDown);
  wait(0.5);
  tap(categoryAt(Stickers));
  wait(0.3);  // the sticker options are growing back in
  ASSERT_GT(option(2).numberOfRunningActions(), 0u);
  const size_t before = bursts();
  tap(optionAt(2));
  wait(0.4);
  ASSERT_EQ(stickers().size(), 1u);
  EXPECT_EQ(option(2).tag(), 1);
  EXPECT_EQ(bursts(), before);
  // No layer took a picture of the sticker category.
  for (const char* layer : {"caseColour", "overlay2", "overlay4", "keyChain"})
    EXPECT_EQ(sprite(layer).fileName().find("PD_Option5_"), std::string::npos) << layer;
  tap(optionAt(2));
  wait(0.4);
  EXPECT_EQ(stickers().size(), 2u);
}

TEST_F(PhoneCaseTest, StickerDraggedOffTheCaseLeavesTheTree) {
  start();
  chooseCategory(Stickers);
  chooseOption(4);
  wait(0.3);
  vel::Sprite* s = stickers().back();
  const Vec2 from = s->position();
  // Within the case it follows the finger.
  down(from);
  frames(1);
  move({300, 700});
  frames(1);
  EXPECT_EQ(s->position(), Vec2(300, 700));
  move({300, 420});  // below the case, off it
  frames(1);
  EXPECT_TRUE(stickers().empty());
  up({300, 420});
  frames(1);
  // Where the sticker went nothing takes a drag any more.
  down({300, 420});
  frames(1);
  move({320, 700});
  frames(1);
  up({320, 700});
  frames(1);
  EXPECT_TRUE(stickers().empty());
  chooseOption(5);
  wait(0.3);
  ASSERT_EQ(stickers().size(), 1u);
  EXPECT_EQ(stickers()[0]->tag(), 1);
}

using PhoneCaseSaveTest = scenetest::DrawnScene<PhoneCaseTest>;

TEST_F(PhoneCaseSaveTest, SavedPictureShowsThePhoneWithoutThePanels) {
  start();
  chooseOption(8);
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
  EXPECT_TRUE(near(decotest::rgbAt(*saved, {300, 700}), decotest::pictureRgb("PD_Option1_8.png", 150, 400)));
  const Vec2 gone[] = {{700, 810}, categoryAt(3), optionAt(6), {386, 140},
                       sprite("up").position(), sprite("optionNext").position(), sprite("save").position(),
                       game().panel().backButton().position()};
  for (Vec2 p : gone)
    EXPECT_TRUE(near(decotest::rgbAt(*saved, p), decotest::backgroundRgb("Phone_Decoration-BG.png", p)))
        << p.x << ", " << p.y;
  EXPECT_TRUE(sprite("save").isVisible());
  EXPECT_TRUE(category(3).isVisible());
}

}  // namespace
