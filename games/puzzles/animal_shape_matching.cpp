#include "games/puzzles/animal_shape_matching.h"

#include <memory>
#include <string>

#include "app/globals.h"
#include "engine/core/actions.h"
#include "engine/nodes/clipping_node.h"
#include "engine/nodes/sprite.h"
#include "furniture/hint.h"
#include "furniture/particle.h"
#include "furniture/settings_panel.h"
#include "furniture/text_to_speech_controller.h"
#include "toolkit/array_helpers.h"
#include "toolkit/drawable_helpers.h"
#include "toolkit/node_helpers.h"
#include "toolkit/layout.h"

namespace {

using vel::Vec2;

constexpr float kParked = 12345678848.f;
constexpr float kAnimalScale = 0.9f;
constexpr float kFlight = 0.5f;
constexpr float kHop = 50;
constexpr float kRestartAfter = 3;
constexpr int kAreaZ = 1;
constexpr int kAnimalZ = 2;
constexpr int kHoleZ = 3;
constexpr int kMarkerZ = 20;

constexpr SpriteRow kLayout[] = {
    {"AnimalShape_Bg.png", kDesignCentre, 0},
    {"AnimalShape_BottomPenal.png", {386, 253}, 1},
};

std::string nodeName(const char* what, int k) { return what + std::to_string(k); }

}  // namespace

bool Lvl_AnimalShapeMatching::build() {
  placeSprites(*this, kLayout);
  generateRandomArrayInt(animals_.withZero(), 1, kAnimals, 1, kAnimals, false);
  generateRandomArrayInt(shapes_.withZero(), 1, kSlots, 1, kSlots, false);
  for (int k = 1; k <= kSlots; ++k) buildSlot(k);
  for (int k = 1; k <= kSlots; ++k) buildPiece(k);

  marker_ = &createSprite(*this, "AnimalShape_Shape1_2.png", 0.3f, 0.3f, {kParked, kParked}, kMarkerZ);
  marker_->setOpacity(0);
  marker_->setName("marker");

  if (isShapeMatchingFirsttime) {
    scheduleOnce([this](float) { TextToSpeechController::text_To_Speech(instruction_); }, 0.5f, "instruction");
    hints().OneWayHint(1, restingPoint(2), kSlotAt[2]);
  }
  return true;
}

void Lvl_AnimalShapeMatching::buildSlot(int k) {
  areas_[k] = &createSprite(*this, "AnimalShape_AnimalArea.png", 1, 1, kSlotAt[k], kAreaZ);
  areas_[k]->setTag(k);
  areas_[k]->setName(nodeName("area", k));
  vel::Sprite& animal =
      createSprite(*this, numbered("AnimalShape_Animal%d.png", animals_[k]), kAnimalScale, kAnimalScale, kSlotAt[k], kAnimalZ);
  animal.setName(nodeName("animal", k));
  createSprite(*this, numbered("AnimalShape_Shape%d_2.png", shapes_[k]), 1, 1, kSlotAt[k] + kPieceLift, kHoleZ)
      .setName(nodeName("hole", k));
}

// The clipping node stands where the piece stands, with the shape as its stencil and the
// animal below it by the lift, so the piece always shows the part of the animal its hole cuts.
void Lvl_AnimalShapeMatching::buildPiece(int k) {
  const std::string shape = numbered("AnimalShape_Shape%d_1.png", shapes_[k]);
  const Vec2 at = restingPoint(k);
  pieces_[k] = &createSprite(*this, shape, 1, 1, at, kRestingZ[0]);
  pieces_[k]->setTag(k);
  pieces_[k]->setOpacity(255);
  pieces_[k]->setName(nodeName("piece", k));

  auto clip = vel::ClippingNode::create(vel::Sprite::create(shape));
  clip->setAlphaThreshold(0.05f);
  clip->setPosition(at);
  clip->setName(nodeName("pieceAnimal", k));
  clips_[k] = &addChild(std::move(clip), kRestingZ[1]);
  createSprite(*clips_[k], numbered("AnimalShape_Animal%d.png", animals_[k]), kAnimalScale, kAnimalScale,
               Vec2{} - kPieceLift);

  outlines_[k] = &createSprite(*this, numbered("AnimalShape_TransShape%d.png", shapes_[k]), 1, 1, at, kRestingZ[2]);
  outlines_[k]->setName(nodeName("outline", k));
}

