#pragma once
// Level 3: a sticker chat with a virtual friend on a phone screen. The player taps one of 32
// stickers in a sideways tray; the sticker goes up in the player's bubble and its line is
// spoken, and 1.2 s later the friend answers with a random sticker. No score, no end.
//
// Each exchange makes a new avatar and bubble on both sides; the previous ones shrink to 0 and
// stay in the scene. A tap is taken only when the friend's answer has finished growing (and,
// before the chat is open, only the very first tap).
#include <memory>
#include <string>

#include "furniture/level_scene.h"
#include "toolkit/one_based.h"

namespace vel {
class Button;
class ScrollView;
class Sprite;
}  // namespace vel

class Lvl_ChatView : public LevelScene<Lvl_ChatView> {
 public:
  static constexpr LevelInfo kLevel{3, "Lvl_ChatView", "ChatView"};

  static constexpr int kStickers = 32;
  static constexpr vel::Vec2 kTrayPosition{90, 250};
  static constexpr vel::Size kTraySize{600, 230};
  static constexpr vel::Size kTrayInnerSize{1760, 230};
  static constexpr vel::Vec2 kHandPoint{135, 440};
  static constexpr float kAnswerDelay = 1.2f;
  static constexpr float kGrowSeconds = 0.2f;

  // Sticker k's spoken line (1 to 32); empty for sticker 10, which has none.
  static const std::string& stickerLine(int k);
  // Where sticker k (1 to 32) sits inside the tray's inner area.
  static vel::Vec2 stickerPlace(int k);

 protected:
  bool build() override;

 private:
  friend struct ChatViewProbe;

  void buildPhone();
  void buildTray();
  void stickerTapped(int k);
  void clearPreviousExchange();
  void sendPlayerMessage(int k, bool first);
  void sendFriendAnswer();
  // A bubble with sticker k inside, at scale 0.
  vel::Sprite& makeBubble(vel::Vec2 at, int k, bool mirrored, vel::Sprite*& stickerOut);

  vel::ScrollView* tray_ = nullptr;
  OneBased<vel::Button*, kStickers> stickers_{};
  vel::Sprite* playerAvatar_ = nullptr;
  vel::Sprite* playerBubble_ = nullptr;
  vel::Sprite* playerSticker_ = nullptr;
  vel::Sprite* friendAvatar_ = nullptr;
  vel::Sprite* friendBubble_ = nullptr;
  vel::Sprite* friendSticker_ = nullptr;
  int friendStickerNumber_ = 1;
  bool chatOpen_ = false;
  bool firstMessageAllowed_ = true;
};
