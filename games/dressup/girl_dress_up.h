#pragma once
// Level 1: a girl figure to dress. A paged panel of 15 categories on the right, 12 options of the
// selected category at the bottom, a colour panel for the hair (categories 1 and 2) on the left
// and a save button that hands the picture to the gallery. Free play: it never ends.
#include <array>
#include <memory>
#include <string>

#include "engine/math/geometry.h"
#include "furniture/level_scene.h"
#include "games/common/picture_saver.h"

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
  static constexpr const char* kSpeech = "Let's dress Up the girl";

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

  int currentPage() const { return page_; }
  int selectedCategory() const { return category_; }
  int selectedOption() const { return option_; }
  bool isColourEnabled() const { return colourEnabled_; }
  const PictureSaver& saver() const { return saver_; }

  vel::Sprite& part(Part p) const { return *parts_[static_cast<size_t>(p)]; }
  // The layer that shows category c (1 to 15).
  vel::Sprite& categoryLayer(int c) const;
  vel::Sprite& background() const { return *background_; }
  vel::Sprite& saveButton() const { return *save_; }
  vel::Sprite& categoryPanel() const { return *categoryPanel_; }
  vel::Sprite& optionPanel() const { return *optionPanel_; }
  vel::Sprite& colourPanel() const { return *colourPanel_; }
  vel::Sprite& upButton() const { return *up_; }
  vel::Sprite& downButton() const { return *down_; }
  vel::Sprite& categoryBack(int c) const { return *categoryBacks_[c]; }
  vel::Sprite& categoryIcon(int c) const { return *categoryIcons_[c]; }
  vel::Sprite& optionBack(int k) const { return *optionBacks_[k]; }
  vel::Sprite& optionIcon(int k) const { return *optionIcons_[k]; }
  vel::Sprite& colourButton(int j) const { return *colourBacks_[j]; }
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
  // Element 0 holds nothing.
  std::array<vel::Sprite*, kCategoryCount + 1> categoryBacks_{};
  std::array<vel::Sprite*, kCategoryCount + 1> categoryIcons_{};
  std::array<vel::Sprite*, kOptionCount + 1> optionBacks_{};
  std::array<vel::Sprite*, kOptionCount + 1> optionIcons_{};
  std::array<vel::Sprite*, kColourCount + 1> colourBacks_{};

  PictureSaver saver_;
};
