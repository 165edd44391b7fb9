#include "games/music/musical_tiles_2.h"

#include <array>
#include <string>

#include "app/globals.h"
#include "engine/base/random.h"
#include "engine/base/translation.h"
#include "engine/core/actions.h"
#include "engine/nodes/sprite.h"
#include "furniture/hint.h"
#include "furniture/settings_panel.h"
#include "furniture/text_to_speech_controller.h"
#include "toolkit/drawable_helpers.h"
#include "toolkit/node_helpers.h"
#include "toolkit/layout.h"
#include "toolkit/motion.h"
#include "toolkit/timeline.h"

namespace {

using vel::Vec2;

constexpr SpriteRow kBackground{"MusicalTiles_2_Bg.png", kDesignCentre, 0, 1, NodeAnchor::Center,
                                MusicalTiles_2::kStrayWrongTag, "background"};
constexpr const char* kTilePicture = "MT_2_Tile%d.png";
constexpr const char* kShadowPicture = "MT_2_Shadow%d.png";
constexpr const char* kWhitePicture = "MT_2_TileWhite%d.png";
constexpr int kTileZ = 10;
constexpr int kWhiteZ = -10;
constexpr int kFallTag = 21;
constexpr int kNotes = 6;
constexpr int kBlinks = 5;
constexpr float kHandDelay = 0.5f;
constexpr float kWrongSeconds = 0.5f;
constexpr float kSpeechDelay = 0.5f;
constexpr const char* kMovingKey = "movingObjects";

constexpr std::array<vel::Color3B, 5> kTints{{
    {255, 0, 255},    // magenta
    {0, 0, 255},      // blue
    {255, 255, 0},    // yellow
    {0, 255, 0},      // green
    {255, 165, 0},    // orange
}};

float laneX() { return 200.0f * static_cast<float>(vel::randomInt(1, 4)) - 125; }

Vec2 centreOf(const vel::Sprite& s) { return {s.contentSize().width / 2, s.contentSize().height / 2}; }

}  // namespace

bool MusicalTiles_2::build() {
  background_ = &placeSprite(*this, kBackground);
  for (int i = 1; i <= kTiles; ++i) buildTile(i);
  tiles_[1].tile->setTag(kExpectedTag);
  startFalling();

  if (isHintShow != 0) {
    isHintShow = 0;
    scheduleOnce([](float) { TextToSpeechController::text_To_Speech(VEL_TEXT("Tap on tile")); }, kSpeechDelay, "speech");
  }
  return true;
}

void MusicalTiles_2::buildTile(int i) {
  const int type = vel::randomInt(1, kTypes);
  vel::Sprite& tile = createSprite(*this, numbered(kTilePicture, type), 1, 1, {}, kTileZ);
  tile.setName("tile_" + std::to_string(i));
  tile.setTag(kOtherTag);
  vel::Sprite& shadow = createSprite(tile, numbered(kShadowPicture, type), 0, 0, centreOf(tile));
  shadow.setName("shadow");
  vel::Sprite& white = createSprite(tile, numbered(kWhitePicture, type), 1, 1, centreOf(tile), kWhiteZ);
  white.setName("white");
  white.setColor(kTints[static_cast<size_t>(vel::randomInt(0, static_cast<int>(kTints.size()) - 1))]);
  tiles_[i] = {&tile, &shadow, &white, false};
  tile.setPosition(laneX(), i == 1 ? kFirstY : stackedY(i, false));
}

// The three pictures of one type, kept centred on the tile whatever their sizes.
void MusicalTiles_2::giveType(Tile& t, int type) {
  t.tile->setTexture(numbered(kTilePicture, type));
  t.shadow->setTexture(numbered(kShadowPicture, type));
  t.white->setTexture(numbered(kWhitePicture, type));
  t.shadow->setPosition(centreOf(*t.tile));
  t.white->setPosition(centreOf(*t.tile));
}

// Centre height for tile i resting on the tile below it in the loop (tile 1 rests on tile 8).
float MusicalTiles_2::stackedY(int i, bool touching) const {
  const vel::Sprite& below = *tiles_[i == 1 ? kTiles : i - 1].tile;
  const vel::Sprite& self = *tiles_[i].tile;
  return below.position().y + below.contentSize().height / 2 + self.contentSize().height / 2 +
         (touching ? 0 : kGap);
}

