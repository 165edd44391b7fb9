#pragma once
// Level 17: twelve face-down cards in three columns and four rows hide six sticker pairs. An
// eight-second opening show turns every face up once and pretends to shuffle; then the player
// turns two cards at a time. A pair vanishes with a celebration, a wrong pair turns back; after
// the sixth pair the level celebrates and deals again three seconds later.
//
// Each card is two sprites of the same picture at the same place: the back (tested for touches)
// and the face with the sticker on top. Turning a card flips it about the horizontal axis: the
// back shrinks to y-scale 0, the face grows from 0. Both carry the sticker number as their tag.
#include <array>
#include <memory>

#include "furniture/level_scene.h"
#include "toolkit/one_based.h"

namespace vel {
class Sprite;
}

inline constexpr int kMemoryCards = 12;
inline constexpr int kMemoryPairs = 6;
inline constexpr int kMemoryStickerCount = 40;

// Sticker number of each card, 1-based: numbers 1 to 40, six of them distinct, every one
// twice, in shuffled order. Draws from the shared random engine.
OneBased<int, kMemoryCards> dealMemoryCards();

class MemoryGame : public LevelScene<MemoryGame> {
 public:
  static constexpr LevelInfo kLevel{17, "MemoryGame", "MemoryGame", false};

  // A fresh deal in place of this scene, without a transition.
  void Restart();

  // Row-major from the top left.
  static constexpr std::array<vel::Vec2, kMemoryCards> kCardPositions{{{144, 1065}, {384, 1065}, {624, 1065},
                                                                        {144, 820},  {384, 820},  {624, 820},
                                                                        {144, 575},  {384, 575},  {624, 575},
                                                                        {144, 330},  {384, 330},  {624, 330}}};
  // Until the background's idle action ends, touches are ignored.
  static constexpr float kOpeningSeconds = 8;

 protected:
  bool build() override;

  void onTouchBegan(const std::vector<LayerTouch>& touches) override;

 private:
  enum PickState { kWaitFirst = 1, kWaitSecond = 2, kBothChosen = 3 };

  void buildCards();
  void playOpeningShow();
  // Turns card k (0-based) face up.
  void turnUp(int k);
  void pairMatched();
  void pairMissed();
  bool hit(int k, vel::Vec2 point) const;

  vel::Sprite* background_ = nullptr;
  float gridScaleX_ = 1, gridScaleY_ = 1;
  // By card number, 1 to 12: card k + 1 sits on grid place k.
  OneBased<int, kMemoryCards> values_{};
  OneBased<bool, kMemoryCards> turned_{};
  std::array<vel::Sprite*, kMemoryCards> faces_{};
  std::array<vel::Sprite*, kMemoryCards> stickers_{};
  std::array<vel::Sprite*, kMemoryCards> backs_{};
  int pickState_ = kWaitFirst;
  int firstTag_ = 0, firstIndex_ = 0;
  int secondTag_ = 0, secondIndex_ = 0;
  int matchCounter_ = 1;
};
