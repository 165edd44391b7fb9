#include "games/music/musical_tiles.h"

#include <string>

#include "app/globals.h"
#include "engine/base/random.h"
#include "engine/base/translation.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/nodes/sprite.h"
#include "furniture/particle.h"
#include "furniture/settings_panel.h"
#include "furniture/text_to_speech_controller.h"
#include "toolkit/drawable_helpers.h"
#include "toolkit/node_helpers.h"
#include "toolkit/layout.h"
#include "toolkit/timeline.h"

namespace {

using vel::CallFunc;
using vel::DelayTime;
using vel::ScaleTo;
using vel::Sequence;

constexpr const char* kTile = "MT_Tile.png";
constexpr const char* kColoured = "MT_ColoringTiles_%d.png";
constexpr const char* kSticker = "MT_Stickers_%d.png";
constexpr const char* kTapEffect = "MT_TapEffect.png";
constexpr const char* kWrongTile = "MT_WrongTile.png";
constexpr const char* kStars = "VelmiraFullColorstars.plist";
constexpr int kColouredPictures = 6;
constexpr int kStickerPictures = 40;
constexpr int kNotes = 6;
constexpr int kMoveTag = 7;
constexpr float kRevealStep = 0.1f;
constexpr float kPulseStep = 0.2f;
constexpr float kSpeechDelay = 0.5f;

std::string pieceName(const char* kind, int row, int column) {
  return std::string(kind) + "_" + std::to_string(row) + "_" + std::to_string(column);
}

vel::Vec2 centreOf(const vel::Sprite& s) { return {s.contentSize().width / 2, s.contentSize().height / 2}; }

// Squeezes the sticker in and out, for ever.
std::unique_ptr<vel::ActionInterval> pulse() {
  return vel::RepeatForever::create(Sequence::create(ScaleTo::create(kPulseStep, 0.8f, 1.2f), DelayTime::create(kPulseStep),
                                              ScaleTo::create(kPulseStep, 1, 1)));
}

}  // namespace

vel::Vec2 MusicalTiles::startPosition(int row, int column) const {
  return {(width_ - kOverlap) * static_cast<float>(column) - 1.5f * width_ + 12.5f,
          (height_ - kOverlap) * static_cast<float>(row) - 1.5f * height_ + 12.5f};
}

bool MusicalTiles::build() {
  panel().HideProgressBar();
  {
    // The board's geometry is the tile picture's size.
    auto probe = vel::Sprite::create(kTile);
    width_ = probe->contentSize().width;
    height_ = probe->contentSize().height;
  }
  for (int b = 1; b <= kRows; ++b) buildRow(b);
  // Covers over every tile, so the reveal can uncover them.
  for (int b = 1; b <= kRows; ++b)
    for (int c = 1; c <= kColumns; ++c) {
      vel::Sprite& cover = createSprite(*this, kTile, 1, 1, startPosition(b, c), kTileZ);
      cover.setName(pieceName("cover", b, c));
      rows_[b][c].cover = &cover;
    }
  for (int b = 1; b <= kRows; ++b) {
    restingY_[b] = startPosition(b, 1).y;
    for (int c = 1; c <= kColumns; ++c) active_[b][c] = true;
  }
  revealOpening();

  if (isHintShow != 0) {
    isHintShow = 0;
    scheduleOnce([](float) { TextToSpeechController::text_To_Speech(VEL_TEXT("Tap on tile to start game")); }, kSpeechDelay,
                 "speech");
  }
  return true;
}

void MusicalTiles::buildRow(int b) {
  for (int c = 1; c <= kColumns; ++c) {
    vel::Sprite& tile = createSprite(*this, kTile, 1, 1, startPosition(b, c), kTileZ);
    tile.setName(pieceName("tile", b, c));
    vel::Sprite& sticker = createSprite(tile, numbered(kSticker, vel::randomInt(1, kStickerPictures)), 0, 0,
                                        centreOf(tile));
    sticker.setName("sticker");
    vel::Sprite& effect = createSprite(tile, kTapEffect, 0, 0, centreOf(tile));
    effect.setName("effect");
    rows_[b][c] = {&tile, nullptr, &sticker, &effect};
  }
}

// Gives the row its one coloured tile, in a playing column, with a visible sticker.
void MusicalTiles::colourRow(int b) {
  Piece& piece = rows_[b][vel::randomInt(kFirstPlayColumn, kLastPlayColumn)];
  piece.tile->setTexture(numbered(kColoured, vel::randomInt(1, kColouredPictures)));
  piece.tile->setTag(kColouredTag);
  piece.sticker->setScale(1);
}

// Rows 3 to 14 uncover their coloured tile one after another; the rest is uncovered at 1.4 s
// and input comes on at 2 s.
void MusicalTiles::revealOpening() {
  for (int b = kStartRow; b <= kRows; ++b) {
    colourRow(b);
    const float delay = kRevealStep * static_cast<float>(b);
    for (int c = kFirstPlayColumn; c <= kLastPlayColumn; ++c) {
      Piece& piece = rows_[b][c];
      if (piece.tile->tag() != kColouredTag) continue;
      piece.cover->runAction(Sequence::create(DelayTime::create(delay), ScaleTo::create(kRevealStep, 0)));
      piece.tile->setScale(0);
      piece.tile->runAction(Sequence::create(DelayTime::create(delay), ScaleTo::create(kRevealStep, 1)));
      piece.sticker->setScale(0);
      piece.sticker->runAction(Sequence::create(DelayTime::create(delay), ScaleTo::create(kRevealStep, 1)));
    }
  }
  TouchOff();
  runAction(Timeline()
                .at(kCoversGone,
                    [this] {
                      for (Row& row : rows_)
                        for (Piece& piece : row) piece.cover->setScale(0);
                    })
                .at(kInputOn, [this] { TouchOn(); })
                .build());
  // The first row to play pulses once it has grown in.
  highlight(current_, kRevealStep * static_cast<float>(current_ + 1));
}

