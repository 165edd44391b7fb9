#pragma once
// Level 10: a free colouring book. The finger paints over a line drawing in one of eight colours
// and three brush sizes, or erases in white; the paint shows only inside the drawing's own area
// and under its lines. Reset clears the page, the change-image button steps through 21 drawings,
// and the share button hands a picture of the page to the host's share sheet. No goal, no end.
#include <memory>
#include <vector>

#include "engine/math/geometry.h"
#include "furniture/level_scene.h"
#include "games/common/picture_saver.h"
#include "games/decoration/coloring_page_paint.h"
#include "toolkit/one_based.h"

namespace vel {
class ClippingNode;
class Sprite;
}  // namespace vel

class ColoringPage : public LevelScene<ColoringPage> {
 public:
  static constexpr LevelInfo kLevel{10, "ColoringPage", "ColoringPage"};

  static constexpr int kPageCount = 21;
  static constexpr int kSwatchCount = 8;
  static constexpr float kSwatchRise = 15;
  static constexpr float kEraserRadius = 5;
  static constexpr float kCaptureDelay = 0.4f;
  static constexpr float kPermissionPoll = 1.0f;
  static constexpr vel::Vec2 kPageCentre{384, 833};
  static constexpr const char* kClickSound = "Button_Click.mp3";

  // 0.4 s after the share button: writes the picture and starts the permission check.
  void capturePhotoToSave();
  // Once, 1 s after the capture: the share sheet when the permission is there, else input back on.
  void isPermissionAccepted();

  static vel::Color3B paletteColour(int j);
  // Where swatch j rests; Ypad is the whole part of YSpaceToPadding.
  static vel::Vec2 swatchRest(int j);

 protected:
  bool build() override;

  void onTouchBegan(const std::vector<LayerTouch>& touches) override;
  void onTouchMoved(const std::vector<LayerTouch>& touches) override;
  void onTouchEnded(const std::vector<LayerTouch>& touches) override;

 private:
  friend struct ColoringPageProbe;

  void buildPage();
  void buildTools();
  // The touch-began steps that can act on one touch, in order.
  void changeImage(vel::Vec2 p);
  void pressButtons(vel::Vec2 p);
  void chooseBrush(vel::Vec2 q);
  void chooseColour(vel::Vec2 p);
  void pressEraser(vel::Vec2 p);
  void lowerSwatches(bool keepSelected);
  // To its rest position, or 15 above it, in 0.1 s.
  void moveSwatch(int j, bool raised);
  void togglePopUp(float to);
  void buildSaver();
  vel::Color4F paintColour() const;
  static int ypad();

  int page_ = 1;
  int selected_ = 1;
  bool colourMode_ = true;
  float radius_ = 5;
  // Swatch j (1 to 8) stands raised (selected).
  OneBased<bool, kSwatchCount> raised_{};
  bool shareRequested_ = false;

  vel::Sprite* background_ = nullptr;
  vel::ClippingNode* clip_ = nullptr;
  vel::Sprite* stencil_ = nullptr;
  vel::Sprite* lineArt_ = nullptr;
  std::unique_ptr<ColoringPaint> paint_;
  std::unique_ptr<PictureSaver> saver_;
  enum class Picture { None, Writing, Written, Failed };
  Picture picture_ = Picture::None;
  bool checkWaiting_ = false;
  // Each finger's last painted point.
  std::vector<std::pair<int, vel::Vec2>> lastPoints_;
  vel::Sprite* backPanel_ = nullptr;
  vel::Sprite* frontPanel_ = nullptr;
  vel::Sprite* reset_ = nullptr;
  vel::Sprite* pointer_ = nullptr;
  vel::Sprite* share_ = nullptr;
  vel::Sprite* eraser_ = nullptr;
  vel::Sprite* glitter_ = nullptr;
  vel::Sprite* changeImage_ = nullptr;
  vel::Sprite* popUp_ = nullptr;
  OneBased<vel::Sprite*, kSwatchCount> swatches_{};
  OneBased<vel::Sprite*, 3> dots_{};
  OneBased<vel::Sprite*, 3> dotHits_{};
};
