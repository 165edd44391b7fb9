#pragma once
// Level 13: an endless column of tile rows, each with one coloured tile carrying a sticker. The
// child taps the coloured tile of the highlighted row, hears a note, and the column slides down
// one row; the lowest row goes back to the top. A plain tile of a row still to play turns red,
// blinks, and the level starts again. No score, no end, no progress bar.
//
// Board: 14 rows of 5 columns of "MT_Tile.png" (W x H) overlapping by 7 units; only columns
// 2 to 4 ever hold the coloured tile. A tile is coloured while its tag is 10.
#include "furniture/level_scene.h"
#include "toolkit/one_based.h"

namespace vel {
class Sprite;
}

class MusicalTiles : public LevelScene<MusicalTiles> {
 public:
  // Input stays off through the opening reveal.
  static constexpr LevelInfo kLevel{13, "MusicalTiles", "MusicalTiles", false};

  static constexpr int kRows = 14;
  static constexpr int kColumns = 5;
  static constexpr int kFirstPlayColumn = 2;
  static constexpr int kLastPlayColumn = 4;
  static constexpr float kOverlap = 7;
  static constexpr int kColouredTag = 10;
  static constexpr int kPlayedTag = -1;
  static constexpr int kStartRow = 3;
  static constexpr int kTileZ = 10;

  static constexpr float kMoveSeconds = 0.5f;
  static constexpr float kCoversGone = 1.4f;
  static constexpr float kInputOn = 2;
  static constexpr float kRestartDelay = 1.2f;

 protected:
  bool build() override;
  void onTouchBegan(const std::vector<LayerTouch>& touches) override;

 private:
  struct Piece {
    vel::Sprite* tile = nullptr;
    vel::Sprite* cover = nullptr;
    vel::Sprite* sticker = nullptr;
    vel::Sprite* effect = nullptr;
  };
  using Row = OneBased<Piece, kColumns>;

  vel::Vec2 startPosition(int row, int column) const;
  void buildRow(int row);
  void colourRow(int row);
  void revealOpening();
  void tapAt(vel::Vec2 point);
  bool tapCurrentRow(vel::Vec2 point);
  bool tapWrongTile(vel::Vec2 point);
  void fail(vel::Sprite& tile);
  void moveColumn();
  void recycleLowestRow();
  void highlight(int row, float delay);
  void endHighlight();

  float width_ = 0, height_ = 0;
  OneBased<Row, kRows> rows_{};
  // Per row: where its tiles rest once the running move ends (positions are read from here, so a
  // move cut short by the next one never shifts the column).
  OneBased<float, kRows> restingY_{};
  OneBased<OneBased<bool, kColumns>, kRows> active_{};
  int current_ = kStartRow;
  int recycle_ = 1;
  bool failed_ = false;
};
