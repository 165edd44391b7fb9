#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/audio/audio_engine.h"
#include "engine/nodes/sprite.h"
#include "engine/widgets/button.h"
#include "engine/widgets/scroll_view.h"
#include "furniture/hint.h"
#include "games/pretend/chat_view.h"
#include "tests/games/game_scene_fixture.h"
#include "tests/games/named_nodes.h"

// Whether the chat is open and the first message still allowed: flags the tree does not show.
struct ChatViewProbe {
  static bool chatOpen(const Lvl_ChatView& g) { return g.chatOpen_; }
  static bool firstMessageAllowed(const Lvl_ChatView& g) { return g.firstMessageAllowed_; }
  static int friendSticker(const Lvl_ChatView& g) { return g.friendStickerNumber_; }
};

namespace {

using vel::Vec2;

// What the child sees and hears: the tray's place, the hand's point, and each sticker's line.
constexpr Vec2 kTrayAt{90, 250};
constexpr Vec2 kHandAt{135, 440};
constexpr const char* kLine[33] = {"",
                                   "Aww",
                                   "you getting me angry",
                                   "Hand's Up",
                                   "hy",
                                   "Lets go for a Movie ",
                                   "i'm going",
                                   "lets Go Home",
                                   "i'm angry",
                                   "Ha HA Ha",
                                   "",
                                   "i'm Sleeping now",
                                   "let's Dance",
                                   "let's Fight together",
                                   "keep Quite",
                                   "i'm getting bore",
                                   "getting crazy",
                                   "eating time",
                                   "No way",
                                   "lets Fight",
                                   "getting late",
                                   "let's go for Coffee?",
                                   "let's have a drink",
                                   "Yeh he",
                                   "you getting me angry",
                                   "thank you",
                                   "let's sing a song",
                                   "i dit not understand",
                                   "Sorry for Waiting",
                                   "Done",
                                   "i'm crying",
                                   "OK",
                                   "Bye"};

struct Heard {
  std::string file;
  double time;
};

class ChatViewTest : public scenetest::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    vel::AudioEngine::instance().setObserver([this](const vel::AudioEvent& e) {
      if (e.kind != vel::AudioEvent::Kind::EffectStarted) return;
      sounds.push_back(e.file);
      heard.push_back({e.file, director().totalTime()});
    });
  }

  void start() {
    whichVelmiraLevelSelected = 3;
    director().runWithScene(Lvl_ChatView::createScene());
    frames(1);
  }
  // Through the tray's opening glide, with the hand showing.
  void startAndSettle() {
    start();
    wait(2.2);
  }
  static Lvl_ChatView& chat() { return running<Lvl_ChatView>(); }
  static vel::ScrollView& tray() { return scenetest::named<vel::ScrollView>(chat(), "tray"); }
  static vel::Button& sticker(int k) { return scenetest::named<vel::Button>(chat(), "sticker_" + std::to_string(k)); }
  // The current exchange's node of that name (every exchange adds its own); null before the first.
  static vel::Sprite* current(std::string_view name) {
    const auto& children = chat().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      if ((*it)->name() == name) return dynamic_cast<vel::Sprite*>(it->get());
    return nullptr;
  }
  static vel::Sprite* playerAvatar() { return current("player_avatar"); }
  static vel::Sprite* playerBubble() { return current("player_bubble"); }
  static vel::Sprite* friendAvatar() { return current("friend_avatar"); }
  static vel::Sprite* friendBubble() { return current("friend_bubble"); }
  static int friendSticker() { return ChatViewProbe::friendSticker(chat()); }
  static bool isChatOpen() { return ChatViewProbe::chatOpen(chat()); }
  static bool isFirstMessageAllowed() { return ChatViewProbe::firstMessageAllowed(chat()); }
  // Where a player's finger finds sticker k now.
  static Vec2 stickerOnScreen(int k) {
    vel::Button& b = sticker(k);
    return b.parent()->convertToWorldSpace(b.position());
  }
  void tapSticker(int k) { tap(stickerOnScreen(k)); }
  // The first sticker of the upper row that is well inside the tray's window now.
  static int stickerInView() {
    for (int k = 1; k <= 16; ++k)
      if (stickerOnScreen(k).x > 150 && stickerOnScreen(k).x < 630) return k;
    return 0;
  }
  void waitUntil(double t) {
    while (director().totalTime() < t - 1e-9) frames(1);
  }

  std::vector<std::string> spoken() const {
    std::vector<std::string> out;
    for (const auto& call : hostCalls("PlayTextToSpeech")) out.push_back(call.args.at(0));
    return out;
  }
  // Avatars made so far (each exchange makes two; they stay at scale 0).
  static int avatarCount() {
    int n = 0;
    for (const auto& child : chat().children())
      if (auto* s = dynamic_cast<vel::Sprite*>(child.get()); s && s->fileName().rfind("ChatView_Char", 0) == 0) ++n;
    return n;
  }
  // The sticker picture inside a bubble; empty when there is no bubble or nothing in it.
  static std::string bubbleSticker(const vel::Sprite* bubble) {
    if (!bubble || bubble->children().empty()) return "";
    auto* inside = dynamic_cast<const vel::Sprite*>(bubble->children().front().get());
    return inside ? inside->fileName() : "";
  }

  std::vector<Heard> heard;
};

