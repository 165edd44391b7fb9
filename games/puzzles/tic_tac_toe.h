#pragma once
// Noughts and crosses on a 3 x 3 board, against the computer or for two players on one device
// (is1v1). The cross always moves first; a blinking shadow marks whose turn it is.
#include <array>
#include <memory>

#include "furniture/level_scene.h"

namespace vel {
class DrawNode;
class Label;
class Sprite;
}  // namespace vel

class TicTacToe : public LevelScene<TicTacToe> {
 public:
  static constexpr LevelInfo kLevel{28, "TicTacToe", "TicTacToy"};

  // A fresh board; null when the layer cannot be built.

  // A touch on a cell; rows and columns 0 to 2, row 0 at the top.
  void check_box(int row, int column);
  void computer_chance();
  // The full-board check.
  void check_complete();
  // The line check and the end of the game.
  void update(float dt) override;

  bool isGameOver() const { return gameOver_; }
  // 0 none (tie), 1 cross, 2 circle.
  int winner() const { return winner_; }
  bool isCrossToMove() const { return crossToMove_; }
  // Tag of cell i (0 to 8): -1 - i empty, 1 cross, 2 circle.
  int cellTag(int i) const;
  vel::Sprite& cellMark(int i) const { return *marks_[i]; }
  vel::Sprite& crossShadow() const { return *crossShadow_; }
  vel::Sprite& circleShadow() const { return *circleShadow_; }
  vel::Sprite& singlePlayerButton() const { return *singleButton_; }
  vel::Sprite& twoPlayerButton() const { return *multiButton_; }
  vel::DrawNode& winLine() const { return *winLine_; }
  vel::Label& resultLabel() const { return *result_; }

  static constexpr std::array<vel::Vec2, 9> kCells{{{118, 826}, {349, 824}, {618, 830},
                                                    {106, 581}, {359, 588}, {615, 590},
                                                    {123, 336}, {363, 338}, {627, 342}}};

 protected:
  bool build() override;

  void onTouchBegan(const std::vector<LayerTouch>& touches) override;

 private:
  void buildBoard();
  void placeCross(int cell);
  void placeCircle(int cell);
  void showResult();
  static void blink(vel::Sprite& shadow);
  static void stopBlink(vel::Sprite& shadow);

  std::array<vel::Sprite*, 9> marks_{};
  std::array<vel::Sprite*, 9> strokes_{};
  vel::Sprite* singleButton_ = nullptr;
  vel::Sprite* multiButton_ = nullptr;
  vel::Sprite* crossShadow_ = nullptr;
  vel::Sprite* circleShadow_ = nullptr;
  vel::DrawNode* winLine_ = nullptr;
  vel::Label* result_ = nullptr;
  bool crossToMove_ = true;
  bool gameOver_ = false;
  int winner_ = 0;
  int emptyCount_ = 0;
};
