#include "games/decoration/room_decoration.h"

#include <span>
#include <string_view>
#include <utility>

#include "app/globals.h"
#include "engine/base/translation.h"
#include "engine/core/actions.h"
#include "engine/nodes/sprite.h"
#include "furniture/hint.h"
#include "furniture/particle.h"
#include "furniture/settings_panel.h"
#include "furniture/text_to_speech_controller.h"
#include "toolkit/node_helpers.h"
#include "toolkit/layout.h"

namespace {

using vel::Vec2;
using A = NodeAnchor;

// The room, in the order it is built; z is the drawing order. Rows at scale 0 wait for their
// chore. The three "RD_Fruits_1.png" rows are invisible areas: the dustbin's opening, the
// duster's and the mop's wiping tips and the basket's opening.
constexpr SpriteRow kRoom[] = {
    {"RD_Wall.png", kDesignCentre, 8, 1, A::Center, -1, "wall"},
    {"RD_Floor.png", kDesignCentre, 10, 1, A::Center, -1, "floor"},
    {"RD_FrontBg.png", kDesignCentre, 9, 1, A::Center, -1, "front background"},
    {"RD_Window.png", kDesignCentre, 8, 1, A::Center, -1, "window"},
    {"RD_DustbinBack.png", {638, 284}, 20, 0, A::Center, -1, "dustbin back"},
    {"RD_DustbinFront.png", {638, 284}, 25, 1, A::Center, -1, "dustbin front"},
    {"RD_DustbinShadow.png", {638, 284}, 25, 1, A::Center, -1, "dustbin shadow"},
    {"RD_EmptyBasket.png", {431, 576}, 20, 1, A::Center, -1, "empty basket"},
    {"RD_Fruits_1.png", {150, 680}, 15, 1, A::Center, -1, "fruit 1"},
    {"RD_Fruits_2.png", {689, 751}, 15, 1, A::Center, -1, "fruit 2"},
    {"RD_Fruits_3.png", {325, 578}, 15, 1, A::Center, -1, "fruit 3"},
    {"RD_Fruits_4.png", {578, 691}, 15, 1, A::Center, -1, "fruit 4"},
    {"RD_Trash_1.png", {541, 864}, 15, 1, A::Center, -1, "trash 1"},
    {"RD_Trash_2.png", {408, 202}, 15, 1, A::Center, -1, "trash 2"},
    {"RD_Trash_3.png", {368, 361}, 15, 1, A::Center, -1, "trash 3"},
    {"RD_Trash_4.png", {108, 408}, 15, 1, A::Center, -1, "trash 4"},
    {"RD_Trash_5.png", {115, 211}, 15, 1, A::Center, -1, "trash 5"},
    {"RD_Trash_6.png", {479, 674}, 15, 1, A::Center, -1, "trash 6"},
    {"RD_Trash_7.png", {338, 673}, 15, 1, A::Center, -1, "trash 7"},
    {"RD_Sky.png", kDesignCentre, 4, 1, A::Center, -1, "sky"},
    {"RD_Trees.png", kDesignCentre, 5, 1, A::Center, -1, "trees"},
    {"RD_Cloud_1.png", {342, 1153}, 5, 1, A::Center, -1, "cloud 1"},
    {"RD_Cloud_2.png", {209, 1087}, 5, 1, A::Center, -1, "cloud 2"},
    {"RD_Curtain.png", {239, 1042}, 9, 1, A::Center, -1, "curtain"},
    {"RD_Sofa.png", {382, 667}, 10, 1, A::Center, -1, "sofa"},
    {"RD_Frame.png", {624, 1202}, 10, 1, A::TopCenter, -1, "frame"},
    {"RD_Rug.png", {376, 364}, 10, 1, A::Center, -1, "rug"},
    {"RD_Vase.png", {296, 587}, 15, 1, A::BottomCenter, -1, "vase"},
    {"RD_Table.png", {372, 460}, 13, 1, A::Center, -1, "table"},
    {"RD_Water_1.png", {541, 385}, 10, 1, A::Center, -1, "water 1"},
    {"RD_Water_2.png", {245, 215}, 10, 1, A::Center, -1, "water 2"},
    {"RD_SpiderWeb_1.png", {205, 1010}, 14, 1, A::Center, -1, "web 1"},
    {"RD_SpiderWeb_2.png", {544, 1115}, 14, 1, A::Center, -1, "web 2"},
    {"RD_SpiderWeb_3.png", {440, 484}, 14, 1, A::Center, -1, "web 3"},
    {"RD_SpiderWeb_4.png", {294, 1128}, 14, 1, A::Center, -1, "web 4"},
    {"RD_SpiderWeb_5.png", {270, 486}, 14, 1, A::Center, -1, "web 5"},
    {"RD_Fruits_1.png", {635, 445}, 20, 3.5f, A::Center, -1, "trash drop area"},
    {"RD_WebDuster.png", RoomDecoration::kToolHome, 25, 0, A::Center, -1, "web duster"},
    {"RD_Fruits_1.png", RoomDecoration::kToolHome, 25, 1, A::Center, -1, "duster tip"},
    {"RD_Mop.png", RoomDecoration::kToolHome, 25, 0, A::Center, -1, "mop"},
    {"RD_Fruits_1.png", RoomDecoration::kToolHome, 25, 1, A::Center, -1, "mop tip"},
    {"RD_Fruits_1.png", {431, 641}, 20, 2, A::Center, -1, "basket drop area"},
    {"RD_FruitsInBasket_1.png", {467, 631}, 10, 0, A::Center, -1, "basket place 1"},
    {"RD_FruitsInBasket_2.png", {460, 618}, 10, 0, A::Center, -1, "basket place 2"},
    {"RD_FruitsInBasket_3.png", {424, 610}, 10, 0, A::Center, -1, "basket place 3"},
    {"RD_FruitsInBasket_4.png", {396, 629}, 10, 0, A::Center, -1, "basket place 4"},
    {"RD_PiloDefault1.png", {674, 545}, 14, 1, A::Center, -1, "pillow 1"},
    {"RD_PiloDefault2.png", {108, 827}, 14, 1, A::Center, -1, "pillow 2"},
    {"RD_PiloInSofa_1.png", {222, 731}, 14, 0, A::Center, -1, "pillow on sofa 1"},
    {"RD_PiloInSofa_1.png", {545, 736}, 14, 0, A::Center, -1, "pillow on sofa 2"},
    {"RD_FruitBasket.png", {434, 622}, 20, 0, A::Center, -1, "full basket"},
};

constexpr float kFrameCrooked = 30;
constexpr float kVaseLying = -90;
constexpr float kCloudSpeed = 35;
constexpr float kDustbinSlide = 150;

// The sprite of kRoom whose row carries `name`.
vel::Sprite& named(std::span<vel::Sprite* const> sprites, std::string_view name) {
  for (size_t i = 0; i < std::size(kRoom); ++i)
    if (kRoom[i].name == name) return *sprites[i];
  return *sprites[0];
}

}  // namespace