TEST_F(ChatViewTest, OpensWithTheGlideTheWelcomeAndTheHand) {
  start();
  EXPECT_EQ(vel::KeyValueStore::instance().getString("CLASSNAME", ""), "ChatView");
  EXPECT_GT(tray().percentHorizontal(), 95);
  EXPECT_EQ(tray().position(), kTrayAt);
  EXPECT_EQ(tray().direction(), vel::ScrollDirection::Horizontal);

  wait(0.4);
  EXPECT_TRUE(spoken().empty());
  wait(0.2);
  EXPECT_EQ(spoken(), std::vector<std::string>{"Welcome to Chat View. start Chat with your Virtual Friends."});

  wait(1.3);
  EXPECT_NE(chat().hints().hand().position(), kHandAt);
  EXPECT_GT(tray().percentHorizontal(), 0);
  wait(0.2);
  EXPECT_EQ(chat().hints().hand().position(), kHandAt);
  EXPECT_FLOAT_EQ(tray().percentHorizontal(), 0);
  EXPECT_FALSE(tray().isAutoScrolling());
}

// Sticker k sits at x = 50 + 110 (column), y 180 (1-16) or 80 (17-32), and the first five of
// each row are in view at the start.
TEST_F(ChatViewTest, TrayHoldsThirtyTwoStickersInTwoRows) {
  startAndSettle();
  EXPECT_EQ(tray().container().childCount(), 32u);
  const struct {
    int k;
    Vec2 place;
  } cases[] = {{1, {50, 180}}, {2, {160, 180}}, {16, {1700, 180}}, {17, {50, 80}}, {32, {1700, 80}}};
  for (const auto& c : cases) {
    vel::Button& b = sticker(c.k);
    EXPECT_EQ(b.position(), c.place) << c.k;
    EXPECT_EQ(b.tag(), c.k);
    EXPECT_EQ(b.normalImage(), "CV_GirlSticker" + std::to_string(c.k) + ".png");
    EXPECT_FLOAT_EQ(b.scale(), 0.3f);
  }
  EXPECT_EQ(stickerOnScreen(1), Vec2(140, 430));
}

