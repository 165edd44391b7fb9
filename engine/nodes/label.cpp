#include "engine/nodes/label.h"

#include <algorithm>
#include <cmath>

#include "engine/base/translation.h"
#include "engine/core/director.h"
#include "engine/nodes/sprite.h"
#include "engine/placeholder/placeholder_fonts.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/render/texture_atlas.h"

namespace vel {
namespace {

constexpr float kMaxScale = 4;

// Pixels per content unit wanted for a transform, in half steps, at least 1.
float wantedScale(const Affine& m) {
  float s = std::sqrt(std::abs(m.a * m.d - m.b * m.c));
  return std::clamp(std::ceil(s * 2.f) / 2.f, 1.f, kMaxScale);
}

// Text in a stand-in face runs wider than the font it replaces. Where such a label would run
// off the window's left or right edge, it is drawn smaller around its anchor (not below half
// size) so that it stays inside with a small margin; its content size does not change.
Affine keptInsideWindow(const Affine& m, Size content, Vec2 anchor) {
  const float windowWidth = Director::instance().windowSize().width;
  const Rect box = m.applyRect({0, 0, content.width, content.height});
  const Vec2 pivot{anchor.x * content.width, anchor.y * content.height};
  const float ax = m.apply(pivot).x;
  const float margin = windowWidth * 0.02f, left = margin, right = windowWidth - margin;
  if (windowWidth <= 0 || ax <= left || ax >= right) return m;
  float s = 1;
  if (box.minX() < left) s = std::min(s, (ax - left) / (ax - box.minX()));
  if (box.maxX() > right) s = std::min(s, (right - ax) / (box.maxX() - ax));
  if (s >= 1) return m;
  s = std::max(s, 0.5f);
  return m * Affine::translation(pivot.x, pivot.y) * Affine::scaling(s, s) * Affine::translation(-pivot.x, -pivot.y);
}

}  // namespace

Label::Label() {
  setAnchorPoint({0.5f, 0.5f});
  style_.fontPath = PlaceholderFonts::resolveFont({});
  drawnStyle_ = style_;
}
Label::~Label() = default;

std::unique_ptr<Label> Label::create(std::string_view text, std::string_view fontFile, float fontSize, Size dimensions,
                                     TextHAlign hAlign, TextVAlign vAlign) {
  auto l = std::make_unique<Label>();
  l->fontFile_ = std::string(fontFile);
  l->style_.fontPath = PlaceholderFonts::resolveFont(fontFile);
  l->style_.fontSize = fontSize;
  l->style_.dimensions = dimensions;
  l->style_.hAlign = hAlign;
  l->style_.vAlign = vAlign;
  l->text_ = std::string(text);
  l->relayout();
  return l;
}

void Label::relayout() {
  shown_ = translated_ ? Translation::instance().translate(text_) : text_;
  drawnStyle_ = style_;
  layout_ = layoutText(shown_, drawnStyle_);
  // Glyph widths do not scale exactly with the size (hinting, rounding): a few narrowing steps.
  for (int step = 0; step < 6; ++step) {
    float f = 1;
    if (fitArea_.width > 0 && layout_.size.width > fitArea_.width) f = std::min(f, fitArea_.width / layout_.size.width);
    if (fitArea_.height > 0 && layout_.size.height > fitArea_.height)
      f = std::min(f, fitArea_.height / layout_.size.height);
    if (f >= 1 || drawnStyle_.fontSize <= 1) break;
    drawnStyle_.fontSize = std::max(1.f, std::floor(drawnStyle_.fontSize * f * 4) / 4);
    layout_ = layoutText(shown_, drawnStyle_);
  }
  setContentSize(layout_.size);
  stale_ = true;
}

void Label::setString(std::string_view text) {
  if (text == text_) return;
  text_ = std::string(text);
  relayout();
}

void Label::setTranslated(bool translated) {
  if (translated == translated_) return;
  translated_ = translated;
  relayout();
}

void Label::setFitArea(Size area) {
  if (area.width == fitArea_.width && area.height == fitArea_.height) return;
  fitArea_ = area;
  relayout();
}

void Label::setFontFile(std::string_view fontFile) {
  fontFile_ = std::string(fontFile);
  style_.fontPath = PlaceholderFonts::resolveFont(fontFile);
  relayout();
}

void Label::setFontSize(float size) {
  style_.fontSize = size;
  relayout();
}

void Label::setDimensions(Size dimensions) {
  style_.dimensions = dimensions;
  relayout();
}

void Label::setHorizontalAlignment(TextHAlign a) {
  style_.hAlign = drawnStyle_.hAlign = a;
  stale_ = true;
}

void Label::setVerticalAlignment(TextVAlign a) {
  style_.vAlign = drawnStyle_.vAlign = a;
  stale_ = true;
}

void Label::enableOutline(Color4B color, int width) {
  outlineColor_ = color;
  if (std::max(width, 0) == style_.outline) return;
  style_.outline = std::max(width, 0);
  relayout();
}

void Label::disableOutline() { enableOutline(outlineColor_, 0); }

void Label::rebuild(float scale) {
  stale_ = false;
  scale_ = scale;
  TextPixels px = renderText(layout_, drawnStyle_, scale);
  maskWidth_ = px.maskWidth;
  maskHeight_ = px.maskHeight;
  outlineRow_ = px.outlineRow;
  if (px.image.empty()) {
    texture_.reset();
  } else if (texture_) {
    texture_->upload(px.image);
  } else {
    // Small text shares an atlas page with the pictures around it, so it batches with them.
    texture_ = TextureAtlas::instance().add(px.image);
  }
}

const std::shared_ptr<Texture>& Label::texture() {
  if (stale_) rebuild(scale_);
  return texture_;
}

bool Label::usesStandInFont() const {
  return !fontFile_.empty() && (style_.fontPath == PlaceholderFonts::fallbackFontPath() ||
                                style_.fontPath == PlaceholderFonts::boldFallbackFontPath());
}

void Label::draw(Renderer& r, const Affine& placed, const VisitState& self) {
  if (layout_.lines.empty()) return;
  const Affine nodeToWorld = usesStandInFont() ? keptInsideWindow(placed, contentSize(), anchorPoint()) : placed;
  float want = wantedScale(nodeToWorld);
  // Grows at once; shrinks only when far too big, so a wobbling label is not remade each frame.
  if (stale_ || want > scale_ || want * 2 <= scale_) rebuild(want);
  if (!texture_ || self.opacity == 0) return;
  const float w = static_cast<float>(maskWidth_) / scale_, h = static_cast<float>(maskHeight_) / scale_;
  // Top-aligned with the content box: the ceil of the mask's size spills to the right and down.
  const Rect local{0, contentSize().height - h, w, h};
  const float mw = static_cast<float>(maskWidth_), mh = static_cast<float>(maskHeight_);
  if (style_.outline > 0) {
    Color4F ring = premultiply({outlineColor_.r, outlineColor_.g, outlineColor_.b},
                               outlineColor_.a / 255.f * self.opacity / 255.f);
    r.drawQuad(texture_.get(), nodeToWorld, local, texture_->uvRect({0, static_cast<float>(outlineRow_), mw, mh}), ring, blend_);
  }
  r.drawQuad(texture_.get(), nodeToWorld, local, texture_->uvRect({0, 0, mw, mh}), tintOf(self), blend_);
}

}  // namespace vel