RoomDecoration::~RoomDecoration() { stopScrubSound(); }

bool RoomDecoration::build() {
  designs_.fill(1);
  buildRoom();
  buildDecoration();

  delayTrashHint();
  if (isHintShow != 0) {
    isHintShow = 0;
    say(0.5f, VEL_TEXT("Throw trash into Dustbin"));
  }
  showProgressBar();
  return true;
}

void RoomDecoration::buildRoom() {
  const std::vector<vel::Sprite*> room = placeSprites(*this, kRoom);
  auto get = [&room](std::string_view name) { return &named(room, name); };
  wall_ = get("wall");
  dustbinBack_ = get("dustbin back");
  dustbinFront_ = get("dustbin front");
  dustbinShadow_ = get("dustbin shadow");
  emptyBasket_ = get("empty basket");
  fullBasket_ = get("full basket");
  trashArea_ = get("trash drop area");
  basketArea_ = get("basket drop area");
  curtain_ = get("curtain");
  sofa_ = get("sofa");
  frame_ = get("frame");
  rug_ = get("rug");
  vase_ = get("vase");
  table_ = get("table");
  for (int k = 1; k <= 2; ++k) clouds_[k] = get(numbered("cloud %d", k));
  for (int k = 1; k <= kTrashCount; ++k) {
    trash_[k] = get(numbered("trash %d", k));
    trashHome_[k] = trash_[k]->position();
  }
  for (int k = 1; k <= kFruitCount; ++k) {
    fruits_[k] = get(numbered("fruit %d", k));
    fruitHome_[k] = fruits_[k]->position();
    fruitPlaces_[k] = get(numbered("basket place %d", k));
  }
  for (int k = 1; k <= kPillowCount; ++k) {
    pillows_[k] = get(numbered("pillow %d", k));
    pillowHome_[k] = pillows_[k]->position();
    pillowsOnSofa_[k] = get(numbered("pillow on sofa %d", k));
  }
  for (int k = 1; k <= kWebCount; ++k) duster_.spots.push_back(get(numbered("web %d", k)));
  for (int k = 1; k <= kPuddleCount; ++k) mop_.spots.push_back(get(numbered("water %d", k)));
  duster_.tool = get("web duster");
  duster_.tip = get("duster tip");
  mop_.tool = get("mop");
  mop_.tip = get("mop tip");
  for (vel::Sprite* area : {trashArea_, basketArea_, duster_.tip, mop_.tip}) area->setVisible(false);

  frame_->setRotation(kFrameCrooked);
  vase_->setRotation(kVaseLying);

  // The bin's front and shadow slide in from the right; its back waits for the first throw.
  for (vel::Sprite* part : {dustbinFront_, dustbinShadow_}) {
    const Vec2 at = part->position();
    part->setPosition(at + Vec2{kDustbinSlide, 0});
    part->runAction(vel::MoveTo::create(0.5f, at));
  }
}

