#include "games/dressup/girl_dress_up.h"

#include <string>
#include <vector>

#include "app/host_calls.h"
#include "engine/core/actions.h"
#include "engine/nodes/sprite.h"
#include "engine/widgets/button.h"
#include "furniture/particle.h"
#include "furniture/settings_panel.h"
#include "furniture/text_to_speech_controller.h"
#include "toolkit/drawable_helpers.h"
#include "toolkit/layout.h"
#include "toolkit/node_helpers.h"
#include "toolkit/motion.h"

namespace {

constexpr Bounce kPress{0.2f, 0.8f};

using vel::Vec2;

constexpr const char* kTapSound = "button_tap_1.mp3";
constexpr Vec2 kParticleSpot{404, 863};

struct FigureLayer {
  SpriteRow row;  // an empty picture comes with the first choice
  enum { Shown, Transparent, Black } start;
};

constexpr Vec2 kFigure = Lvl_GirlDressUp::kFigurePosition;
constexpr auto kC = NodeAnchor::Center;
// In creation order (Lvl_GirlDressUp::Part): picture, z, how it starts.
constexpr FigureLayer kParts[Lvl_GirlDressUp::kPartCount] = {
    {{"GDBody.png", kFigure, 2, 1, kC, -1, "body"}, FigureLayer::Shown},
    {{"GDEyeBrow.png", kFigure, 2, 1, kC, -1, "eyebrows"}, FigureLayer::Shown},
    {{"GDEyes.png", kFigure, 2, 1, kC, -1, "eyes"}, FigureLayer::Shown},
    {{"GDLips.png", kFigure, 2, 1, kC, -1, "lips"}, FigureLayer::Shown},
    {{"GDFrontDressUp.png", kFigure, 2, 1, kC, -1, "front_overlay"}, FigureLayer::Shown},
    {{"GDDress.png", kFigure, 3, 1, kC, -1, "dress"}, FigureLayer::Shown},
    {{"GDFrontBlush.png", kFigure, 2, 1, kC, -1, "blush_overlay"}, FigureLayer::Shown},
    {{"GD_MainPenalOption15_1.png", kFigure, 1, 1, kC, -1, "layer_15"}, FigureLayer::Transparent},
    {{"GD_MainPenalOption1_1.png", kFigure, 1, 1, kC, -1, "layer_1"}, FigureLayer::Black},
    {{"GD_MainPenalOption9_1.png", kFigure, 2, 1, kC, -1, "layer_9"}, FigureLayer::Shown},
    {{"GD_MainPenalOption12_1.png", kFigure, 4, 1, kC, -1, "layer_12"}, FigureLayer::Shown},
    {{"GD_MainPenalOption8_1.png", kFigure, 3, 1, kC, -1, "layer_8"}, FigureLayer::Shown},
    {{"GD_MainPenalOption2_1.png", kFigure, 3, 1, kC, -1, "layer_2"}, FigureLayer::Black},
    {{"GD_MainPenalOption11_1.png", kFigure, 6, 1, kC, -1, "layer_11"}, FigureLayer::Shown},
    {{"GD_MainPenalOption5_1.png", kFigure, 5, 1, kC, -1, "layer_5"}, FigureLayer::Transparent},
    {{"GD_MainPenalOption13_1.png", kFigure, 2, 1, kC, -1, "layer_13"}, FigureLayer::Shown},
    {{"", kFigure, 5, 1, kC, -1, "layer_6"}, FigureLayer::Transparent},
};

constexpr SpriteRow kBackground{"GirlDressup-Bg.png", kDesignCentre};
constexpr SpriteRow kCategoryPanel[] = {
    {"GDMainPenal.png", {670, 810}, 0, 1, kC, -1, "category_panel"},
    {"GD_UpBtn.png", {673, 1120}, 0, 1, kC, -1, "page_up"},
    {"GD_DownBtn.png", {673, 500}, 0, 1, kC, -1, "page_down"},
};
constexpr SpriteRow kOptionPanel{"GD_BottomPenal.png", {386, 319}, 0, 1, kC, -1, "option_panel"};
constexpr SpriteRow kColourPanel{"GDChangeColorPenal.png", Lvl_GirlDressUp::kColourPanelHidden, 0, 1, kC, -1,
                                 "colour_panel"};
// Category, option and colour buttons start at scale 0; their backs are tagged 1.
constexpr float kHidden = 0;
constexpr int kOn = 1;

constexpr vel::Color3B kColours[Lvl_GirlDressUp::kColourCount + 1] = {
    {},           {0, 0, 0},     {32, 11, 237},  {237, 11, 213}, {5, 241, 183},  {29, 189, 8},  {255, 180, 1},
    {255, 103, 1}, {255, 1, 1}, {121, 55, 255}, {252, 19, 255}, {230, 87, 105}, {88, 54, 23},
};

}  // namespace

