#include "games/decoration/sticker_wall.h"

#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/nodes/sprite.h"
#include "furniture/hint.h"
#include "furniture/settings_panel.h"
#include "furniture/text_to_speech_controller.h"
#include "toolkit/drawable_helpers.h"
#include "toolkit/layout.h"

namespace {

using vel::Vec2;

constexpr int kPanelZ = 11;
constexpr int kButtonZ = 5;
constexpr int kHandZ = 50;
constexpr float kPanelStickerScale = 0.7f;
constexpr uint8_t kDimmed = 155;

// Both start outside the screen; the first is turned upside down.
constexpr SpriteRow kPinchHands[] = {
    {"HandHint_1.png", Lvl_StickerWall::kHandsParked, kHandZ, 0.8f, NodeAnchor::Center, -1, "pinch_hand_1"},
    {"HandHint_1.png", Lvl_StickerWall::kHandsParked, kHandZ, 0.8f, NodeAnchor::Center, -1, "pinch_hand_2"},
};

}  // namespace

vel::Vec2 Lvl_StickerWall::panelPosition(int n) {
  const int k = (n - 1) % kStickersPerPage;
  return {130.f + 120.f * static_cast<float>(k % 5), k < 5 ? 350.f : 250.f};
}

std::string Lvl_StickerWall::stickerPicture(int n) { return numbered("SW_Sticker%d.png", n); }

vel::Sprite* Lvl_StickerWall::placed(int i) const {
  if (i < 1 || i > kMaxPlaced) return nullptr;
  return placed_[i];
}

bool Lvl_StickerWall::build() {
  buildLayout();

  wallCleared_ = true;
  page_ = 1;
  count_ = 0;
  pinchHint_ = false;
  newDrag_ = false;
  existingDrag_ = false;
  ChangeStickerPnlPg();
  hints().OneWayHint(1, panelPosition(2), {384, 683});

  const std::vector<vel::Sprite*> hands = placeSprites(*this, kPinchHands);
  hand1_ = hands[0];
  hand2_ = hands[1];
  hand1_->setRotation(180);

  // Spoken on every visit, not only the first.
  speech_ = kSpeech;
  scheduleOnce([this](float) { TextToSpeechController::text_To_Speech(speech_); }, 0.5f, "speech");
  return true;
}

void Lvl_StickerWall::buildLayout() {
  // The top buttons hang from the top of the screen, whatever its padding.
  const float top = YSpaceToPadding + 1295;
  constexpr auto C = NodeAnchor::Center;
  const SpriteRow layout[] = {
      {"StickerWall-BG.png", kDesignCentre, 0, 1, C, -1, "background"},
      {"SW_StickerBoard.png", {393, 889}, 0, 2, C, -1, "board"},
      {"SW_StickerPenal.png", {370, 290}, kPanelZ, 1, C, -1, "sticker_panel"},
      {"SW_CameraBtn.png", {240, top}, kButtonZ, 1, C, -1, "camera"},
      {"SW_ResetBtn.png", {380, top}, kButtonZ, 1, C, -1, "reset"},
      {"SW_DeleteBtn.png", {520, top}, kButtonZ, 1, C, -1, "delete"},
      {"SW_NextBtn.png", {730, 300}, kPanelZ, 1, C, -1, "next"},
      {"SW_PrvBtn.png", {40, 300}, kPanelZ, 1, C, -1, "previous"},
      // Follows the finger so that the delete button can be tested against a small box.
      {"SW_DeleteBtn.png", kMarkerParked, 0, 0.2f, C, -1, "drag_marker"},
  };
  const std::vector<vel::Sprite*> s = placeSprites(*this, layout);
  background_ = s[0];
  board_ = s[1];
  stickerPanel_ = s[2];
  camera_ = s[3];
  reset_ = s[4];
  delete_ = s[5];
  next_ = s[6];
  previous_ = s[7];
  marker_ = s[8];
  marker_->setOpacity(0);

  for (int n = 1; n <= kStickerCount; ++n) {
    const std::string picture = stickerPicture(n), name = numbered("panel_sticker_%d", n);
    panelStickers_[n] = &placeSprite(*this, {picture, panelPosition(n), kPanelZ, 0, C, -1, name});
  }

  std::vector<vel::Node*> hidden{&panel(), camera_, stickerPanel_, reset_, delete_, next_, previous_};
  for (int n = 1; n <= kStickerCount; ++n) hidden.push_back(panelStickers_[n]);
  saver_.setHiddenNodes(std::move(hidden));
}

void Lvl_StickerWall::ChangeStickerPnlPg() {
  next_->setOpacity(255);
  previous_->setOpacity(255);
  for (int n = 1; n <= kStickerCount; ++n) {
    vel::Sprite& s = *panelStickers_[n];
    s.setScale(0);
    if (pageOf(n) == page_) s.setScale(kPanelStickerScale);
  }
  // A dimmed button ignores touches, which keeps the page within 1 to 4.
  if (page_ == 1) previous_->setOpacity(kDimmed);
  if (page_ == kPageCount) next_->setOpacity(kDimmed);
}

void Lvl_StickerWall::capturePhotoToSave() { saver_.capture(*this); }
