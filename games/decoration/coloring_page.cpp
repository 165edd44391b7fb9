#include "games/decoration/coloring_page.h"

#include <cmath>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/host_calls.h"
#include "engine/audio/audio_engine.h"
#include "engine/core/actions.h"
#include "engine/nodes/clipping_node.h"
#include "engine/nodes/sprite.h"
#include "engine/widgets/button.h"
#include "furniture/settings_panel.h"
#include "toolkit/action_helpers.h"
#include "toolkit/drawable_helpers.h"
#include "toolkit/layout.h"
#include "toolkit/node_helpers.h"
#include "toolkit/motion.h"

namespace {

// Buttons squash, hold a moment and come back.
constexpr Bounce kPress{0.1f, 0.9f, 0.1f};

using vel::Vec2;

constexpr vel::Color3B kPalette[ColoringPage::kSwatchCount] = {
    {89, 221, 253}, {56, 196, 48}, {0, 77, 174}, {255, 142, 42},
    {255, 0, 188},  {203, 0, 250}, {255, 0, 58}, {255, 255, 63},
};
constexpr float kSwatchX[ColoringPage::kSwatchCount] = {79, 164, 251, 337, 425, 509, 595, 682};
constexpr Vec2 kDotPositions[4] = {{}, {40, 76}, {120, 76}, {210, 76}};
constexpr float kBrushRadii[4] = {0, 5, 10, 15};
constexpr float kOffScreen = 12345678848.f;

constexpr SpriteRow kBackground{"CP_WhiteBg.png", kDesignCentre, 0, 1, NodeAnchor::Center, -1, "background"};

void playClick() { vel::AudioEngine::instance().playEffect(ColoringPage::kClickSound); }

}  // namespace

vel::Color3B ColoringPage::paletteColour(int j) { return kPalette[j - 1]; }

int ColoringPage::ypad() { return static_cast<int>(YSpaceToPadding); }

vel::Vec2 ColoringPage::swatchRest(int j) {
  return {2.5f + kSwatchX[j - 1], static_cast<float>(345 - ypad())};
}

bool ColoringPage::build() {
  background_ = &placeSprite(*this, kBackground);
  buildPage();
  buildTools();
  buildSaver();

  raised_[1] = true;
  moveSwatch(1, true);
  return true;
}

void ColoringPage::buildPage() {
  auto stencil = vel::Sprite::create(numbered("CP_White_%d.png", page_));
  stencil->setPosition(kPageCentre);
  stencil->setName("stencil");
  stencil_ = stencil.get();
  auto clip = vel::ClippingNode::create(std::move(stencil));
  clip->setAlphaThreshold(0);
  clip->setName("clipping");
  clip_ = &addChild(std::move(clip), 0);
  paint_ = std::make_unique<ColoringPaint>(*clip_, stencil_->boundingBox(), background_);
  lineArt_ = &placeSprite(*clip_, {numbered("CP_Line_%d.png", page_), kPageCentre, 0, 1, NodeAnchor::Center, -1,
                                   "line_art"});
}

void ColoringPage::buildTools() {
  // The tools sit on the bottom of the screen, whatever its padding; the change-image button
  // hangs below the settings panel's back button.
  const auto pad = static_cast<float>(ypad());
  const Vec2 back = panel().backButton().position();
  constexpr auto C = NodeAnchor::Center;
  const SpriteRow tools[] = {
      {"CP_BackPanel.png", {380, 264 - pad}, 0, 1, C, -1, "back_panel"},
      {"CP_FrontPanel.png", {380, 266 - pad}, 4, 1, C, -1, "front_panel"},
      {"CP_Reset.png", {100, 203 - pad}, 5, 1, C, -1, "reset"},
      {"CP_Pointer.png", {290, 203 - pad}, 5, 1, C, -1, "pointer"},
      {"CP_Share.png", {480, 203 - pad}, 5, 1, C, -1, "share"},
      {"CP_Eraser.png", {670, 203 - pad}, 5, 1, C, -1, "eraser"},
      {"CP_GliterColour.png", {kOffScreen, kOffScreen}, 5, 1, C, -1, "glitter"},
      {"CP_ChangeImage_2.png", {back.x, back.y - 150}, 5, 1, C, -1, "change_image"},
  };
  const std::vector<vel::Sprite*> s = placeSprites(*this, tools);
  backPanel_ = s[0];
  frontPanel_ = s[1];
  reset_ = s[2];
  pointer_ = s[3];
  share_ = s[4];
  eraser_ = s[5];
  glitter_ = s[6];
  changeImage_ = s[7];
  changeImage_->runAction(rActionAnimate("CP_ChangeImage_", 3, 1.f, -1));

  for (int j = 1; j <= kSwatchCount; ++j) {
    const std::string picture = numbered("CP_Color_%d.png", j), name = numbered("swatch_%d", j);
    swatches_[j] = &placeSprite(*this, {picture, swatchRest(j), 3, 1, C, -1, name});
  }

  popUp_ = &placeSprite(*this, {"CP_PopUp.png", {284, 276 - pad}, 5, 0, C, -1, "pop_up"});
  for (int i = 1; i <= 3; ++i) {
    const std::string picture = numbered("CP_Dot_%d.png", i), dot = numbered("dot_%d", i),
                      hitName = numbered("dot_hit_%d", i);
    dots_[i] = &placeSprite(*popUp_, {picture, kDotPositions[i], 3, 1, C, -1, dot});
    // Twice the dot's size and never seen: the touch area.
    vel::Sprite& hit = placeSprite(*popUp_, {picture, kDotPositions[i], 3, 2, C, -1, hitName});
    hit.setVisible(false);
    dotHits_[i] = &hit;
  }
}

