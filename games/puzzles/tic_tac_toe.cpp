#include "games/puzzles/tic_tac_toe.h"

#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/translation.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "engine/nodes/draw_node.h"
#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"
#include "furniture/particle.h"
#include "furniture/settings_panel.h"
#include "toolkit/drawable_helpers.h"
#include "toolkit/layout.h"

namespace {

using vel::Vec2;

constexpr vel::Color3B kCrossTint{157, 242, 127};
constexpr vel::Color3B kCircleTint{255, 218, 55};
constexpr vel::Color3B kResultColor{172, 0, 15};
constexpr int kCross = 1;
constexpr int kCircle = 2;

struct Line {
  int a, b, c;
  const char* log;
};
// Checked in this order every frame; the segment runs from the first cell to the last.
constexpr Line kLines[] = {
    {0, 1, 2, "Win Horizontal"}, {3, 4, 5, "Win Horizontal"}, {6, 7, 8, "Win Horizontal"},
    {0, 3, 6, "Win vertical"},   {1, 4, 7, "Win vertical"},   {2, 5, 8, "Win vertical"},
    {0, 4, 8, "Win slant"},      {2, 4, 6, "Win slant2"},
};

constexpr int emptyTag(int cell) { return -1 - cell; }

// Above the board: the background, the board, the two mode buttons with their underlines.
constexpr SpriteRow kTop[] = {
    {"TTC_bg.png", kDesignCentre},
    {"TTC_play-area-page.png", {383, 598}},
    {"TTC_single-player.png", {269, 1296}, 0, 1, NodeAnchor::Center, -1, "single_player"},
    {"TTC_dot-line.png", {269, 1296}},
    {"TTC_multi-player.png", {498, 1296}, 0, 1, NodeAnchor::Center, -1, "two_player"},
    {"TTC_dot-line.png", {498, 1296}},
};
// Both avatars grow in from nothing; the opponent's picture depends on the mode.
constexpr SpriteRow kPlayer{"TTC_user.png", {249, 1136}, 0, 0, NodeAnchor::Center, -1, "player"};
// The cross panel, its shadow and its symbol, then the circle's.
constexpr vel::Vec2 kCrossPanel{105, 1133};
constexpr vel::Vec2 kCirclePanel{659, 1136};
constexpr SpriteRow kPanels[] = {
    {"TTC_panel button.png", kCrossPanel},
    {"TTC_panel_shadow.png", kCrossPanel, 2, 1, NodeAnchor::Center, -1, "cross_shadow"},
    {"TTC_cross.png", kCrossPanel, 2},
    {"TTC_panel button.png", kCirclePanel},
    {"TTC_panel_shadow.png", kCirclePanel, 2, 1, NodeAnchor::Center, -1, "circle_shadow"},
    {"TTC_circle.png", kCirclePanel, 2},
};

}  // namespace

bool TicTacToe::build() {
  buildBoard();
  schedule([this](float) { check_complete(); }, 0.5f, vel::Scheduler::kRepeatForever, 2.0f, "check_complete");
  return true;
}

void TicTacToe::buildBoard() {
  const std::vector<vel::Sprite*> top = placeSprites(*this, kTop);
  singleButton_ = top[2];
  multiButton_ = top[4];
  top[3]->setVisible(!is1v1);
  top[5]->setVisible(is1v1);

  placeSprite(*this, {is1v1 ? "TTC_user2.png" : "TTC_monitor.png", {508, 1131}, 0, 0, NodeAnchor::Center, -1, "opponent"})
      .runAction(vel::ScaleTo::create(0.5f, 1));
  placeSprite(*this, kPlayer).runAction(vel::ScaleTo::create(0.5f, 1));

  const std::vector<vel::Sprite*> panels = placeSprites(*this, kPanels);
  crossShadow_ = panels[1];
  circleShadow_ = panels[4];
  blink(*crossShadow_);
  circleShadow_->setVisible(false);

  for (int i = 0; i < 9; ++i) {
    // Invisible until marked: the picture's size at scale 2 is the cell's touch area.
    marks_[i] = &placeSprite(*this, {"TTC_monitor.png", kCells[i], 0, 2, NodeAnchor::Center, emptyTag(i)});
    marks_[i]->setOpacity(0);
    marks_[i]->setName("cell_" + std::to_string(i));
    strokes_[i] = &placeSprite(*this, {"TTC_monitor.png", kCells[i], 2});
    strokes_[i]->setOpacity(0);
  }

  winLine_ = &addChild(vel::DrawNode::create(), 20);
  winLine_->setName("win_line");

  auto label = vel::Label::create("", "cute_n_cuddly.ttf", 50);
  label->setColor(kResultColor);
  label->enableOutline(vel::Color4B(vel::Color3B::white()), 3);
  // The game's own words, in the child's language; grown to 1.1 they still fit the screen.
  label->setTranslated(true);
  label->setFitArea({660, 0});
  label->setPosition(384, 80);
  label->setScale(0);
  label->setName("result");
  result_ = &addChild(std::move(label), 50);
}

void TicTacToe::blink(vel::Sprite& shadow) {
  shadow.stopAllActions();
  shadow.runAction(vel::RepeatForever::create(vel::Sequence::create(
      vel::Show::create(), vel::DelayTime::create(0.5f), vel::Hide::create(), vel::DelayTime::create(0.5f))));
}

