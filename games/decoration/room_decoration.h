#pragma once
// Level 4: a messy living room, tidied in a fixed order of chores and then decorated freely.
// Stage 0 throws seven pieces of trash into the dustbin, wipes five webs with the duster and
// mops two puddles; then four fruits go into the basket, the fallen vase and the crooked frame
// are tapped upright and the two pillows go back on the sofa. The decoration stage that follows
// swaps eight room objects through fifteen designs each and never ends.
//
// The chores live in room_decoration_trash/webs/fruits/pillows.cpp, the decoration panel in
// room_decoration_decoration.cpp.
#include <functional>
#include <string>
#include <vector>

#include "engine/math/geometry.h"
#include "furniture/level_scene.h"
#include "toolkit/one_based.h"

namespace vel {
class Sprite;
}

class RoomDecoration : public LevelScene<RoomDecoration> {
 public:
  static constexpr LevelInfo kLevel{4, "RoomDecoration", "RoomDecoration"};

  enum Stage { kChores = 0, kFruitStage = 1, kVaseStage = 2, kFrameStage = 3, kPillowStage = 4, kDecorationStage = 5 };

  static constexpr int kTrashCount = 7;
  static constexpr int kWebCount = 5;
  static constexpr int kPuddleCount = 2;
  static constexpr int kFruitCount = 4;
  static constexpr int kPillowCount = 2;
  static constexpr int kCategoryCount = 8;
  static constexpr int kDesignCount = 15;
  static constexpr int kTableCategory = 7;
  static constexpr int kPillowCategory = 2;

  static constexpr float kTrashProgress = 14.2f;
  static constexpr float kWebProgress = 20.f / 255.f;
  static constexpr float kPuddleProgress = 0.1970784314f;
  static constexpr float kFruitProgress = 25;
  // A spot lower than this no longer gets a numbered hint.
  static constexpr int kHintedAbove = 5;
  static constexpr int kDusterAnimationTag = 20;
  static constexpr int kMopAnimationTag = 30;

  static constexpr vel::Vec2 kToolHome{638, 284};
  static constexpr vel::Vec2 kSlideOffset{150, 0};

  ~RoomDecoration() override;

  // Applies the next design of the selected category.
  void ChangeTexture();
  // The tool's two-frame animation, 0.5 s a frame, for as long as it is held.
  void WebDusterAnimation();
  void MopAnimation();

  // Hints: the arrow at the tools' home; numbered arrows on what is still to do.
  void delayWebDusterHint();
  void delayMopHint();
  void delayTrashHint();
  void TrashHint();
  void delayFruitHint();
  void FruitHint();
  void showProgressBar();
  void progressBarDelay();

 protected:
  bool build() override;
  void update(float dt) override;
  void onTouchBegan(const std::vector<LayerTouch>& touches) override;
  void onTouchMoved(const std::vector<LayerTouch>& touches) override;
  void onTouchEnded(const std::vector<LayerTouch>& touches) override;

 private:
  // The duster and the mop scrub the same way; their differences are a table in the webs file.
  enum ToolKind { kDuster = 0, kMop = 1 };
  struct Scrubber {
    vel::Sprite* tool = nullptr;
    vel::Sprite* tip = nullptr;
    std::vector<vel::Sprite*> spots;  // webs or puddles, [0] is spot 1
    int cleared = 1;                  // 1 + spots cleaned
    bool held = false;
  };

  void buildRoom();
  void buildDecoration();

  // One finger drags at a time; -1 when nothing is dragged.
  bool dragging() const { return finger_ != -1; }
  void touchesOffFor(float seconds);
  // Keyed one-off calls: a later one under the same key replaces the pending one.
  void later(const char* key, float delay, std::function<void()> fn);
  void say(float delay, std::string text);
  void showBar();
  void hideBarAfter(float delay);
  void addProgress(float step);
  float progress() const;

  // Trash.
  bool pickTrash(const LayerTouch& t);
  void dragTrash(vel::Vec2 p);
  void dropTrash();
  void trashDone();