void MusicalTiles::highlight(int b, float delay) {
  for (Piece& piece : rows_[b]) {
    if (piece.tile->tag() != kColouredTag) continue;
    if (delay > 0) piece.sticker->runAction(Sequence::create(DelayTime::create(delay), pulse()));
    else piece.sticker->runAction(pulse());
  }
}

// Stopping the pulse mid-squeeze would leave the sticker squashed: it settles back at full size.
void MusicalTiles::endHighlight() {
  for (Row& row : rows_)
    for (int c = kFirstPlayColumn; c <= kLastPlayColumn; ++c) {
      vel::Sprite& sticker = *row[c].sticker;
      if (sticker.numberOfRunningActions() == 0) continue;
      sticker.stopAllActions();
      sticker.setScale(1);
    }
}

void MusicalTiles::onTouchBegan(const std::vector<LayerTouch>& touches) {
  // A tap that moves the column or fails switches input off; further fingers of the same event
  // wait like any later touch.
  for (const LayerTouch& touch : touches) {
    if (failed_ || !vel::Director::instance().isInputEnabled()) return;
    tapAt(touch.point);
  }
}

void MusicalTiles::tapAt(vel::Vec2 point) {
  if (tapCurrentRow(point)) {
    moveColumn();
    return;
  }
  tapWrongTile(point);
}

bool MusicalTiles::tapCurrentRow(vel::Vec2 point) {
  const int r = current_;
  for (int c = 1; c <= kLastPlayColumn; ++c) {
    vel::Sprite& tile = *rows_[r][c].tile;
    if (!BoBx(tile, point) || tile.tag() != kColouredTag) continue;
    endHighlight();
    particles().showSingleParticle(kStars, tile.position(), 0.1f, 1);
    setting_penal::PlaySound(numbered("MN_Notes_%d.mp3", vel::randomInt(1, kNotes)));
    tile.setOpacity(50);
    rows_[r][c].effect->setScale(1);
    for (int k = kFirstPlayColumn; k <= kLastPlayColumn; ++k) {
      active_[r][k] = false;
      rows_[r][k].tile->setTag(kPlayedTag);
    }
    scheduleOnce([this](float) { TouchOn(); }, kMoveSeconds, "TouchOn");
    current_ = current_ % kRows + 1;
    return true;
  }
  return false;
}

// Tiles overlap, so one touch can cover several plain tiles: only the first one fails.
bool MusicalTiles::tapWrongTile(vel::Vec2 point) {
  for (int b = 1; b <= kRows; ++b)
    for (int c = kFirstPlayColumn; c <= kLastPlayColumn; ++c) {
      vel::Sprite& tile = *rows_[b][c].tile;
      if (!active_[b][c] || tile.tag() == kColouredTag || !BoBx(tile, point)) continue;
      fail(tile);
      return true;
    }
  return false;
}

void MusicalTiles::fail(vel::Sprite& tile) {
  failed_ = true;
  setting_penal::PlaySound("wrong_item.mp3");
  TouchOff();
  tile.setTexture(kWrongTile);
  vel::Sprite* blinking = &tile;
  tile.runAction(vel::RepeatForever::create(Sequence::create(CallFunc::create([blinking] { blinking->setScale(0); }),
                                                      DelayTime::create(0.2f),
                                                      CallFunc::create([blinking] { blinking->setScale(1); }),
                                                      DelayTime::create(0.2f))));
  scheduleOnce([](float) { restartNow(); }, kRestartDelay, "restart");
}

void MusicalTiles::moveColumn() {
  highlight(current_, 0);
  TouchOff();
  recycleLowestRow();
  const float step = kOverlap - height_;
  for (int b = 1; b <= kRows; ++b) {
    restingY_[b] += step;
    for (Piece& piece : rows_[b]) {
      piece.tile->stopActionByTag(kMoveTag);
      auto move = vel::MoveTo::create(kMoveSeconds, {piece.tile->position().x, restingY_[b]});
      move->setTag(kMoveTag);
      piece.tile->runAction(std::move(move));
    }
  }
}

// The lowest row, once it has left the screen, goes back in above the top row as a fresh row.
void MusicalTiles::recycleLowestRow() {
  const int b = recycle_;
  if (restingY_[b] >= -height_ / 2) return;
  restingY_[b] = startPosition(kRows, 1).y;
  for (int c = 1; c <= kColumns; ++c) {
    Piece& piece = rows_[b][c];
    piece.tile->stopAllActions();
    piece.tile->setPosition(startPosition(kRows, c));
    piece.tile->setTexture(kTile);
    piece.tile->setTag(kPlayedTag);
    piece.tile->setScale(1);
    piece.tile->setOpacity(255);
    piece.sticker->stopAllActions();
    piece.sticker->setScale(0);
    piece.effect->setScale(0);
    active_[b][c] = true;
  }
  colourRow(b);
  recycle_ = recycle_ % kRows + 1;
}