// One exchange, then a second that sends the first away: sounds, lines, avatars and bubbles
// at their times and places.
TEST_F(ChatViewTest, ExchangesPlayerThenFriendAndReplaceEachOther) {
  startAndSettle();
  host->clearCalls();
  heard.clear();
  const double tapped = director().totalTime();
  tapSticker(3);

  ASSERT_NE(playerAvatar(), nullptr);
  ASSERT_NE(playerBubble(), nullptr);
  ASSERT_NE(friendAvatar(), nullptr);
  ASSERT_NE(friendBubble(), nullptr);
  ASSERT_FALSE(friendBubble()->children().empty());
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.at(0).file, "button_tap_1.mp3");
  EXPECT_EQ(spoken(), std::vector<std::string>{kLine[3]});
  EXPECT_EQ(bubbleSticker(playerBubble()), "CV_GirlSticker3.png");
  EXPECT_FALSE(playerBubble()->isFlippedX());
  EXPECT_TRUE(friendBubble()->isFlippedX());
  const auto& inner = *friendBubble()->children().front();
  EXPECT_EQ(inner.position(), Vec2(163, 140));
  EXPECT_FLOAT_EQ(inner.scale(), 0.7f);

  wait(0.3);
  EXPECT_FLOAT_EQ(playerAvatar()->scale(), 1);
  EXPECT_EQ(playerAvatar()->position(), Vec2(610, 600));
  wait(0.7);  // first message: 0.2 wait, 0.5 hold, 0.2 rise
  EXPECT_EQ(playerAvatar()->position(), Vec2(610, 900));
  EXPECT_EQ(playerBubble()->position(), Vec2(400, 970));
  EXPECT_FLOAT_EQ(friendAvatar()->scale(), 0);
  EXPECT_EQ(spoken().size(), 1u);

  wait(0.5);
  const int answer = friendSticker();
  ASSERT_GE(answer, 1);
  ASSERT_LE(answer, 32);
  ASSERT_EQ(count("notification_sfx.mp3"), 1u);
  EXPECT_NEAR(heard.back().time - tapped, 1.2, 0.05);
  if (answer != 10) {
    EXPECT_EQ(spoken().back(), kLine[answer]);
  }
  EXPECT_EQ(bubbleSticker(friendBubble()), "CV_GirlSticker" + std::to_string(answer) + ".png");
  EXPECT_FLOAT_EQ(friendAvatar()->scale(), 1);
  EXPECT_FLOAT_EQ(friendBubble()->scale(), 1);
  EXPECT_EQ(friendAvatar()->position(), Vec2(170, 600));
  EXPECT_EQ(friendBubble()->position(), Vec2(385, 670));
  EXPECT_TRUE(isChatOpen());

  vel::Sprite* oldPlayer = playerAvatar();
  vel::Sprite* oldFriend = friendAvatar();
  vel::Sprite* oldFriendBubble = friendBubble();
  tapSticker(21);
  ASSERT_NE(playerBubble(), nullptr);
  EXPECT_FLOAT_EQ(oldPlayer->scale(), 0);
  EXPECT_EQ(spoken().back(), kLine[21]);
  wait(0.5);
  EXPECT_EQ(oldFriend->position(), Vec2(170, 900));
  EXPECT_EQ(oldFriendBubble->position(), Vec2(385, 970));
  EXPECT_FLOAT_EQ(oldFriend->scale(), 0);
  EXPECT_EQ(avatarCount(), 4);
  wait(0.2);  // later messages hold 0.3 s: up by 0.7 s
  EXPECT_EQ(playerBubble()->position(), Vec2(400, 970));
  EXPECT_EQ(count("button_tap_1.mp3"), 2u);
}

TEST_F(ChatViewTest, DraggingTheTrayScrollsAndSendsNothing) {
  startAndSettle();
  host->clearCalls();
  const Vec2 from = stickerOnScreen(3);
  down(from);
  frames(1);
  for (int i = 1; i <= 20; ++i) {
    move(from - Vec2(15.f * static_cast<float>(i), 0));
    frames(1);
  }
  up(from - Vec2(300, 0));
  frames(1);
  wait(1);
  EXPECT_GT(tray().percentHorizontal(), 10);
  EXPECT_EQ(playerAvatar(), nullptr);
  EXPECT_EQ(count("button_tap_1.mp3"), 0u);
  EXPECT_TRUE(spoken().empty());

  const int k = stickerInView();
  ASSERT_GT(k, 3);
  // A finger that goes down on a sticker and comes up off it is no tap either.
  down(stickerOnScreen(k));
  frames(1);
  up(Vec2(400, 800));
  frames(1);
  EXPECT_EQ(playerAvatar(), nullptr);

  tapSticker(k);
  EXPECT_EQ(avatarCount(), 2);
  EXPECT_EQ(bubbleSticker(playerBubble()), "CV_GirlSticker" + std::to_string(k) + ".png");
}

