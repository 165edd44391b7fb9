#pragma once
// The title screen: scrolling strips and falling stars behind an animated title, two characters
// sliding in, the spoken game name and one play button that fades to the level screen. The back
// key opens the exit pop-up, whose yes quits. Each showing may ask the host for a store review.
#include <array>
#include <memory>
#include <vector>

#include "furniture/level_layer.h"

namespace vel {
class Sprite;
}

class MainScreen : public LevelLayer {
 public:
  static constexpr int kStarCount = 7;
  static constexpr int kTitlePieceCount = 12;
  static constexpr int kBgElementCount = 7;
  static constexpr float kFadeSeconds = 0.3f;

  static std::unique_ptr<vel::Scene> createScene();
  bool init() override;

  vel::Sprite& playButton() const { return *playBtn_; }
  vel::Sprite& strip(int i) const { return *strips_[static_cast<size_t>(i)]; }
  vel::Sprite& star(int i) const { return *stars_[static_cast<size_t>(i)]; }
  vel::Sprite& titleBack() const { return *titleBack_; }
  vel::Sprite& title() const { return *title_; }
  vel::Sprite& character(int i) const { return i == 1 ? *ch1_ : *ch2_; }

 protected:
  void onTouchBegan(const std::vector<LayerTouch>& touches) override;
  void onKeyReleased(vel::KeyCode key) override;
  void update(float dt) override;

 private:
  void buildBackground();
  void buildTitle();
  void buildCharacters();
  void buildPlayButton();
  void startTimers();

  // Timed motion (main_screen_motion.cpp).
  void BgElementsAnim();
  void TitleElementsAnim();
  void PlayBtnAnim();
  void scrollStrips();
  void recycleStars();
  void hop(vel::Sprite& s);
  void swayTitle();
  void pressPlay();

  std::array<vel::Sprite*, 2> strips_{};
  std::array<vel::Sprite*, kStarCount> stars_{};
  std::array<vel::Sprite*, kTitlePieceCount> titlePieces_{};
  std::array<vel::Sprite*, kBgElementCount> bgElements_{};
  vel::Sprite* titleBack_ = nullptr;
  vel::Sprite* title_ = nullptr;
  vel::Sprite* doll_ = nullptr;
  vel::Sprite* paper_ = nullptr;
  vel::Sprite* ch1_ = nullptr;
  vel::Sprite* ch2_ = nullptr;
  vel::Sprite* playBtn_ = nullptr;
  bool leaving_ = false;
};
