#pragma once
// A picture button: normal, pressed and (optional) disabled pictures, a zoom while pressed, and
// one callback for the touch's began, moved, ended and cancelled. Ended means a tap: the finger
// came up on the button. A finger that comes up elsewhere, or that a scroll view takes over for
// dragging, ends as cancelled. The button takes (and by default swallows) the fingers that start
// on it. Anchored at its centre; its content size is the normal picture's.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/widgets/widget.h"

namespace vel {

class Sprite;

class Button : public Widget {
 public:
  using TouchCallback = std::function<void(Button&, TouchEventType)>;

  // An empty pressed picture shows the normal one while pressed; likewise for disabled.
  static std::unique_ptr<Button> create(std::string_view normal, std::string_view pressed = {},
                                        std::string_view disabled = {});
  Button();
  const char* typeName() const override { return "Button"; }

  void loadTextures(std::string_view normal, std::string_view pressed = {}, std::string_view disabled = {});
  void loadTextureNormal(std::string_view file);
  void loadTexturePressed(std::string_view file);
  void loadTextureDisabled(std::string_view file);
  const std::string& normalImage() const { return normalFile_; }
  const std::string& pressedImage() const { return pressedFile_; }
  const std::string& disabledImage() const { return disabledFile_; }

  void setTouchCallback(TouchCallback cb) { callback_ = std::move(cb); }

  // While pressed, the picture grows to 1 + zoomScale (0.1 by default). On by default.
  bool isPressedZoomEnabled() const { return zoom_; }
  void setPressedZoomEnabled(bool enabled);
  float zoomScale() const { return zoomScale_; }
  void setZoomScale(float scale);

  // A disabled button takes no touches and shows its disabled picture.
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isPressed() const { return pressed_; }

  // The finger's last place in world units (began, moved or ended).
  Vec2 touchLocation() const { return lastTouch_; }

  // The pictures (children of the button, centred on it).
  Sprite& normalSprite() const { return *normal_; }
  Sprite& pressedSprite() const { return *pressedSprite_; }
  Sprite& disabledSprite() const { return *disabledSprite_; }

 protected:
  bool touchBegan(const Touch& t) override;
  void touchMoved(const Touch& t) override;
  void touchEnded(const Touch& t) override;
  void touchCancelled(const Touch& t) override;
  void onTouchTakenOver(const Touch& t) override;

 private:
  void setPressed(bool pressed);
  void refresh();
  void fire(TouchEventType type);
  bool owns(const Touch& t) const { return finger_ && *finger_ == t.id; }

  Sprite* normal_ = nullptr;
  Sprite* pressedSprite_ = nullptr;
  Sprite* disabledSprite_ = nullptr;
  std::string normalFile_, pressedFile_, disabledFile_;
  TouchCallback callback_;
  std::optional<int> finger_;  // the finger this button holds
  bool givenUp_ = false;       // a container took the finger; its events only pass through
  bool pressed_ = false;
  bool enabled_ = true;
  bool zoom_ = true;
  float zoomScale_ = 0.1f;
  Vec2 lastTouch_;
};

}  // namespace vel
