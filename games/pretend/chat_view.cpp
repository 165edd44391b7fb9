#include "games/pretend/chat_view.h"

#include <array>
#include <string>

#include "app/globals.h"
#include "engine/base/random.h"
#include "engine/base/translation.h"
#include "engine/core/actions.h"
#include "engine/nodes/sprite.h"
#include "engine/widgets/button.h"
#include "engine/widgets/scroll_view.h"
#include "furniture/hint.h"
#include "furniture/settings_panel.h"
#include "furniture/text_to_speech_controller.h"
#include "toolkit/drawable_helpers.h"
#include "toolkit/layout.h"

namespace {

using vel::Vec2;

constexpr char kWelcome[] = VEL_TEXT("Welcome to Chat View. start Chat with your Virtual Friends.");
constexpr char kTapSound[] = "button_tap_1.mp3";
constexpr char kAnswerSound[] = "notification_sfx.mp3";
constexpr char kBubblePicture[] = "CV_ChatPopUp.png";

constexpr float kStickerScale = 0.3f;
constexpr float kBubbleStickerScale = 0.7f;
constexpr Vec2 kBubbleStickerPlace{163, 140};

constexpr Vec2 kPlayerAvatarStart{610, 600};
constexpr Vec2 kPlayerAvatarUp{610, 900};
constexpr Vec2 kPlayerBubbleStart{400, 670};
constexpr Vec2 kPlayerBubbleUp{400, 970};
constexpr Vec2 kFriendAvatarStart{170, 600};
constexpr Vec2 kFriendAvatarUp{170, 900};
constexpr Vec2 kFriendBubbleStart{385, 670};
constexpr Vec2 kFriendBubbleUp{385, 970};

// Above the phone; the tray and the chat never overlap.
constexpr int kPhoneZ = 1;
constexpr int kTrayZ = 5;
constexpr int kChatZ = 6;

constexpr SpriteRow kPhone[] = {
    {"StickerWall-BG.png", kDesignCentre},
    {"CV_PhoneBack.png", kDesignCentre, kPhoneZ},
    {"CV_PhoneScreen.png", kDesignCentre, kPhoneZ},
    {"CV_Signal.png", {142, 1135}, kPhoneZ},
    {"CV_Time.png", {390, 1135}, kPhoneZ},
    {"CV_Battery.png", {631, 1135}, kPhoneZ},
};

std::string stickerPicture(int k) { return numbered("CV_GirlSticker%d.png", k); }
std::string avatarPicture(int n) { return numbered("ChatView_Char%d.png", n); }

// Index 0 holds nothing; sticker 10 has no line.
const std::array<std::string, Lvl_ChatView::kStickers + 1> kLines = {
    "",
    VEL_TEXT("Aww"),
    VEL_TEXT("you getting me angry"),
    VEL_TEXT("Hand's Up"),
    VEL_TEXT("hy"),
    VEL_TEXT("Lets go for a Movie "),
    VEL_TEXT("i'm going"),
    VEL_TEXT("lets Go Home"),
    VEL_TEXT("i'm angry"),
    VEL_TEXT("Ha HA Ha"),
    "",
    VEL_TEXT("i'm Sleeping now"),
    VEL_TEXT("let's Dance"),
    VEL_TEXT("let's Fight together"),
    VEL_TEXT("keep Quite"),
    VEL_TEXT("i'm getting bore"),
    VEL_TEXT("getting crazy"),
    VEL_TEXT("eating time"),
    VEL_TEXT("No way"),
    VEL_TEXT("lets Fight"),
    VEL_TEXT("getting late"),
    VEL_TEXT("let's go for Coffee?"),
    VEL_TEXT("let's have a drink"),
    VEL_TEXT("Yeh he"),
    VEL_TEXT("you getting me angry"),
    VEL_TEXT("thank you"),
    VEL_TEXT("let's sing a song"),
    VEL_TEXT("i dit not understand"),
    VEL_TEXT("Sorry for Waiting"),
    VEL_TEXT("Done"),
    VEL_TEXT("i'm crying"),
    VEL_TEXT("OK"),
    VEL_TEXT("Bye"),
};

void speak(const std::string& line) {
  if (!line.empty()) TextToSpeechController::text_To_Speech(line);
}

}  // namespace

const std::string& Lvl_ChatView::stickerLine(int k) {
  return kLines[k >= 1 && k <= kStickers ? k : 0];
}

Vec2 Lvl_ChatView::stickerPlace(int k) {
  const int column = (k - 1) % 16;
  return {50.f + 110.f * static_cast<float>(column), k <= 16 ? 180.f : 80.f};
}

bool Lvl_ChatView::build() {
  buildPhone();
  buildTray();

  tray_->jumpToPercentHorizontal(100);
  tray_->scrollToPercentHorizontal(0, 2, true);
  scheduleOnce([](float) { TextToSpeechController::text_To_Speech(kWelcome); }, 0.5f, "welcome");
  hints().pressHint(2, kHandPoint);
  return true;
}