void TicTacToe::stopBlink(vel::Sprite& shadow) {
  shadow.stopAllActions();
  shadow.setVisible(false);
}

void TicTacToe::onTouchBegan(const std::vector<LayerTouch>& touches) {
  if (gameOver_) return;
  const Vec2 p = touches.front().point;

  const bool toTwo = !is1v1 && multiButton_->boundingBox().containsPoint(p);
  const bool toOne = is1v1 && singleButton_->boundingBox().containsPoint(p);
  if (toTwo || toOne) {
    setting_penal::PlaySound("button_tap_new (22).mp3");
    is1v1 = toTwo;
    restartNow();
    return;
  }

  for (int i = 0; i < 9; ++i)
    if (marks_[i]->boundingBox().containsPoint(p)) check_box(i / 3, i % 3);
}

void TicTacToe::check_box(int row, int column) {
  const int cell = row * 3 + column;
  if (marks_[cell]->tag() >= 0) return;
  if (is1v1) {
    if (crossToMove_) placeCross(cell);
    else placeCircle(cell);
    return;
  }
  if (!crossToMove_) return;
  placeCross(cell);
  runAction(vel::Sequence::create(vel::DelayTime::create(0.25f), vel::CallFunc::create([this] { computer_chance(); })));
}

void TicTacToe::placeCross(int cell) { placeMark(cell, kCross); }

void TicTacToe::placeCircle(int cell) { placeMark(cell, kCircle); }

// The mark of whoever moves, then the other player's shadow blinks.
void TicTacToe::placeMark(int cell, int tag) {
  const bool cross = tag == kCross;
  setting_penal::PlaySound("button_tap (3).mp3");
  vel::Sprite& mark = *marks_[cell];
  mark.setTexture(cross ? "TTC_white-cross.png" : "TTC_white-circle.png");
  mark.setColor(cross ? kCrossTint : kCircleTint);
  mark.setScale(1);
  mark.setOpacity(255);
  strokes_[cell]->setTexture(cross ? "TTC_cross_stroke.png" : "TTC_circle_stroke.png");
  strokes_[cell]->setOpacity(255);
  mark.setTag(tag);
  crossToMove_ = !cross;
  blink(cross ? *circleShadow_ : *crossShadow_);
  stopBlink(cross ? *crossShadow_ : *circleShadow_);
}

void TicTacToe::computer_chance() {
  if (gameOver_) return;
  bool anyEmpty = false;
  for (const vel::Sprite* mark : marks_) anyEmpty = anyEmpty || mark->tag() < 0;
  if (!anyEmpty) return;
  int cell = 0;
  do {
    const int row = vel::randomInt(0, 2);
    const int column = vel::randomInt(0, 2);
    cell = row * 3 + column;
  } while (marks_[cell]->tag() >= 0);
  placeCircle(cell);
}

void TicTacToe::check_complete() {
  emptyCount_ = 0;
  for (const vel::Sprite* mark : marks_)
    if (mark->tag() < 1) ++emptyCount_;
  if (emptyCount_ == 0) gameOver_ = true;
}

void TicTacToe::update(float) {
  for (const Line& line : kLines) {
    const int tag = marks_[line.a]->tag();
    if (tag != marks_[line.b]->tag() || tag != marks_[line.c]->tag()) continue;
    gameOver_ = true;
    vel::log::debug(line.log);
    winner_ = tag;
    winLine_->drawSegment(kCells[line.a], kCells[line.c], 5, vel::Color4F(vel::Color3B::black()));
  }
  if (!gameOver_) return;

  showResult();
  scheduleOnce(
      [](float) {
        restartWithFade(0.5f);
      },
      4.0f, "fresh_board");
  particles().showParticle(kDesignCentre, true, 0.5f, false);
  unscheduleUpdate();
}

void TicTacToe::showResult() {
  std::string text;
  if (winner_ == kCircle) {
    setting_penal::PlaySound("winningLevel.mp3");
    text = is1v1 ? VEL_TEXT("Player 2 wins - circle") : VEL_TEXT("Computer wins - circle");
  } else if (winner_ == kCross) {
    setting_penal::PlaySound("winningLevel.mp3");
    text = VEL_TEXT("Player 1 wins - cross");
  } else {
    setting_penal::PlaySound("fail.mp3");
    text = VEL_TEXT("MATCH TIE");
  }
  result_->setString(text);
  result_->enableOutline(vel::Color4B(vel::Color3B::white()), 3);
  result_->runAction(vel::ScaleTo::create(0.5f, 1));
  result_->runAction(vel::Sequence::create(
      vel::DelayTime::create(0.25f),
      vel::Spawn::create(vel::MoveBy::create(0.5f, {0, 500}), vel::ScaleTo::create(0.5f, 1.1f)),
      vel::ScaleTo::create(0.5f, 0.9f), vel::ScaleTo::create(0.5f, 1.1f), vel::ScaleTo::create(0.5f, 0.9f),
      vel::ScaleTo::create(0.5f, 1.1f),
      vel::Spawn::create(vel::MoveBy::create(0.5f, {0, -500}), vel::ScaleTo::create(0.5f, 1))));
}
