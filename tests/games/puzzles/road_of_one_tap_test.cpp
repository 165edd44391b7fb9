// The whole road of one tap: from the level list into the memory game, through a full game and
// its new deal, and out again through the exit pop-up to the list, scrolled back to level 17.
#include <gtest/gtest.h>

#include "engine/widgets/button.h"
#include "engine/widgets/scroll_view.h"
#include "furniture/exit_pop_up.h"
#include "furniture/menu_scenes.h"
#include "memory_game_fixture.h"
#include "menus/install_menus.h"
#include "menus/level_screen.h"

namespace memtest {
namespace {

class RoadOfOneTap : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    installMenus();
  }
  void TearDown() override {
    MenuScenes::setLevelScreenFactory({});
    MenuScenes::setMainScreenFactory({});
    GameFixture::TearDown();
  }

  static LevelScreen* levelScreen() {
    vel::Scene* s = scene();
    if (!s) return nullptr;
    for (const auto& child : s->children())
      if (auto* l = dynamic_cast<LevelScreen*>(child.get())) return l;
    return nullptr;
  }
  // Where a player sees button 17 (window pixels are design units here).
  static vel::Vec2 button17() {
    const vel::Button& b = *levelScreen()->button(17);
    return b.parent()->convertToWorldSpace(b.position());
  }
  // Inside the list's visible band, clear of its edges.
  static bool inView(vel::Vec2 p) {
    const vel::ScrollView& v = levelScreen()->scrollView();
    const vel::Vec2 low = v.convertToWorldSpace({0, 0});
    return p.y > low.y + 60 && p.y < low.y + v.viewSize().height - 60;
  }
  void drag(vel::Vec2 from, vel::Vec2 to, int steps) {
    vel::TouchPoint p{0, from};
    vel::Director::instance().touchesBegan({&p, 1});
    frames(1);
    for (int i = 1; i <= steps; ++i) {
      p.location = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
      vel::Director::instance().touchesMoved({&p, 1});
      frames(1);
    }
    vel::Director::instance().touchesEnded({&p, 1});
    frames(1);
  }
  std::vector<std::string> reports() const {
    std::vector<std::string> out;
    for (const auto& c : hostCalls("sendLevelCompleteStatus")) out.push_back(c.args.empty() ? "" : c.args[0]);
    return out;
  }
};

TEST_F(RoadOfOneTap, FromTheLevelListThroughAGameAndBack) {
  whichVelmiraLevelSelected = 0;
  vel::Director::instance().runWithScene(LevelScreen::createScene());
  wait(2.5);  // the list's opening glide
  ASSERT_NE(levelScreen(), nullptr);
  // Level 17 is further down the list: scroll to it the way a player does.
  for (int attempt = 0; attempt < 6 && !inView(button17()); ++attempt) {
    drag({384, 400}, {384, 800}, 40);
    wait(2);
  }
  ASSERT_TRUE(inView(button17()));

  host->clearCalls();
  sounds.clear();
  tap(button17());
  EXPECT_EQ(count("button_tap_2.mp3"), 1u);
  EXPECT_EQ(LevelScreenSelectedIndex, 17);
  EXPECT_EQ(whichVelmiraLevelSelected, 17);
  EXPECT_TRUE(hostCalls("showInterstitial").empty());
  wait(0.25);
  EXPECT_EQ(hostCalls("showInterstitial").size(), 1u);
  wait(0.35);  // the 0.3 s fade
  ASSERT_NE(game(), nullptr);
  MemoryGame* first = game();
  ASSERT_EQ(hostCalls("storeScreenName").size(), 1u);
  EXPECT_EQ(hostCalls("storeScreenName")[0].args, std::vector<std::string>{"MemoryGame"});

  // The list asked for the instruction; the game speaks it once, 0.5 s in.
  EXPECT_EQ(isHintShow, 0);
  wait(kShowSeconds);
  const auto spoken = hostCalls("PlayTextToSpeech");
  ASSERT_EQ(spoken.size(), 1u);
  EXPECT_EQ(spoken[0].args, std::vector<std::string>{"Match Same Card's"});

  const auto ps = pairs();
  ASSERT_EQ(ps.size(), 6u);
  for (const auto& [a, b] : ps) {
    tap(place(a));
    tap(place(b));
    wait(0.8);
  }
  EXPECT_EQ(progress(), 100.f);
  EXPECT_TRUE(first->panel().fullCelebrated());
  ASSERT_EQ(bursts().size(), 7u) << "one per pair and the level's";
  EXPECT_EQ(bursts().back()->position(), kMiddle);

  wait(2.3);  // 3 s after the last pair
  ASSERT_NE(game(), nullptr);
  EXPECT_NE(game(), first);
  EXPECT_EQ(progress(), 0.f);
  wait(kShowSeconds + 0.1);

  EXPECT_TRUE(reports().empty());
  tap(playing().panel().backButton().position());
  ASSERT_TRUE(isExitShow);
  ExitPopUp* popUp = playing().panel().exitPopUp();
  ASSERT_NE(popUp, nullptr);
  EXPECT_EQ(reports(), std::vector<std::string>{"btnBack"});
  wait(1);  // the yes button has popped up
  tap(popUp->convertToWorldSpace(popUp->yesButton().position()));
  EXPECT_EQ(reports(), (std::vector<std::string>{"btnBack", "ExitY"}));
  EXPECT_NE(game(), nullptr) << "the list comes 0.5 s later";
  wait(0.5);
  ASSERT_NE(levelScreen(), nullptr);
  EXPECT_EQ(game(), nullptr);
  EXPECT_FALSE(isExitShow);
  EXPECT_EQ(whichVelmiraLevelSelected, 0);

  // Up to the top, then back down to the level just played.
  wait(2.1);
  EXPECT_FALSE(inView(button17())) << "at the top of the list";
  wait(1.4);
  EXPECT_FALSE(levelScreen()->scrollView().isAutoScrolling());
  EXPECT_TRUE(inView(button17()));
}

}  // namespace
}  // namespace memtest