void Lvl_ChatView::buildPhone() {
  placeSprites(*this, kPhone);
}

void Lvl_ChatView::buildTray() {
  auto view = vel::ScrollView::create(kTraySize, vel::ScrollDirection::Horizontal);
  view->setBounceEnabled(true);
  view->setInnerContainerSize(kTrayInnerSize);
  view->setPosition(kTrayPosition);
  view->setName("tray");
  tray_ = &addChild(std::move(view), kTrayZ);

  for (int k = 1; k <= kStickers; ++k) {
    auto button = vel::Button::create(stickerPicture(k));
    button->setScale(kStickerScale);
    button->setTag(k);
    button->setName(numbered("sticker_%d", k));
    button->setSwallowTouches(true);
    button->setPosition(stickerPlace(k));
    button->setTouchCallback([this](vel::Button& b, vel::TouchEventType type) {
      if (type == vel::TouchEventType::Ended) stickerTapped(b.tag());
    });
    stickers_[k] = &tray_->container().addChild(std::move(button));
  }
}

void Lvl_ChatView::stickerTapped(int k) {
  hints().HideHandHint();
  // The first answer is still on its way.
  if (!chatOpen_ && !firstMessageAllowed_) return;
  if (chatOpen_ && friendAvatar_ && friendAvatar_->numberOfRunningActions() > 0) return;

  setting_penal::PlaySound(kTapSound);
  const bool first = !chatOpen_;
  if (chatOpen_) clearPreviousExchange();
  else firstMessageAllowed_ = false;

  sendPlayerMessage(k, first);
  sendFriendAnswer();
}

void Lvl_ChatView::clearPreviousExchange() {
  playerAvatar_->setScale(0);
  playerBubble_->setScale(0);
  friendAvatar_->runAction(
      vel::Sequence::create(vel::MoveTo::create(0.2f, kFriendAvatarUp), vel::ScaleTo::create(0.2f, 0)));
  friendBubble_->runAction(
      vel::Sequence::create(vel::MoveTo::create(0.2f, kFriendBubbleUp), vel::ScaleTo::create(0.2f, 0)));
}

// Every exchange adds its own avatars and bubbles under the same names; the last ones are the
// current exchange.
vel::Sprite& Lvl_ChatView::makeBubble(Vec2 at, int k, bool mirrored, vel::Sprite*& stickerOut) {
  vel::Sprite& bubble = createSprite(*this, kBubblePicture, 0, 0, at, kChatZ);
  bubble.setName(mirrored ? "friend_bubble" : "player_bubble");
  bubble.setFlippedX(mirrored);
  stickerOut = &createSprite(bubble, stickerPicture(k), kBubbleStickerScale, kBubbleStickerScale, kBubbleStickerPlace);
  return bubble;
}

void Lvl_ChatView::sendPlayerMessage(int k, bool first) {
  playerAvatar_ = &createSprite(*this, avatarPicture(vel::randomInt(1, 4)), 0, 0, kPlayerAvatarStart, kChatZ);
  playerAvatar_->setName("player_avatar");
  playerBubble_ = &makeBubble(kPlayerBubbleStart, k, false, playerSticker_);
  speak(stickerLine(k));

  const float hold = first ? 0.5f : 0.3f;
  auto rise = [hold](Vec2 to) {
    return vel::Sequence::create(vel::DelayTime::create(0.2f), vel::ScaleTo::create(0, 1), vel::DelayTime::create(hold),
                                 vel::MoveTo::create(0.2f, to));
  };
  playerAvatar_->runAction(rise(kPlayerAvatarUp));
  playerBubble_->runAction(rise(kPlayerBubbleUp));
}

void Lvl_ChatView::sendFriendAnswer() {
  friendStickerNumber_ = vel::randomInt(1, kStickers);
  friendAvatar_ = &createSprite(*this, avatarPicture(vel::randomInt(1, 4)), 0, 0, kFriendAvatarStart, kChatZ);
  friendAvatar_->setName("friend_avatar");
  friendBubble_ = &makeBubble(kFriendBubbleStart, friendStickerNumber_, true, friendSticker_);

  friendAvatar_->runAction(
      vel::Sequence::create(vel::DelayTime::create(kAnswerDelay), vel::ScaleTo::create(kGrowSeconds, 1)));
  const int answer = friendStickerNumber_;
  friendBubble_->runAction(vel::Sequence::create(vel::DelayTime::create(kAnswerDelay), vel::CallFunc::create([answer] {
                                                   speak(stickerLine(answer));
                                                   setting_penal::PlaySound(kAnswerSound);
                                                 }),
                                                 vel::ScaleTo::create(kGrowSeconds, 1),
                                                 vel::CallFunc::create([this] { chatOpen_ = true; })));
}
