#include "games/decoration/sticker_wall.h"

#include "app/globals.h"
#include "engine/base/log.h"
#include "engine/nodes/sprite.h"
#include "furniture/hint.h"
#include "furniture/settings_panel.h"
#include "furniture/text_to_speech_controller.h"
#include "toolkit/drawable_helpers.h"

namespace {

using vel::Vec2;

constexpr int kPanelZ = 11;
constexpr int kButtonZ = 5;
constexpr int kHandZ = 50;
constexpr float kPanelStickerScale = 0.7f;
constexpr uint8_t kDimmed = 155;

}  // namespace

vel::Vec2 Lvl_StickerWall::panelPosition(int n) {
  const int k = (n - 1) % kStickersPerPage;
  return {130.f + 120.f * static_cast<float>(k % 5), k < 5 ? 350.f : 250.f};
}

std::string Lvl_StickerWall::stickerPicture(int n) { return vel::log::format("SW_Sticker%d.png", n); }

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

  hand1_ = &createSprite(*this, "HandHint_1.png", 0.8f, 0.8f, kHandsParked);
  hand1_->setRotation(180);
  hand1_->setLocalZOrder(kHandZ);
  hand2_ = &createSprite(*this, "HandHint_1.png", 0.8f, 0.8f, kHandsParked, kHandZ);

  // Spoken on every visit, not only the first.
  speech_ = kSpeech;
  scheduleOnce([this](float) { TextToSpeechController::text_To_Speech(speech_); }, 0.5f, "speech");
  return true;
}

void Lvl_StickerWall::buildLayout() {
  background_ = &createSprite(*this, "StickerWall-BG.png", 1, 1, {384, 683});
  board_ = &createSprite(*this, "SW_StickerBoard.png", 2, 2, {393, 889});
  stickerPanel_ = &createSprite(*this, "SW_StickerPenal.png", 1, 1, {370, 290}, kPanelZ);

  const float top = YSpaceToPadding + 1295;
  camera_ = &createSprite(*this, "SW_CameraBtn.png", 1, 1, {240, top});
  reset_ = &createSprite(*this, "SW_ResetBtn.png", 1, 1, {380, top});
  delete_ = &createSprite(*this, "SW_DeleteBtn.png", 1, 1, {520, top});
  for (vel::Sprite* b : {camera_, reset_, delete_}) b->setLocalZOrder(kButtonZ);

  next_ = &createSprite(*this, "SW_NextBtn.png", 1, 1, {730, 300});
  previous_ = &createSprite(*this, "SW_PrvBtn.png", 1, 1, {40, 300});
  next_->setLocalZOrder(kPanelZ);
  previous_->setLocalZOrder(kPanelZ);

  // Follows the finger so that the delete button can be tested against a small box.
  marker_ = &createSprite(*this, "SW_DeleteBtn.png", 0.2f, 0.2f, kMarkerParked);
  marker_->setOpacity(0);

  for (int n = 1; n <= kStickerCount; ++n) {
    vel::Sprite& s = createSprite(*this, stickerPicture(n), 0, 0, panelPosition(n), kPanelZ);
    panelStickers_[n] = &s;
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
