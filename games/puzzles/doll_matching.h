#pragma once
// Level 11: a doll cut into three vertical strips, each showing a part of one of four dolls.
// A tap steps a strip to its next doll; when all three show the doll of the panel at the top
// the picture is whole, the level celebrates and a new puzzle follows.
//
// Each strip is a clipping node whose stencil is the strip picture; inside it the strip's doll
// stands at the middle of the screen, so only its third under the stencil shows.
#include <string>
#include <vector>

#include "furniture/level_scene.h"
#include "toolkit/one_based.h"

namespace vel {
class ClippingNode;
class Sprite;
}  // namespace vel

class DollMatching : public LevelScene<DollMatching> {
 public:
  static constexpr LevelInfo kLevel{11, "DollMatching", "DollMatching", false};

  static constexpr int kDolls = 15;
  static constexpr int kStrips = 3;
  static constexpr int kCandidates = 4;
  static constexpr vel::Vec2 kDollAt{384, 613};
  static constexpr vel::Vec2 kStencilAt[kStrips + 1] = {{}, {154, 613}, {384, 613}, {614, 613}};

  // Draws a puzzle (never the previous target) and builds the three strips.
  void GenerateRandomImage();
  // Every doll a build may pick.
  static std::vector<std::string> randomPictures();

 protected:
  bool build() override;
  void onTouchBegan(const std::vector<LayerTouch>& touches) override;

 private:
  using Candidates = OneBased<OneBased<int, kCandidates>, kStrips>;
  struct Puzzle {
    int target = 0;
    Candidates candidates{};  // each strip starts on its first
  };
  // Draws from the shared sequence; never `previous` as the target, never solved at the start.
  static Puzzle drawPuzzle(int previous);
  void prepareNextDolls() const;
  void buildStrip(int k);
  void buildTargetPanel();
  void stepStrip(int k);
  bool showsTarget(int k) const { return candidates_[k][choice_[k]] == target_; }

  int target_ = 0;
  Candidates candidates_{};
  OneBased<int, kStrips> choice_{};
  OneBased<vel::ClippingNode*, kStrips> clips_{};
  OneBased<vel::Sprite*, kStrips> stencils_{};
  OneBased<vel::Sprite*, kStrips> dolls_{};
};