  // Webs and water.
  Scrubber& scrubber(ToolKind kind) { return kind == kDuster ? duster_ : mop_; }
  bool pickTool(ToolKind kind, const LayerTouch& t);
  void dragTool(vel::Vec2 p);
  void releaseTool();
  void scrubDone();
  void stopScrubSound();
  void bringTool(ToolKind kind);

  // Fruits.
  bool pickFruit(const LayerTouch& t);
  void dragFruit(vel::Vec2 p);
  void dropFruit();

  // Vase and frame.
  bool tapVase(vel::Vec2 p);
  bool tapFrame(vel::Vec2 p);

  // Pillows.
  bool pickPillow(const LayerTouch& t);
  void dragPillow(vel::Vec2 p);
  void dropPillow();
  void showPillowHint(int k);
  void pillowsDone();

  // Decoration.
  bool pressDecoration(vel::Vec2 p);
  void turnPage(bool toSecond);

  int stage_ = kChores;
  int finger_ = -1;
  bool arrowShownThisDrag_ = false;
  bool barShown_ = false;

  // Trash: the current item, 1 + items placed (8 when all are in), per item dragged and placed.
  int currentTrash_ = 1;
  int trashPlaced_ = 1;
  OneBased<bool, kTrashCount> trashDragging_{};
  OneBased<bool, kTrashCount> trashDone_{};

  Scrubber duster_;
  Scrubber mop_;
  ToolKind activeTool_ = kDuster;
  int opacityStep_ = 1;
  int scrubSound_ = 0;  // the looped scrubbing effect while it plays, else 0

  int currentFruit_ = 1;
  int fruitsPlaced_ = 1;
  OneBased<bool, kFruitCount> fruitDragging_{};
  OneBased<bool, kFruitCount> fruitDone_{};

  int currentPillow_ = 0;
  int pillowsPlaced_ = 0;
  OneBased<bool, kPillowCount> pillowDragging_{};
  OneBased<bool, kPillowCount> pillowDone_{};

  bool secondPage_ = false;  // categories 5 to 8 on show
  int selected_ = 1;
  OneBased<int, kCategoryCount> designs_{};

  vel::Sprite* wall_ = nullptr;
  vel::Sprite* dustbinBack_ = nullptr;
  vel::Sprite* dustbinFront_ = nullptr;
  vel::Sprite* dustbinShadow_ = nullptr;
  vel::Sprite* emptyBasket_ = nullptr;
  vel::Sprite* fullBasket_ = nullptr;
  vel::Sprite* trashArea_ = nullptr;
  vel::Sprite* basketArea_ = nullptr;
  vel::Sprite* curtain_ = nullptr;
  vel::Sprite* sofa_ = nullptr;
  vel::Sprite* frame_ = nullptr;
  vel::Sprite* rug_ = nullptr;
  vel::Sprite* vase_ = nullptr;
  vel::Sprite* table_ = nullptr;
  OneBased<vel::Sprite*, 2> clouds_{};
  OneBased<vel::Sprite*, kTrashCount> trash_{};
  OneBased<vel::Sprite*, kFruitCount> fruits_{};
  OneBased<vel::Sprite*, kFruitCount> fruitPlaces_{};
  OneBased<vel::Sprite*, kPillowCount> pillows_{};
  OneBased<vel::Sprite*, kPillowCount> pillowsOnSofa_{};
  // Where trash, fruits and pillows go back to after a drop that misses.
  OneBased<vel::Vec2, kTrashCount> trashHome_{};
  OneBased<vel::Vec2, kFruitCount> fruitHome_{};
  OneBased<vel::Vec2, kPillowCount> pillowHome_{};

  vel::Sprite* decorationPanel_ = nullptr;
  vel::Sprite* left_ = nullptr;
  vel::Sprite* right_ = nullptr;
  OneBased<vel::Sprite*, kCategoryCount> buttons_{};
  OneBased<vel::Sprite*, kCategoryCount> decorations_{};
};