vel::Color3B Lvl_GirlDressUp::colour(int j) { return kColours[j]; }

vel::Vec2 Lvl_GirlDressUp::categoryPosition(int c) {
  static constexpr float kRows[4] = {990, 870, 750, 630};
  return {675, kRows[(c - 1) % 4]};
}

vel::Vec2 Lvl_GirlDressUp::optionPosition(int k) {
  return {90.f + 115.f * static_cast<float>((k - 1) % 6), k <= 6 ? 370.f : 250.f};
}

vel::Vec2 Lvl_GirlDressUp::colourHome(int j) {
  return {j % 2 == 1 ? 45.f : 130.f, 1100.f - 90.f * static_cast<float>((j - 1) / 2)};
}

bool Lvl_GirlDressUp::build() {
  background_ = &placeSprite(*this, kBackground);
  buildFigure();
  buildPanels();

  page_ = 1;
  category_ = 1;
  colourEnabled_ = false;
  colourButtonsShown_ = false;
  ChangeSubPenalOptions();
  ChangeMainPenalOptions();
  scheduleOnce([this](float) { TextToSpeechController::text_To_Speech(speech_); }, 0.5f, "speech");
  return true;
}

void Lvl_GirlDressUp::buildFigure() {
  for (int i = 0; i < kPartCount; ++i) {
    const FigureLayer& layer = kParts[i];
    vel::Sprite& sprite = placeSprite(*this, layer.row);
    if (layer.start == FigureLayer::Transparent) sprite.setOpacity(0);
    if (layer.start == FigureLayer::Black) sprite.setColor(vel::Color3B::black());
    parts_[i] = &sprite;
  }
}

void Lvl_GirlDressUp::buildPanels() {
  const Vec2 back = panel().backButton().position();
  save_ = &placeSprite(*this, {"DDSaveBtn.png", {back.x + 130, back.y}, 0, 1, kC, -1, "save"});

  const std::vector<vel::Sprite*> category = placeSprites(*this, kCategoryPanel);
  categoryPanel_ = category[0];
  up_ = category[1];
  down_ = category[2];
  for (int c = 1; c <= kCategoryCount; ++c) {
    const std::string icon = numbered("GD_MainPenalOption%d.png", c), name = numbered("category_%d", c),
                      iconName = numbered("category_icon_%d", c);
    categoryBacks_[c] = &placeSprite(*this, {"GDMainPenalBtn.png", categoryPosition(c), 0, kHidden, kC, kOn, name});
    categoryIcons_[c] = &placeSprite(*this, {icon, categoryPosition(c), 0, kHidden, kC, -1, iconName});
  }

  optionPanel_ = &placeSprite(*this, kOptionPanel);
  for (int k = 1; k <= kOptionCount; ++k) {
    const std::string icon = numbered("GD_BottomOption1_%d.png", k), name = numbered("option_%d", k),
                      iconName = numbered("option_icon_%d", k);
    optionBacks_[k] = &placeSprite(*this, {"GDMainPenalBtn.png", optionPosition(k), 0, kHidden, kC, kOn, name});
    optionIcons_[k] = &placeSprite(*this, {icon, optionPosition(k), 0, kHidden, kC, -1, iconName});
  }

  colourPanel_ = &placeSprite(*this, kColourPanel);
  for (int j = 1; j <= kColourCount; ++j) {
    const std::string name = numbered("colour_%d", j);
    vel::Sprite& backSprite =
        placeSprite(*this, {"GDChangeColorBtnBack.png", colourHome(j), 0, kHidden, kC, kOn, name});
    createSprite(backSprite, "GDChangeColorBtnFront.png", 1, 1, {45, 45}).setColor(kColours[j]);
    colourBacks_[j] = &backSprite;
  }

  std::vector<vel::Node*> hidden{&panel(), save_, categoryPanel_, optionPanel_, up_, down_, colourPanel_};
  for (int c = 1; c <= kCategoryCount; ++c) {
    hidden.push_back(categoryBacks_[c]);
    hidden.push_back(categoryIcons_[c]);
  }
  for (int k = 1; k <= kOptionCount; ++k) {
    hidden.push_back(optionBacks_[k]);
    hidden.push_back(optionIcons_[k]);
  }
  for (int j = 1; j <= kColourCount; ++j) hidden.push_back(colourBacks_[j]);
  saver_.setHiddenNodes(std::move(hidden));
}