void Lvl_AnimalShapeMatching::setPieceZ(int k, const int (&z)[3]) {
  pieces_[k]->setLocalZOrder(z[0]);
  clips_[k]->setLocalZOrder(z[1]);
  outlines_[k]->setLocalZOrder(z[2]);
}

const LayerTouch* Lvl_AnimalShapeMatching::draggingFinger(const std::vector<LayerTouch>& touches) const {
  if (!dragging_) return nullptr;
  for (const LayerTouch& t : touches)
    if (t.id == finger_) return &t;
  return nullptr;
}

void Lvl_AnimalShapeMatching::onTouchBegan(const std::vector<LayerTouch>& touches) {
  // One piece at a time: a second finger cannot take another piece out of the first's hand.
  if (dragging_) return;
  const LayerTouch& touch = touches.front();
  if (pieces_[selected_]->numberOfRunningActions() != 0) return;
  for (int k = 1; k <= kSlots; ++k) {
    if (!BoBx(*pieces_[k], touch.point) || pieces_[k]->opacity() != 255) continue;
    hints().HideHandHint();
    setting_penal::PlaySound("button_tap_1.mp3");
    selected_ = k;
    dragging_ = true;
    finger_ = touch.id;
    return;
  }
}

void Lvl_AnimalShapeMatching::onTouchMoved(const std::vector<LayerTouch>& touches) {
  const LayerTouch* touch = draggingFinger(touches);
  if (!touch) return;
  const Vec2 p = touch->point;
  marker_->setPosition(p);
  pieces_[selected_]->setPosition(p);
  outlines_[selected_]->setPosition(p);
  clips_[selected_]->setPosition(p);
  setPieceZ(selected_, kDraggedZ);
}

void Lvl_AnimalShapeMatching::onTouchEnded(const std::vector<LayerTouch>& touches) {
  if (!draggingFinger(touches)) return;
  const int k = selected_;
  int hitSlot = 0;
  for (int slot = 1; slot <= kSlots && hitSlot == 0; ++slot)
    if (marker_->boundingBox().intersectsRect(kDropRect[slot]) && pieces_[k]->numberOfRunningActions() == 0)
      hitSlot = slot;

  if (hitSlot != 0 && pieces_[k]->tag() == areas_[hitSlot]->tag()) place(k);
  else sendBack(k, true);
  dragging_ = false;
  finger_ = -1;
  parkMarker();
}

void Lvl_AnimalShapeMatching::place(int k) {
  const Vec2 home = kSlotAt[k] + kPieceLift;
  particles().showParticle(kSlotAt[k], false, 0.5f, true);
  pieces_[k]->setOpacity(254);
  pieces_[k]->runAction(vel::JumpTo::create(kFlight, home, kHop, 1));
  clips_[k]->runAction(vel::JumpTo::create(kFlight, home, kHop, 1));
  vel::Sprite* outline = outlines_[k];
  outline->runAction(vel::Sequence::create(vel::JumpTo::create(kFlight, home, kHop, 1), vel::CallFunc::create([this, outline] {
                                             outline->setOpacity(0);
                                             ++placedCount_;
                                           })));
}

// Back to the shelf, and back to the resting depth: a piece let go without a move must not
// sink below the scene.
void Lvl_AnimalShapeMatching::sendBack(int k, bool withSound) {
  if (withSound) setting_penal::PlaySound("SV_WrongPin.mp3");
  const Vec2 home = restingPoint(k);
  pieces_[k]->runAction(vel::MoveTo::create(kFlight, home));
  outlines_[k]->runAction(vel::MoveTo::create(kFlight, home));
  clips_[k]->runAction(vel::MoveTo::create(kFlight, home));
  setPieceZ(k, kRestingZ);
}

void Lvl_AnimalShapeMatching::parkMarker() { marker_->setPosition(kParked, kParked); }

void Lvl_AnimalShapeMatching::update(float) {
  if (completed_ || placedCount_ < kSlots) return;
  completed_ = true;
  isShapeMatchingFirsttime = false;
  particles().showParticle(kDesignCentre, true, 0.5f, true);
  // Long enough for the celebration to be seen before the new animals come.
  scheduleOnce([](float) { restartNow(); }, kRestartAfter, "Restart");
}