// Every tile falls at one speed, and movingObjects runs once: neither stacks up over misses.
void MusicalTiles_2::startFalling() {
  for (Tile& t : tiles_) {
    t.tile->stopActionByTag(kFallTag);
    auto fall = vel::RepeatForever::create(vel::MoveBy::create(kTick, {0, -kFallStep}));
    fall->setTag(kFallTag);
    t.tile->runAction(std::move(fall));
  }
  motion_ = Motion::Falling;
  if (!isScheduled(kMovingKey)) schedule([this](float) { movingObjects(); }, kTick, kMovingKey);
}

void MusicalTiles_2::movingObjects() {
  for (int i = 1; i <= kTiles; ++i) {
    const Tile& t = tiles_[i];
    const float y = t.tile->position().y;
    if (y < kRecycledBelow && t.tapped) {
      recycle(i);
    } else if (y < kMissedBelow && !t.tapped) {
      missed(i);
      return;
    }
  }
}

void MusicalTiles_2::recycle(int i) {
  Tile& t = tiles_[i];
  giveType(t, vel::randomInt(1, kTypes));
  t.tile->stopAllActions();
  t.tile->setTag(kOtherTag);
  t.tile->setPosition(laneX(), stackedY(i, i == 1));
  auto fall = vel::RepeatForever::create(vel::MoveBy::create(kTick, {0, -kFallStep}));
  fall->setTag(kFallTag);
  t.tile->runAction(std::move(fall));
  t.shadow->setScale(0);
  t.tapped = false;
}

void MusicalTiles_2::missed(int i) {
  TextToSpeechController::text_To_Speech(VEL_TEXT("Oh! you missed it"));
  unschedule(kMovingKey);
  motion_ = Motion::Rising;
  for (Tile& t : tiles_) {
    t.tile->stopAllActions();
    t.tile->runAction(vel::MoveBy::create(kRiseSeconds, {0, kRise}));
  }
  Timeline blinks;
  for (int k = 0; k < kBlinks; ++k) blinks.at(kTick * k, [this] { BlinkBackground(); });
  background_->runAction(blinks.build());
  const Vec2 at = tiles_[i].tile->position();
  hints().pressHint(kHandDelay, {at.x + 20, at.y + kRise});
  after(*this, kRiseSeconds, [this] {
    background_->setTag(kStrayWrongTag);
    if (motion_ == Motion::Rising) motion_ = Motion::Waiting;
  });
}

void MusicalTiles_2::BlinkBackground() {
  background_->setColor({255, 0, 0});
  if (blinkCounter_ % 2 == 1) background_->setColor(vel::Color3B::white());
  ++blinkCounter_;
  if (blinkCounter_ == 6) blinkCounter_ = 1;
}

void MusicalTiles_2::onTouchBegan(const std::vector<LayerTouch>& touches) {
  for (const LayerTouch& touch : touches) tapAt(touch.point);
}

void MusicalTiles_2::tapAt(Vec2 point) {
  setting_penal& sounds = panel();
  const bool onBackground = BoBx(*background_, point);
  if (onBackground && background_->tag() == kStrayWrongTag) {
    sounds.PlaySound("wrong_item.mp3", static_cast<double>(kWrongSeconds));
    background_->setTag(kOtherTag);
  }

  // A tap on any tile silences the stray-tap sound; only the expected one plays a note.
  bool touched = false;
  for (const Tile& t : tiles_) {
    if (!BoBx(*t.tile, point)) continue;
    sounds.stopAllSound();
    touched = true;
  }
  for (int i = 1; i <= kTiles; ++i) {
    Tile& t = tiles_[i];
    if (!BoBx(*t.tile, point) || t.tile->tag() != kExpectedTag) continue;
    background_->setTag(kStrayWrongTag);
    sounds.stopAllSound();
    setting_penal::PlaySound(numbered("MN_Notes_%d.mp3", vel::randomInt(1, kNotes)));
    hints().HideallHint();
    tiles_[i % kTiles + 1].tile->setTag(kExpectedTag);
    t.tile->setTag(kOtherTag);
    t.shadow->setScale(1);
    t.tapped = true;
    if (motion_ == Motion::Waiting) startFalling();
    // One touch plays one tile, even where the next one starts right above it.
    break;
  }

  if (!touched && onBackground && motion_ == Motion::Waiting) {
    hints().HideallHint();
    sounds.PlaySound("wrong_item.mp3", static_cast<double>(kWrongSeconds));
    startFalling();
  }
}
