/*
 * Shows one of three stacked sprites and turns one finger's touch into callback events. State
 * changes go through refresh(), which recomputes which sprite is visible, where it sits and how
 * large it is. The touch handlers forward an owned touch to the ancestors first, and only then act
 * on it, because an ancestor may take the finger over during that call. From then on givenUp_
 * silences the callback while events still pass through.
 */
#include "engine/widgets/button.h"

#include "engine/nodes/sprite.h"

namespace vel {

std::unique_ptr<Button> Button::create(std::string_view normal, std::string_view pressed, std::string_view disabled) {
  auto b = std::make_unique<Button>();
  b->loadTextures(normal, pressed, disabled);
  return b;
}

Button::Button() {
  setAnchorPoint({0.5f, 0.5f});
  normal_ = &addChild(Sprite::createEmpty());
  pressedSprite_ = &addChild(Sprite::createEmpty());
  disabledSprite_ = &addChild(Sprite::createEmpty());
  refresh();
}

void Button::loadTextures(std::string_view normal, std::string_view pressed, std::string_view disabled) {
  loadTextureNormal(normal);
  loadTexturePressed(pressed);
  loadTextureDisabled(disabled);
}

void Button::loadTextureNormal(std::string_view file) {
  normalFile_ = std::string(file);
  normal_->setTexture(file);
  // The size must be set before refresh(), which centres all three sprites in it.
  setContentSize(normal_->contentSize());
  refresh();
}

void Button::loadTexturePressed(std::string_view file) {
  pressedFile_ = std::string(file);
  pressedSprite_->setTexture(file);
  refresh();
}

void Button::loadTextureDisabled(std::string_view file) {
  disabledFile_ = std::string(file);
  disabledSprite_->setTexture(file);
  refresh();
}

void Button::setPressedZoomEnabled(bool enabled) {
  zoom_ = enabled;
  refresh();
}

void Button::setZoomScale(float scale) {
  zoomScale_ = scale;
  refresh();
}

void Button::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // A finger held while switched off ends as cancelled; containers still see the rest of it.
  if (!enabled && finger_ && !givenUp_) {
    // finger_ stays set, so owns() still matches and later events reach the ancestors, while
    // givenUp_ makes Cancelled the last event the callback gets for this touch.
    givenUp_ = true;
    pressed_ = false;
    refresh();
    fire(TouchEventType::Cancelled);
    return;
  }
  refresh();
}

void Button::setPressed(bool pressed) {
  if (pressed_ == pressed) return;
  pressed_ = pressed;
  refresh();
}

void Button::refresh() {
  Sprite* shown = normal_;
  // Disabled wins over pressed. A state whose file name is empty falls through to the next choice,
  // and in the end to the normal sprite.
  if (!enabled_ && !disabledFile_.empty()) shown = disabledSprite_;
  else if (pressed_ && !pressedFile_.empty()) shown = pressedSprite_;
  // With the default zoomScale_ of 0.1 a pressed button draws at 1.1. Only the sprites are scaled,
  // so the button's content size stays the same.
  const float s = pressed_ && zoom_ ? 1 + zoomScale_ : 1;
  const Size cs = contentSize();
  for (Sprite* sp : {normal_, pressedSprite_, disabledSprite_}) {
    sp->setAnchorPoint({0.5f, 0.5f});
    sp->setPosition(cs.width / 2, cs.height / 2);
    sp->setScale(s);
    sp->setVisible(sp == shown);
  }
}

void Button::fire(TouchEventType type) {
  if (callback_) callback_(*this, type);
}

bool Button::touchBegan(const Touch& t) {
  if (finger_ && (*finger_ == t.id || !isFingerDown(*finger_))) {
    // Input was switched off while held: that finger will never end (its id may come back).
    finger_.reset();
    givenUp_ = false;
    setPressed(false);
  }
  if (!enabled_ || finger_ || !hitTest(t.location)) return false;
  finger_ = t.id;
  givenUp_ = false;
  lastTouch_ = t.location;
  setPressed(true);
  forwardToAncestors(TouchEventType::Began, t);
  // Forwarding can run code that takes the finger over or disables the button, so ownership is
  // tested again before Began is reported.
  if (owns(t) && !givenUp_) fire(TouchEventType::Began);
  return true;
}

void Button::touchMoved(const Touch& t) {
  if (!owns(t)) return;
  lastTouch_ = t.location;
  forwardToAncestors(TouchEventType::Moved, t);
  if (givenUp_) return;
  // Sliding off the button releases the pressed look and sliding back restores it; Moved is
  // reported in both cases.
  setPressed(hitTest(t.location));
  fire(TouchEventType::Moved);
}

void Button::touchEnded(const Touch& t) {
  if (!owns(t)) return;
  lastTouch_ = t.location;
  forwardToAncestors(TouchEventType::Ended, t);
  // Read after forwarding, so a takeover during the forward counts, and before the reset below
  // clears it. The finger is let go before the callback runs, so the callback finds the button
  // ready for a new touch.
  const bool passThrough = givenUp_;
  finger_.reset();
  givenUp_ = false;
  if (passThrough) return;
  const bool inside = hitTest(t.location);
  setPressed(false);
  fire(inside ? TouchEventType::Ended : TouchEventType::Cancelled);
}

void Button::touchCancelled(const Touch& t) {
  if (!owns(t)) return;
  lastTouch_ = t.location;
  forwardToAncestors(TouchEventType::Cancelled, t);
  const bool passThrough = givenUp_;
  finger_.reset();
  givenUp_ = false;
  if (passThrough) return;
  setPressed(false);
  fire(TouchEventType::Cancelled);
}

void Button::onTouchTakenOver(const Touch& t) {
  if (!owns(t) || givenUp_) return;
  // The finger is kept, not reset: the container still needs its moves and its end, which reach it
  // through this button's forwarding.
  givenUp_ = true;
  setPressed(false);
  fire(TouchEventType::Cancelled);
}

}  // namespace vel
