#include "engine/widgets/text_field.h"

#include <algorithm>
#include <utility>

#include "engine/base/log.h"
#include "engine/base/utf8.h"
#include "engine/core/director.h"
#include "engine/nodes/label.h"
#include "engine/nodes/layer_color.h"
#include "engine/widgets/text_input.h"

namespace vel {

namespace {
constexpr float kBlinkInterval = 0.5f;
const std::string kBlinkKey = "cursor_blink";
const std::string kStopKey = "text_field_stop_input";

bool acceptable(std::string_view text) {
  if (utf8::isValid(text)) return true;
  log::warnOnce("textfield-invalid-utf8", "text field: text that is not valid UTF-8 refused");
  return false;
}
}  // namespace

std::unique_ptr<TextField> TextField::create(std::string_view placeholder, std::string_view fontFile, float fontSize) {
  auto f = std::make_unique<TextField>();
  f->label_->setFontFile(fontFile);
  f->label_->setFontSize(fontSize);
  f->setPlaceholder(placeholder);
  return f;
}

TextField::TextField() {
  setAnchorPoint({0.5f, 0.5f});
  label_ = &addChild(Label::create("", "", 24));
  cursor_ = &addChild(LayerColor::create({255, 255, 255, 255}, {2, 24}), 1);
  cursor_->setVisible(false);

  auto& keys = addEventListener(KeyboardListener::create());
  keys.onTextInput = [this](const std::string& text, Event& e) {
    if (!isFocused()) return;
    insertText(text);
    e.stopPropagation();
  };
  keys.onKeyPressed = [this](KeyCode key, Event& e) {
    if (!isFocused()) return;
    if (key == KeyCode::Backspace) {
      deleteBackward();
      e.stopPropagation();
    } else if (key == KeyCode::Enter) {
      setFocused(false);
      e.stopPropagation();
    }
  };
  refresh();
}

TextField::~TextField() {
  // onExit already let go of the focus and its watcher when the field was running.
  if (focused_ == this) {
    focused_ = nullptr;
    TextInput::stop();
  }
}

void TextField::onExit() {
  unfocus(true);
  Widget::onExit();
}

// --- text ---
bool TextField::setString(std::string_view text) {
  if (!acceptable(text)) return false;
  text_ = std::string(maxLength_ > 0 ? utf8::truncate(text, maxLength_) : text);
  refresh();
  return true;
}

void TextField::setPlaceholder(std::string_view text) {
  placeholder_ = std::string(text);
  refresh();
}

Color4B TextField::placeholderColor() const {
  if (placeholderColorSet_) return placeholderColor_;
  return {textColor_.r, textColor_.g, textColor_.b, static_cast<uint8_t>(textColor_.a * 2 / 5)};
}

void TextField::setPlaceholderColor(Color4B c) {
  placeholderColor_ = c;
  placeholderColorSet_ = true;
  refresh();
}

void TextField::setTextColor(Color4B c) {
  textColor_ = c;
  refresh();
}

const std::string& TextField::fontFile() const { return label_->fontFile(); }
void TextField::setFontFile(std::string_view file) {
  label_->setFontFile(file);
  refresh();
}
float TextField::fontSize() const { return label_->fontSize(); }
void TextField::setFontSize(float size) {
  label_->setFontSize(size);
  refresh();
}

void TextField::setMaxLength(size_t characters) {
  maxLength_ = characters;
  if (maxLength_ > 0 && utf8::length(text_) > maxLength_) text_ = std::string(utf8::truncate(text_, maxLength_));
  refresh();
}

void TextField::setHorizontalAlignment(TextHAlign a) {
  hAlign_ = a;
  refresh();
}
void TextField::setVerticalAlignment(TextVAlign a) {
  vAlign_ = a;
  refresh();
}
void TextField::setTextAreaSize(Size size) {
  area_ = size;
  refresh();
}

Size TextField::touchSize() const {
  return touch_.width > 0 && touch_.height > 0 ? touch_ : contentSize();
}
void TextField::setTouchSize(Size size) { touch_ = size; }

bool TextField::insertText(std::string_view utf8) {
  if (utf8.empty() || !acceptable(utf8)) return false;
  std::string_view piece = utf8;
  if (maxLength_ > 0) {
    const size_t have = utf8::length(text_);
    if (have >= maxLength_) return false;
    piece = utf8::truncate(utf8, maxLength_ - have);
  }
  const std::string inserted(piece);
  text_ += inserted;
  refresh();
  restartBlink();
  fire(TextFieldEvent::Insert, inserted);
  return true;
}

bool TextField::deleteBackward() {
  if (text_.empty()) return false;
  const std::string before = text_;
  utf8::popBack(text_);
  refresh();
  restartBlink();
  fire(TextFieldEvent::Delete, before.substr(text_.size()));
  return true;
}

void TextField::fire(TextFieldEvent e, const std::string& piece) {
  if (callback_) callback_(*this, e, piece);
}

// --- look ---
void TextField::refresh() {
  const bool empty = text_.empty();
  // The placeholder is the game's text, drawn in the child's language; what is typed is not.
  label_->setTranslated(empty);
  label_->setString(empty ? placeholder_ : text_);
  const Color4B c = empty ? placeholderColor() : textColor_;
  label_->setColor({c.r, c.g, c.b});
  label_->setOpacity(c.a);

  const bool fixedArea = area_.width > 0 && area_.height > 0;
  // Text wider than the area is drawn smaller, leaving the cursor room. Only the width: a line
  // of a font is taller than its size, and the area's height is the font size.
  label_->setFitArea(fixedArea ? Size{std::max(1.f, area_.width - cursorWidth()), 0} : Size{});
  const Size text = label_->contentSize();
  const Size box = fixedArea ? area_ : Size{std::max(text.width, 2.f), std::max(text.height, fontSize())};
  setContentSize(box);

  const float ax = hAlign_ == TextHAlign::Left ? 0 : hAlign_ == TextHAlign::Center ? 0.5f : 1;
  const float ay = vAlign_ == TextVAlign::Bottom ? 0 : vAlign_ == TextVAlign::Center ? 0.5f : 1;
  label_->setAnchorPoint({ax, ay});
  label_->setPosition(box.width * ax, box.height * ay);
  placeCursor();
}

float TextField::cursorWidth() const { return std::max(2.f, fontSize() / 16); }

void TextField::placeCursor() {
  const float h = fontSize();
  const Size box = contentSize();
  const Size text = label_->contentSize();
  const Vec2 a = label_->anchorPoint();
  // After the typed text; with nothing typed, where the first character will go.
  float x = label_->position().x;
  if (!text_.empty()) x += (1 - a.x) * text.width;
  const float lineH = text.height > 0 ? text.height : h;
  const float midY = vAlign_ == TextVAlign::Top      ? box.height - lineH / 2
                     : vAlign_ == TextVAlign::Bottom ? lineH / 2
                                                     : box.height / 2;
  const float w = cursorWidth();
  cursor_->setContentSize({w, h});
  cursor_->setPosition(x, midY - h / 2);
  cursor_->setColor({textColor_.r, textColor_.g, textColor_.b});
  cursor_->setOpacity(textColor_.a);
  cursor_->setVisible(isFocused() && cursorEnabled_ && blinkOn_);
}

void TextField::setCursorEnabled(bool enabled) {
  cursorEnabled_ = enabled;
  placeCursor();
}

bool TextField::isCursorShown() const { return cursor_->isVisible(); }

void TextField::restartBlink() {
  if (!isFocused()) return;
  blinkOn_ = true;
  schedule(
      [this](float) {
        blinkOn_ = !blinkOn_;
        placeCursor();
      },
      kBlinkInterval, kBlinkKey);
  placeCursor();
}

// --- focus ---
void TextField::setFocused(bool focused) {
  if (!focused) {
    unfocus(true);
    return;
  }
  if (!isRunning()) return;
  if (isFocused()) {
    TextInput::start();  // the keyboard may have been closed by the platform; ask again
    return;
  }
  // Moving focus between fields keeps text entry on.
  if (focused_) focused_->unfocus(false);
  focused_ = this;
  stopPending_ = false;
  auto w = TouchOneByOneListener::create();
  w->onTouchBegan = [this](const Touch& t, Event&) {
    if (inTouchArea(t.location)) return false;
    // Another field may take this very touch; text entry stops only if none does by the
    // scheduler pass of this frame, so moving between fields never closes the keyboard.
    unfocus(false);
    stopPending_ = true;
    Director::instance().scheduler().schedule(
        [](float) {
          if (stopPending_ && !focused_) TextInput::stop();
          stopPending_ = false;
        },
        0, 0, 0, kStopKey);
    return false;
  };
  watcher_ = &Director::instance().eventDispatcher().addListener(std::move(w), kWatcherPriority);
  restartBlink();
  TextInput::start();
  fire(TextFieldEvent::Attach, {});
}

void TextField::unfocus(bool stopInput) {
  if (focused_ != this) return;
  focused_ = nullptr;
  if (watcher_) Director::instance().eventDispatcher().removeListener(*watcher_);
  watcher_ = nullptr;
  unschedule(kBlinkKey);
  blinkOn_ = false;
  placeCursor();
  if (stopInput) TextInput::stop();
  fire(TextFieldEvent::Detach, {});
}

// --- touch ---
bool TextField::inTouchArea(Vec2 worldPoint) const {
  const Size box = contentSize();
  const Size t = touchSize();
  const Rect area(box.width / 2 - t.width / 2, box.height / 2 - t.height / 2, t.width, t.height);
  return hitsArea(worldPoint, area) && isReachableAt(worldPoint);
}

// Focus comes with the finger going down, in the same dispatch in which a field that loses it
// hears the touch.
bool TextField::touchBegan(const Touch& t) {
  if (inTouchArea(t.location)) setFocused(true);
  return false;
}

}  // namespace vel
