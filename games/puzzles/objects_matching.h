#pragma once
// Level 26: fourteen buttons scattered over the screen show seven emoji pairs. The player taps
// one button and then its twin: a pair vanishes with a celebration, a wrong pair springs back.
// The seventh pair fills the bar and the level starts again with new emojis.
//
// Each button carries its emoji number as its tag, and so does the emoji on it.
#include "furniture/level_scene.h"
#include "toolkit/one_based.h"

namespace vel {
class Sprite;
}

class ObjectsMatching : public LevelScene<ObjectsMatching> {
 public:
  static constexpr LevelInfo kLevel{26, "ObjectsMatching", "ObjectsMatching", false};

  static constexpr int kButtons = 14;
  static constexpr int kPairs = 7;
  static constexpr int kEmojis = 45;
  static constexpr vel::Vec2 kButtonAt[kButtons + 1] = {
      {},          {120, 1048}, {349, 1086}, {600, 1020}, {185, 844}, {373, 871}, {607, 804}, {110, 648},
      {337, 606},  {559, 624},  {134, 413},  {377, 419},  {611, 374}, {221, 238}, {451, 220}};
  static constexpr float kPairStep = 14.2857142857f;

  // One "Xbutton.mp3" of the pop-in.
  void IntialSound();
  // A fresh set of pairs in place of this scene.
  void Restart();

 protected:
  bool build() override;
  void onTouchBegan(const std::vector<LayerTouch>& touches) override;

 private:
  enum PickState { kWaitFirst = 1, kWaitSecond = 2 };

  void dealEmojis();
  void buildButtons();
  void popIn();
  bool pickable(int k, vel::Vec2 point) const;
  void pickFirst(int k);
  void pickSecond(int k);
  void pairMatched(int k);
  void pairMissed(int k);

  vel::Sprite* background_ = nullptr;
  OneBased<int, kButtons> values_{};
  OneBased<vel::Sprite*, kButtons> buttons_{};
  OneBased<bool, kButtons> picked_{};
  int pickState_ = kWaitFirst;
  int firstIndex_ = 0;
  int firstValue_ = 0;
  int matchCounter_ = 1;
  bool partnerHintGiven_ = false;
};
