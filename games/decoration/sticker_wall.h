#pragma once
// Level 20: a free sticker board. Stickers are pulled from a four-page panel of forty onto the
// wall, dragged about, resized and turned with two fingers, thrown away on the delete button,
// cleared all at once with reset, and the wall is saved to the gallery with the camera button.
// Free play: it never ends.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/translation.h"
#include "engine/math/geometry.h"
#include "furniture/level_scene.h"
#include "games/common/picture_saver.h"
#include "toolkit/one_based.h"

namespace vel {
class Sprite;
}

class Lvl_StickerWall : public LevelScene<Lvl_StickerWall> {
 public:
  static constexpr LevelInfo kLevel{20, "Lvl_StickerWall", "StickerWall"};

  static constexpr int kPageCount = 4;
  static constexpr int kStickersPerPage = 10;
  static constexpr int kStickerCount = kPageCount * kStickersPerPage;
  // The placed-sticker table holds indices 1 to 99 since the last reset.
  static constexpr int kMaxPlaced = 99;
  static constexpr float kMinScale = 0.5f;
  static constexpr float kMaxScale = 2.f;
  // A new sticker let go below this line lies over the panel and is hidden.
  static constexpr float kPanelTop = 440;
  // Where the drag marker waits between drags, outside every screen.
  static constexpr vel::Vec2 kMarkerParked{12345678848.f, 12345678848.f};
  static constexpr vel::Vec2 kHandsParked{2000, 1500};
  static constexpr const char* kSpeech =
      VEL_TEXT("drag sticker and zoom in, zoom out , rotation and create your sticker wall");

  // Shows the current page of the panel and dims the page button that would leave 1 to 4.
  void ChangeStickerPnlPg();
  void capturePhotoToSave();

  // Panel sticker n (1 to 40): its page and its place there.
  static int pageOf(int n) { return (n - 1) / kStickersPerPage + 1; }
  static vel::Vec2 panelPosition(int n);
  static std::string stickerPicture(int n);

 protected:
  bool build() override;

  void onTouchBegan(const std::vector<LayerTouch>& touches) override;
  void onTouchMoved(const std::vector<LayerTouch>& touches) override;
  void onTouchEnded(const std::vector<LayerTouch>& touches) override;

 private:
  friend struct StickerWallProbe;

  void buildLayout();
  void pressCamera();
  void takeSticker(vel::Vec2 p);
  void pickPlaced(vel::Vec2 p);
  void turnAndResize(const std::vector<LayerTouch>& touches);
  void drag(vel::Vec2 p);
  void startPinchHint();
  void release(vel::Vec2 p);
  void hidePinchHands();
  // Where finger id was at the last event that carried it; a finger that did not move since
  // keeps its place, whatever the engine last recorded as its previous location.
  vel::Vec2 lastSeen(const LayerTouch& t) const;

  int page_ = 1;
  int count_ = 0;
  int selected_ = 0;
  bool newDrag_ = false;
  bool existingDrag_ = false;
  bool wallCleared_ = true;
  bool pinchHint_ = false;
  float currentAngle_ = 0;
  float previousAngle_ = 0;
  std::string speech_;
  std::map<int, vel::Vec2> fingers_;

  vel::Sprite* background_ = nullptr;
  vel::Sprite* board_ = nullptr;
  vel::Sprite* stickerPanel_ = nullptr;
  vel::Sprite* camera_ = nullptr;
  vel::Sprite* reset_ = nullptr;
  vel::Sprite* delete_ = nullptr;
  vel::Sprite* next_ = nullptr;
  vel::Sprite* previous_ = nullptr;
  vel::Sprite* marker_ = nullptr;
  vel::Sprite* hand1_ = nullptr;
  vel::Sprite* hand2_ = nullptr;
  OneBased<vel::Sprite*, kStickerCount> panelStickers_{};
  // Placed sticker at table index i (1 to 99), or null.
  vel::Sprite* placed(int i) const;
  OneBased<vel::Sprite*, kMaxPlaced> placed_{};

  PictureSaver saver_;
};
