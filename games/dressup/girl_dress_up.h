#pragma once
// Level 1: a girl figure to dress. A paged panel of 15 categories on the right, 12 options of the
// selected category at the bottom, a colour panel for the hair (categories 1 and 2) on the left
// and a save button that hands the picture to the gallery. Free play: it never ends.
#include <array>
#include <memory>
#include <string>

#include "engine/base/translation.h"
#include "engine/math/geometry.h"
#include "furniture/level_scene.h"
#include "games/common/picture_saver.h"
#include "toolkit/one_based.h"

namespace vel {
class Sprite;
}

class Lvl_GirlDressUp : public LevelScene<Lvl_GirlDressUp> {
 public:
  static constexpr LevelInfo kLevel{1, "Lvl_GirlDressUp", "GirlDressUp"};

  static constexpr int kCategoryCount = 15;
  static constexpr int kOptionCount = 12;
  static constexpr int kColourCount = 12;
  static constexpr int kPageCount = 4;
  static constexpr vel::Vec2 kFigurePosition{404, 872};
  static constexpr vel::Vec2 kColourPanelShown{50, 875};
  static constexpr vel::Vec2 kColourPanelHidden{-550, 875};
  static constexpr const char* kSpeech = VEL_TEXT("Let's dress Up the girl");

  // The figure's layers in the order they are made (and drawn within one z).
  enum class Part {
    Body, EyeBrows, Eyes, Lips, FrontOverlay, Dress, BlushOverlay,
    Layer15, Layer1, Layer9, Layer12, Layer8, Layer2, Layer11, Layer5, Layer13, Layer6,
  };
  static constexpr int kPartCount = 17;

  // The categories of the current page grow in, the others shrink away.
  void ChangeMainPenalOptions();
  // Fills the option panel for the selected category and slides the colour panel in or out.
  void ChangeSubPenalOptions();
  // Puts the selected option of the selected category on the figure.
  void ChangeBodyParts();
  void requestPermission();
  void capturePhotoToSave();

  static vel::Color3B colour(int j);
  static vel::Vec2 categoryPosition(int c);
  static vel::Vec2 optionPosition(int k);
  static vel::Vec2 colourHome(int j);
  // Page 1 to 4 that holds category c.
  static int pageOf(int c) { return (c - 1) / 4 + 1; }

 protected:
  bool build() override;

  void onTouchBegan(const std::vector<LayerTouch>& touches) override;

 private:
  friend struct GirlDressUpProbe;

  vel::Sprite& part(Part p) const { return *parts_[static_cast<size_t>(p)]; }
  // The layer that shows category c (1 to 15).
  vel::Sprite& categoryLayer(int c) const;
  void buildFigure();
  void buildPanels();

  int page_ = 1;
  int category_ = 1;
  int option_ = 1;
  bool colourEnabled_ = false;
  bool colourButtonsShown_ = false;
  std::string speech_ = kSpeech;

  std::array<vel::Sprite*, kPartCount> parts_{};
  vel::Sprite* background_ = nullptr;
  vel::Sprite* save_ = nullptr;
  vel::Sprite* categoryPanel_ = nullptr;
  vel::Sprite* optionPanel_ = nullptr;
  vel::Sprite* colourPanel_ = nullptr;
  vel::Sprite* up_ = nullptr;
  vel::Sprite* down_ = nullptr;
  OneBased<vel::Sprite*, kCategoryCount> categoryBacks_{};
  OneBased<vel::Sprite*, kCategoryCount> categoryIcons_{};
  OneBased<vel::Sprite*, kOptionCount> optionBacks_{};
  OneBased<vel::Sprite*, kOptionCount> optionIcons_{};
  OneBased<vel::Sprite*, kColourCount> colourBacks_{};

  PictureSaver saver_;
};