TEST_F(ChatViewTest, TapsWhileAnAnswerIsOnItsWayDoNothing) {
  startAndSettle();
  const double first = director().totalTime();
  tapSticker(1);
  for (double t : {0.2, 0.6, 1.1, 1.3}) {
    waitUntil(first + t);
    tapSticker(2);
  }
  EXPECT_EQ(avatarCount(), 2);
  EXPECT_EQ(count("button_tap_1.mp3"), 1u);
  EXPECT_FALSE(isChatOpen());
  EXPECT_FALSE(isFirstMessageAllowed());

  waitUntil(first + 1.45);
  ASSERT_TRUE(isChatOpen());
  const double second = director().totalTime();
  tapSticker(2);
  EXPECT_EQ(avatarCount(), 4);
  // The same lock after every accepted tap, until the new answer has grown.
  waitUntil(second + 1.0);
  tapSticker(4);
  EXPECT_EQ(avatarCount(), 4);
  waitUntil(second + 1.45);
  tapSticker(4);
  EXPECT_EQ(avatarCount(), 6);
  EXPECT_EQ(count("button_tap_1.mp3"), 3u);
}

TEST_F(ChatViewTest, StickerTenSpeaksNothing) {
  startAndSettle();
  // Sticker 10 is out of view at first: bring it in.
  const Vec2 from(600, 430);
  down(from);
  frames(1);
  for (int i = 1; i <= 30; ++i) {
    move(from - Vec2(16.f * static_cast<float>(i), 0));
    frames(1);
  }
  up(from - Vec2(480, 0));
  frames(1);
  wait(1.5);
  const Vec2 at = stickerOnScreen(10);
  ASSERT_GT(at.x, 120);
  ASSERT_LT(at.x, 660);

  host->clearCalls();
  tapSticker(10);
  EXPECT_EQ(avatarCount(), 2);
  EXPECT_EQ(count("button_tap_1.mp3"), 1u);
  EXPECT_EQ(bubbleSticker(playerBubble()), "CV_GirlSticker10.png");
  wait(1.0);
  EXPECT_TRUE(spoken().empty());
  EXPECT_TRUE(hostCalls("StopTextToSpeech").empty());
}

TEST_F(ChatViewTest, TheFirstTapHidesTheHand) {
  startAndSettle();
  ASSERT_EQ(chat().hints().hand().position(), kHandAt);
  tapSticker(5);
  EXPECT_EQ(chat().hints().hand().position(), Hint::kParkedAt);
}

// Over many answers the friend says the line of the sticker the child sees in its bubble, and
// the answers range over the tray (the friend is not stuck on a few stickers).
TEST_F(ChatViewTest, TheFriendSaysTheLineOfTheStickerItShows) {
  startAndSettle();
  std::set<std::string> pictures;
  for (int round = 0; round < 40; ++round) {
    host->clearCalls();
    tapSticker(1 + round % 5);
    wait(1.5);
    ASSERT_NE(friendBubble(), nullptr) << round;
    const std::string picture = bubbleSticker(friendBubble());
    ASSERT_EQ(picture.rfind("CV_GirlSticker", 0), 0u) << picture;
    const int k = std::stoi(picture.substr(14));
    ASSERT_TRUE(k >= 1 && k <= 32) << picture;
    pictures.insert(picture);
    const auto lines = spoken();
    ASSERT_FALSE(lines.empty()) << round;
    EXPECT_EQ(lines.front(), kLine[1 + round % 5]) << "the child's own line first";
    if (k == 10) {
      EXPECT_EQ(lines.size(), 1u) << "sticker 10 says nothing";
    } else {
      ASSERT_EQ(lines.size(), 2u) << round;
      EXPECT_EQ(lines.back(), kLine[k]) << "sticker " << k;
    }
  }
  EXPECT_GE(pictures.size(), 15u) << "40 answers drawn from 32 stickers";
}

}  // namespace
