#pragma once
// TrueType text. The font file is found by bare name through the search folders (DejaVu Sans
// stands in for a missing one). The content size is the text's measured size, known as soon as
// the text or style changes; the pixels are made at the next draw.
//
// The node's colour tints the text; an outline keeps its own colour. A label shown enlarged gets
// its pixels made at that scale (up to 4x), so grown text stays sharp.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/node.h"
#include "engine/nodes/text_layout.h"
#include "engine/render/render_types.h"

namespace vel {

class Texture;

class Label : public Node {
 public:
  // No dimensions: one line per '\n', as wide as the text.
  static std::unique_ptr<Label> create(std::string_view text, std::string_view fontFile, float fontSize,
                                       Size dimensions = {}, TextHAlign hAlign = TextHAlign::Left,
                                       TextVAlign vAlign = TextVAlign::Top);
  Label();
  ~Label() override;
  const char* typeName() const override { return "Label"; }

  // What the game set; the drawn text may be its translation (setTranslated).
  const std::string& text() const { return text_; }
  void setString(std::string_view text);
  // The text is the game's own English, drawn in the child's language (vel::Translation).
  // What a child typed is never translated: such labels leave this off.
  bool isTranslated() const { return translated_; }
  void setTranslated(bool translated);
  // What is drawn: the text, or its translation.
  const std::string& shownText() const { return shown_; }

  // Text wider (or, with a height, taller) than `area` is drawn at a smaller font size so that it
  // fits; the text itself and fontSize() stay. A zero width or height leaves that side free.
  Size fitArea() const { return fitArea_; }
  void setFitArea(Size area);
  // The font size the text is drawn at: fontSize(), or less to fit the area.
  float drawnFontSize() const { return drawnStyle_.fontSize; }

  const std::string& fontFile() const { return fontFile_; }
  const std::string& fontPath() const { return style_.fontPath; }
  void setFontFile(std::string_view fontFile);
  float fontSize() const { return style_.fontSize; }
  void setFontSize(float size);
  // Width > 0 wraps lines within it; height > 0 fixes the height (text aligned inside).
  Size dimensions() const { return style_.dimensions; }
  void setDimensions(Size dimensions);
  TextHAlign horizontalAlignment() const { return style_.hAlign; }
  void setHorizontalAlignment(TextHAlign a);
  TextVAlign verticalAlignment() const { return style_.vAlign; }
  void setVerticalAlignment(TextVAlign a);

  // `width` pixels around every glyph in `color`; grows the content size by 2 x width.
  void enableOutline(Color4B color, int width);
  void disableOutline();
  bool hasOutline() const { return style_.outline > 0; }
  Color4B outlineColor() const { return outlineColor_; }
  int outlineWidth() const { return style_.outline; }

  BlendFunc blendFunc() const { return blend_; }
  void setBlendFunc(BlendFunc blend) { blend_ = blend; }

  size_t lineCount() const { return layout_.lines.size(); }
  // The font file was asked for but is missing, so DejaVu Sans stands in (and the label is kept
  // from running off the window's sides when drawn).
  bool usesStandInFont() const;
  // Makes the pixels now if they are stale (draw does it on its own); null for empty text.
  const std::shared_ptr<Texture>& texture();
  float textureScale() const { return scale_; }

  void draw(Renderer& r, const Affine& nodeToWorld, const VisitState& self) override;

 private:
  void relayout();
  void rebuild(float scale);

  std::string text_, shown_;
  std::string fontFile_;
  TextStyle style_;
  TextStyle drawnStyle_;  // style_ at the fitted font size
  Size fitArea_;
  bool translated_ = false;
  TextLayout layout_;
  Color4B outlineColor_{0, 0, 0, 255};
  BlendFunc blend_ = BlendFunc::normal();

  std::shared_ptr<Texture> texture_;
  int maskWidth_ = 0, maskHeight_ = 0, outlineRow_ = 0;
  float scale_ = 1;
  bool stale_ = true;
};

}  // namespace vel
