#include "games/arcade/candy_pop.h"

#include <string>

#include "app/globals.h"
#include "engine/base/random.h"
#include "engine/base/translation.h"
#include "engine/core/actions.h"
#include "engine/nodes/sprite.h"
#include "furniture/particle.h"
#include "furniture/settings_panel.h"
#include "furniture/text_to_speech_controller.h"
#include "toolkit/drawable_helpers.h"
#include "toolkit/node_helpers.h"
#include "toolkit/layout.h"

namespace {

using vel::Vec2;

constexpr Vec2 kSceneryAt{386, 682};

// Sky and clouds at the back, then the shop wall and the three counters; each counter stands
// in front of one row of candies (A z 25, C z 15, B z 5) and hides its sticks.
constexpr SpriteRow kScenery[] = {
    {"CandyPop_Sky.png", kDesignCentre, 0, 1, NodeAnchor::Center, -1, "sky"},
    {"CandyPop_Cloud_1.png", {193, 1122}, 1},
    {"CandyPop_Cloud_1.png", {552, 1201}, 1},
    {"CandyPop_Cloud_2.png", {596, 1050}, 1},
    {"CandyPop_Cloud_2.png", {289, 1262}, 1},
    {"CandyPop_WhiteBG.png", kSceneryAt, 5, 1, NodeAnchor::Center, -1, "wall"},
    {"CandyPop_Bg_1.png", kSceneryAt, 30, 1, NodeAnchor::Center, -1, "front counter"},
    {"CandyPop_Bg_2.png", kSceneryAt, 20, 1, NodeAnchor::Center, -1, "middle counter"},
    {"CandyPop_Bg_3.png", kSceneryAt, 10, 1, NodeAnchor::Center, -1, "back counter"},
};

constexpr char kPartnerPicture[] = "CandyPop_Dummy.png";
constexpr int kPartnerZ = 40;
constexpr int kMaxOffset = 5;
constexpr float kMoveSeconds = 0.4f;
constexpr float kBobHeight = 15;
constexpr float kBobSeconds = 0.2f;
// Where a candy re-enters: beyond the edge it comes in from.
constexpr float kEnterLeftRows = 968;
constexpr float kEnterRightRow = -200;
constexpr float kWrapMargin = 20;

std::string randomCandyPicture() { return numbered("CandyPop_Candy_%d.png", vel::randomInt(1, CandyPop::kCandyPictures)); }

float randomHeight(float base) { return base + static_cast<float>(vel::randomInt(-kMaxOffset, kMaxOffset)); }

std::unique_ptr<vel::ActionInterval> driftAndBob(float dx) {
  return vel::Spawn::create(vel::MoveBy::create(kMoveSeconds, {dx, 0}),
                            vel::Sequence::create(vel::MoveBy::create(kBobSeconds, {0, kBobHeight}),
                                                  vel::MoveBy::create(kBobSeconds, {0, -kBobHeight})));
}

}  // namespace

bool CandyPop::build() {
  placeSprites(*this, kScenery);

  rows_[kRowA] = {'A', 25, 200, -1, {}, {}};
  rows_[kRowB] = {'B', 5, 700, -1, {}, {}};
  rows_[kRowC] = {'C', 15, 500, +1, {}, {}};
  // Rows A and B wait beyond the right edge, row C beyond the left one.
  buildRow(rows_[kRowA], 1268, 200);
  buildRow(rows_[kRowB], 1268, 200);
  buildRow(rows_[kRowC], -500, -200);

  if (isHintShow != 0) {
    isHintShow = 0;
    scheduleOnce([](float) { TextToSpeechController::text_To_Speech(VEL_TEXT("Tap to pop the candy's")); }, 0.5f, "speech");
  }
  schedule([this](float) { MovingObjects(); }, kStepSeconds, "MovingObjects");
  schedule([this](float) { MovingObjectsLeft(); }, kStepSeconds, "MovingObjectsLeft");
  schedule([this](float) { MovingObjectsRight(); }, kStepSeconds, "MovingObjectsRight");
  return true;
}

void CandyPop::buildRow(Row& row, float firstX, float spacing) {
  for (int k = 0; k < kPerRow; ++k) {
    const Vec2 at(firstX + spacing * static_cast<float>(k), randomHeight(row.base));
    const std::string name = std::string(1, row.id) + std::to_string(k);
    vel::Sprite& candy = createSprite(*this, randomCandyPicture(), 1, 1, at, row.z);
    candy.setName("candy" + name);
    vel::Sprite& partner = createSprite(*this, kPartnerPicture, 1, 1, {at.x, at.y + kPartnerAbove}, kPartnerZ);
    partner.setName("partner" + name);
    partner.setVisible(false);
    row.candies[static_cast<size_t>(k)] = &candy;
    row.partners[static_cast<size_t>(k)] = &partner;
  }
}

void CandyPop::MovingObjects() { step(rows_[kRowA]); }
void CandyPop::MovingObjectsLeft() { step(rows_[kRowB]); }
void CandyPop::MovingObjectsRight() { step(rows_[kRowC]); }

bool CandyPop::offScreen(const Row& row, float x) const {
  // Beyond the physical screen's edge, not just the design space's.
  if (row.direction < 0) return x < -kWrapMargin - XSpaceToPadding;
  return x > XSpaceToPadding + 768 + kWrapMargin;
}

void CandyPop::reenter(Row& row, int k) {
  vel::Sprite& candy = *row.candies[static_cast<size_t>(k)];
  const Vec2 at(row.direction < 0 ? kEnterLeftRows : kEnterRightRow, randomHeight(row.base));
  candy.setPosition(at);
  row.partners[static_cast<size_t>(k)]->setPosition(at.x, at.y + kPartnerAbove);
  candy.setScale(1);
  candy.setTexture(randomCandyPicture());
}

void CandyPop::step(Row& row) {
  for (int k = 0; k < kPerRow; ++k) {
    if (offScreen(row, row.candies[static_cast<size_t>(k)]->position().x)) reenter(row, k);
    const float dx = kStepDistance * row.direction;
    row.candies[static_cast<size_t>(k)]->runAction(driftAndBob(dx));
    row.partners[static_cast<size_t>(k)]->runAction(driftAndBob(dx));
  }
}

bool CandyPop::popIfHit(Row& row, int k, Vec2 p) {
  vel::Sprite& candy = *row.candies[static_cast<size_t>(k)];
  const vel::Sprite& partner = *row.partners[static_cast<size_t>(k)];
  // A popped candy has no area, so it stays popped until it re-enters.
  if (!BoBx(candy, p) || !BoBx(partner, p)) return false;
  candy.setScale(0);
  setting_penal::TapSound();
  particles().showSingleParticle("CandyExplosion.plist", partner.position(), 0.1f, 1);
  panel().setProgressValue(panel().getProgressValue() + kProgressPerPop);
  return true;
}

void CandyPop::onTouchBegan(const std::vector<LayerTouch>& touches) {
  const Vec2 p = touches.front().point;
  // Per place in the row, the front row wins: A, then C, then B.
  for (int k = 0; k < kPerRow; ++k) {
    if (popIfHit(rows_[kRowA], k, p)) continue;
    if (popIfHit(rows_[kRowC], k, p)) continue;
    popIfHit(rows_[kRowB], k, p);
  }
}
