#pragma once
// A one-line text entry. A touch inside its touch area focuses it and starts the platform's text
// entry (TextInput); a touch anywhere else, or Enter, ends it. Either touch still reaches the
// other listeners. While focused the field takes typed text and Backspace from its keyboard
// listener and shows a blinking cursor after the text.
//
// Text is UTF-8. The maximum length counts characters, typed text that does not fit is cut at a
// character boundary, and text that is not valid UTF-8 is refused. Insert and Delete events fire
// after the text changed, with the piece inserted or removed; setString() fires nothing, so an
// event handler may rewrite the text (to upper case, say).
//
// Anchored at its centre. The content size is the text area (the label is aligned inside it, and
// text wider than the area is drawn smaller so that it fits); the touch area is centred on it and
// defaults to the text area. The placeholder is drawn in the child's language, the text as typed.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/nodes/text_layout.h"
#include "engine/widgets/widget.h"

namespace vel {

class Label;
class LayerColor;
class TouchOneByOneListener;

enum class TextFieldEvent { Attach, Detach, Insert, Delete };

class TextField : public Widget {
 public:
  using EventCallback = std::function<void(TextField&, TextFieldEvent, const std::string& piece)>;

  static std::unique_ptr<TextField> create(std::string_view placeholder, std::string_view fontFile, float fontSize);
  TextField();
  ~TextField() override;
  const char* typeName() const override { return "TextField"; }

  const std::string& string() const { return text_; }
  // False (text unchanged) for text that is not valid UTF-8; cut to the maximum length.
  bool setString(std::string_view text);
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string_view text);
  // Unless set, the text colour at 40 % opacity.
  Color4B placeholderColor() const;
  void setPlaceholderColor(Color4B c);
  Color4B textColor() const { return textColor_; }
  void setTextColor(Color4B c);
  const std::string& fontFile() const;
  void setFontFile(std::string_view file);
  float fontSize() const;
  void setFontSize(float size);

  // Characters (code points); 0 means no limit.
  size_t maxLength() const { return maxLength_; }
  void setMaxLength(size_t characters);

  TextHAlign horizontalAlignment() const { return hAlign_; }
  void setHorizontalAlignment(TextHAlign a);
  TextVAlign verticalAlignment() const { return vAlign_; }
  void setVerticalAlignment(TextVAlign a);
  // The text area; while none is set the field is as big as what it shows.
  void setTextAreaSize(Size size);
  Size touchSize() const;
  void setTouchSize(Size size);

  bool isCursorEnabled() const { return cursorEnabled_; }
  void setCursorEnabled(bool enabled);
  bool isCursorShown() const;

  // Focus starts text entry (only while the field is in a running scene).
  bool isFocused() const { return focused_ == this; }
  void setFocused(bool focused);
  // The field that takes typing now, if any.
  static TextField* focused() { return focused_; }

  void setEventCallback(EventCallback cb) { callback_ = std::move(cb); }

  Label& label() const { return *label_; }

  void onExit() override;

 protected:
  bool touchBegan(const Touch& t) override;

 private:
  static constexpr int kWatcherPriority = -1000000;

  bool insertText(std::string_view utf8);
  bool deleteBackward();
  bool inTouchArea(Vec2 worldPoint) const;
  void unfocus(bool stopInput);
  void refresh();
  void placeCursor();
  float cursorWidth() const;
  void restartBlink();
  void fire(TextFieldEvent e, const std::string& piece);

  static inline TextField* focused_ = nullptr;
  static inline bool stopPending_ = false;

  Label* label_ = nullptr;
  LayerColor* cursor_ = nullptr;
  TouchOneByOneListener* watcher_ = nullptr;  // hears every touch first while focused
  std::string text_, placeholder_;
  Color4B textColor_{255, 255, 255, 255};
  Color4B placeholderColor_;
  bool placeholderColorSet_ = false;
  size_t maxLength_ = 0;
  TextHAlign hAlign_ = TextHAlign::Left;
  TextVAlign vAlign_ = TextVAlign::Top;
  Size area_, touch_;
  bool cursorEnabled_ = true;
  bool blinkOn_ = false;
  EventCallback callback_;
};

}  // namespace vel