void RoomDecoration::update(float dt) {
  for (vel::Sprite* cloud : clouds_) {
    cloud->setPositionX(cloud->position().x - kCloudSpeed * dt);
    if (cloud->position().x < 0) cloud->setPositionX(768);
  }
}

// --- shared pieces ---

void RoomDecoration::touchesOffFor(float seconds) {
  TouchOff();
  later("TouchOn", seconds, [this] { TouchOn(); });
}

void RoomDecoration::later(const char* key, float delay, std::function<void()> fn) {
  scheduleOnce([fn = std::move(fn)](float) { fn(); }, delay, key);
}

void RoomDecoration::say(float delay, std::string text) {
  later("speech", delay, [text = std::move(text)] { TextToSpeechController::text_To_Speech(text); });
}

void RoomDecoration::showProgressBar() {
  showBar();
  progressBarDelay();
}

void RoomDecoration::progressBarDelay() { panel().setProgressValue(0); }

// Shown once per chore: showing it again would replay the half-way celebration.
void RoomDecoration::showBar() {
  unschedule("HideBar");
  if (barShown_) return;
  barShown_ = true;
  panel().ShowProgressBar();
}

void RoomDecoration::hideBarAfter(float delay) {
  later("HideBar", delay, [this] {
    barShown_ = false;
    panel().HideProgressBar();
  });
}

void RoomDecoration::addProgress(float step) { panel().setProgressValue(progress() + step); }

float RoomDecoration::progress() const { return panel().getProgressValue(); }

// --- touches ---

void RoomDecoration::onTouchBegan(const std::vector<LayerTouch>& touches) {
  for (const LayerTouch& t : touches) {
    if (dragging()) return;
    switch (stage_) {
      case kChores:
        if (trashPlaced_ <= kTrashCount) pickTrash(t);
        else if (duster_.cleared <= kWebCount) pickTool(kDuster, t);
        else pickTool(kMop, t);
        break;
      case kFruitStage: pickFruit(t); break;
      case kVaseStage: tapVase(t.point); break;
      case kFrameStage: tapFrame(t.point); break;
      case kPillowStage: pickPillow(t); break;
      case kDecorationStage: pressDecoration(t.point); break;
      default: break;
    }
  }
}

void RoomDecoration::onTouchMoved(const std::vector<LayerTouch>& touches) {
  for (const LayerTouch& t : touches) {
    if (!dragging() || t.id != finger_) continue;
    switch (stage_) {
      case kChores:
        if (trashPlaced_ <= kTrashCount) dragTrash(t.point);
        else dragTool(t.point);
        break;
      case kFruitStage: dragFruit(t.point); break;
      case kPillowStage: dragPillow(t.point); break;
      default: break;
    }
  }
}

// Only the finger that drags something lets it go: a tap elsewhere drops nothing.
void RoomDecoration::onTouchEnded(const std::vector<LayerTouch>& touches) {
  for (const LayerTouch& t : touches) {
    if (!dragging() || t.id != finger_) continue;
    finger_ = -1;
    switch (stage_) {
      case kChores:
        if (trashPlaced_ <= kTrashCount) dropTrash();
        else releaseTool();
        break;
      case kFruitStage: dropFruit(); break;
      case kPillowStage: dropPillow(); break;
      default: break;
    }
  }
}

// --- vase and frame ---

bool RoomDecoration::tapVase(Vec2 p) {
  if (!BoBx(*vase_, p)) return false;
  touchesOffFor(0.5f);
  particles().showParticle(vase_->position(), false, 0, true);
  TextToSpeechController::stopSpeech();
  say(1, VEL_TEXT("Tap to rotate frame"));
  setting_penal::TapSound();
  hints().ShowArrowHint(0, frame_->position());
  vase_->runAction(vel::RotateTo::create(0.5f, 0));
  stage_ = kFrameStage;
  return true;
}

bool RoomDecoration::tapFrame(Vec2 p) {
  if (!BoBx(*frame_, p)) return false;
  touchesOffFor(0.5f);
  particles().showParticle({623, 1050}, false, 0, true);
  TextToSpeechController::stopSpeech();
  say(1, VEL_TEXT("Arrange pillow to its place"));
  setting_penal::TapSound();
  frame_->runAction(vel::RotateTo::create(0.5f, 0));
  stage_ = kPillowStage;
  hints().HideallHint();
  for (int k = 1; k <= kPillowCount; ++k) hints().ShowMultiArrowHint(k, pillows_[k]->position());
  return true;
}