void ColoringPage::togglePopUp(float to) { popUp_->runAction(vel::ScaleTo::create(0.1f, to)); }

vel::Color4F ColoringPage::paintColour() const {
  if (!colourMode_) return {1, 1, 1, 1};
  const vel::Color3B c = paletteColour(selected_);
  return {c.r / 255.f, c.g / 255.f, c.b / 255.f, 1};
}

void ColoringPage::moveSwatch(int j, bool raised) {
  // Moves add up in this engine: a second move while one runs would overshoot, so the newest
  // move replaces the one still running and heads for the right place.
  vel::Sprite& s = *swatches_[j];
  s.stopAllActions();
  s.runAction(vel::MoveTo::create(0.1f, swatchRest(j) + vel::Vec2(0, raised ? kSwatchRise : 0)));
}

void ColoringPage::lowerSwatches(bool keepSelected) {
  for (int j = 1; j <= kSwatchCount; ++j) {
    if (keepSelected && j == selected_) continue;
    moveSwatch(j, false);
  }
}

void ColoringPage::changeImage(Vec2 p) {
  if (!BoBx(*changeImage_, p)) return;
  playClick();
  if (page_ == kPageCount) page_ = 0;
  paint_->clear();
  ++page_;
  stencil_->setTexture(numbered("CP_White_%d.png", page_));
  lineArt_->setTexture(numbered("CP_Line_%d.png", page_));
  paint_->setPage(stencil_->boundingBox());
  // The running frame animation puts its own picture back at its next frame.
  changeImage_->setTexture(numbered("CP_ChangeImage_%d.png", page_ + 1));
  raised_[1] = true;
  lowerSwatches(true);
}

void ColoringPage::pressButtons(Vec2 p) {
  if (BoBx(*reset_, p)) {
    playClick();
    bounce(*reset_, kPress);
    paint_->clear();
  } else if (BoBx(*pointer_, p) && pointer_->numberOfRunningActions() == 0) {
    bounce(*pointer_, kPress);
    playClick();
    setting_penal::TapSound();
    togglePopUp(popUp_->scale() == 0 ? 1.f : 0.f);
  } else if (BoBx(*share_, p) && share_->numberOfRunningActions() == 0) {
    bounce(*share_, kPress);
    playClick();
    shareRequested_ = true;
    setting_penal::TapSound();
    share_->runAction(vel::DelayTime::create(1));
    requestPermission();
    scheduleOnce([this](float) { capturePhotoToSave(); }, kCaptureDelay, "capturePhotoToSave");
  }
}

void ColoringPage::chooseBrush(Vec2 q) {
  for (int i = 1; i <= 3; ++i) {
    if (!BoBx(*dots_[i], q) && !BoBx(*dotHits_[i], q)) continue;
    togglePopUp(0);
    playClick();
    radius_ = kBrushRadii[i];
    for (int k = 1; k <= 3; ++k)
      dots_[k]->setTexture(numbered(k == i ? "CP_DotSlected_%d.png" : "CP_Dot_%d.png", k));
  }
}

void ColoringPage::chooseColour(Vec2 p) {
  for (int j = 1; j <= kSwatchCount; ++j) {
    vel::Sprite& s = *swatches_[j];
    if (!BoBx(s, p) || raised_[j] || popUp_->scale() != 0) continue;
    raised_[j] = true;
    playClick();
    colourMode_ = true;
    selected_ = j;
    moveSwatch(j, true);
  }
}

void ColoringPage::pressEraser(Vec2 p) {
  if (!BoBx(*eraser_, p) || !colourMode_) return;
  playClick();
  bounce(*eraser_, kPress);
  lowerSwatches(false);
  raised_.fill(false);
  colourMode_ = false;
}

void ColoringPage::onTouchBegan(const std::vector<LayerTouch>& touches) {
  const Vec2 p = touches.front().point;
  for (const LayerTouch& t : touches) {
    std::erase_if(lastPoints_, [&](const auto& last) { return last.first == t.id; });
    lastPoints_.emplace_back(t.id, t.point);
  }
  changeImage(p);
  pressButtons(p);
  if (popUp_->scale() == 1) togglePopUp(0);
  // A closed pop-up (scale 0) has no inside to hit.
  if (popUp_->scale() != 0) chooseBrush(popUp_->nodeToParentTransform().inverse().apply(p));
  chooseColour(p);
  if (colourMode_) {
    lowerSwatches(true);
    for (int j = 1; j <= kSwatchCount; ++j)
      if (j != selected_) raised_[j] = false;
  }
  if (BoBx(*glitter_, p) && colourMode_) bounce(*glitter_, kPress);
  pressEraser(p);
  for (const LayerTouch& t : touches) paint_->dot(t.point, radius_, paintColour());
}

void ColoringPage::onTouchMoved(const std::vector<LayerTouch>& touches) {
  // Each finger its own stroke: a resting finger never draws a line to a moving one.
  for (const LayerTouch& t : touches) {
    for (auto& [id, last] : lastPoints_) {
      if (id != t.id) continue;
      if (t.point != last || touches.size() == 1)
        paint_->segment(last, t.point, colourMode_ ? radius_ : kEraserRadius, paintColour());
      last = t.point;
    }
  }
}

void ColoringPage::onTouchEnded(const std::vector<LayerTouch>& touches) {
  for (const LayerTouch& t : touches)
    std::erase_if(lastPoints_, [&](const auto& last) { return last.first == t.id; });
  // Nothing the game uses; the fresh strokes are kept as a picture from here on.
  paint_->bake();
}
