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

  // A touch on a cell; rows and columns 0 to 2, row 0 at the top.
  void check_box(int row, int column);
  void computer_chance();
  // The full-board check.
  void check_complete();
  // The line check and the end of the game.
  void update(float dt) override;

  static constexpr std::array<vel::Vec2, 9> kCells{{{118, 826}, {349, 824}, {618, 830},
                                                    {106, 581}, {359, 588}, {615, 590},
                                                    {123, 336}, {363, 338}, {627, 342}}};

 protected:
  bool build() override;

  void onTouchBegan(const std::vector<LayerTouch>& touches) override;

 private:
  friend struct TicTacToeProbe;

  void buildBoard();
  void placeCross(int cell);
  void placeCircle(int cell);
  void placeMark(int cell, int tag);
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