void Lvl_GirlDressUp::requestPermission() { ::requestPermission(); }

void Lvl_GirlDressUp::capturePhotoToSave() { saver_.capture(*this); }

void Lvl_GirlDressUp::onTouchBegan(const std::vector<LayerTouch>& touches) {
  const Vec2 p = touches.front().point;

  if (BoBx(*save_, p)) {
    setting_penal::PlaySound(kTapSound);
    bounce(*save_, kPress);
    saver_.requestSave(*this);
    return;
  }
  if (BoBx(*up_, p) && up_->opacity() == 255 && up_->numberOfRunningActions() == 0) {
    setting_penal::PlaySound(kTapSound);
    bounce(*up_, kPress);
    --page_;
    ChangeMainPenalOptions();
    return;
  }
  if (BoBx(*down_, p) && down_->opacity() == 255 && down_->numberOfRunningActions() == 0) {
    setting_penal::PlaySound(kTapSound);
    bounce(*down_, kPress);
    ++page_;
    ChangeMainPenalOptions();
    return;
  }

  for (int c = 1; c <= kCategoryCount; ++c) {
    vel::Sprite& back = *categoryBacks_[c];
    // Only the page on screen: a category shrinking away during a page change takes no tap.
    if (pageOf(c) != page_ || !BoBx(back, p) || back.tag() != 1 || colourPanel_->numberOfRunningActions() != 0)
      continue;
    vel::Sprite& icon = *categoryIcons_[c];
    setting_penal::PlaySound(kTapSound);
    for (vel::Node* n : {static_cast<vel::Node*>(&back), static_cast<vel::Node*>(&icon)}) {
      n->setScale(0.8f);
      n->runAction(vel::ScaleTo::create(0.2f, 1));
    }
    category_ = c;
    ChangeSubPenalOptions();
  }

  for (int k = 1; k <= kOptionCount; ++k) {
    vel::Sprite& back = *optionBacks_[k];
    if (!BoBx(back, p) || back.tag() != 1) continue;
    particles().showParticle(kParticleSpot, false, 0.2f, true);
    setting_penal::PlaySound(kTapSound);
    bounce(back, kPress);
    bounce(*optionIcons_[k], kPress);
    option_ = k;
    ChangeBodyParts();
  }

  if (!colourEnabled_) return;
  for (int j = 1; j <= kColourCount; ++j) {
    vel::Sprite& button = *colourBacks_[j];
    if (!BoBx(button, p) || button.tag() != 1) continue;
    for (int i = 1; i <= kColourCount; ++i) colourBacks_[i]->setTag(1);
    particles().showParticle(kParticleSpot, false, 0.2f, true);
    setting_penal::appreciationSound();
    setting_penal::PlaySound(kTapSound);
    button.setTag(0);
    bounce(button, kPress);
    part(Part::Layer1).setColor(kColours[j]);
    part(Part::Layer2).setColor(kColours[j]);
  }
}
