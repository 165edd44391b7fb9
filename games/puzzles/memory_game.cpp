#include "games/puzzles/memory_game.h"

#include <string>
#include <utility>

#include "app/globals.h"
#include "engine/base/translation.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/nodes/sprite.h"
#include "furniture/hint.h"
#include "furniture/settings_panel.h"
#include "furniture/text_to_speech_controller.h"
#include "toolkit/array_helpers.h"
#include "toolkit/drawable_helpers.h"
#include "toolkit/layout.h"
#include "toolkit/timeline.h"

namespace {

using vel::Vec2;

constexpr SpriteRow kBackground{"MemoryGame_Bg.png", kDesignCentre, 0, 1, NodeAnchor::Center, -1, "background"};
constexpr const char* kCardPicture = "MemoryGame_Card.png";
constexpr int kFaceZ = 5;
constexpr int kStickerZ = 6;
constexpr float kFlip = 0.2f;
constexpr float kSpeechDelay = 0.5f;
constexpr Vec2 kHintPoint{384, 820};

}  // namespace

OneBased<int, kMemoryCards> dealMemoryCards() {
  OneBased<int, kMemoryCards> values{};
  generateRandomArrayInt(values.withZero(), 1, kMemoryPairs, 1, kMemoryStickerCount, false);
  for (int i = 1; i <= kMemoryPairs; ++i) values[i + kMemoryPairs] = values[i];
  SwapArrayInt(values.withZero(), 1, kMemoryCards);
  return values;
}

bool MemoryGame::build() {
  panel().ShowProgressBar();

  background_ = &placeSprite(*this, kBackground);
  buildCards();
  playOpeningShow();

  hints().pressHint(kOpeningSeconds, kHintPoint);
  if (isHintShow != 0) {
    isHintShow = 0;
    scheduleOnce([](float) { TextToSpeechController::text_To_Speech(VEL_TEXT("Match Same Card's")); }, kSpeechDelay, "speech");
  }
  return true;
}

void MemoryGame::buildCards() {
  values_ = dealMemoryCards();
  for (int k = 0; k < kMemoryCards; ++k) {
    const int v = values_[k + 1];
    const Vec2 at(kCardPositions[k].x * gridScaleX_, kCardPositions[k].y * gridScaleY_);

    vel::Sprite& face = createSprite(*this, kCardPicture, 0, 0, at, kFaceZ);
    face.setTag(v);
    const vel::Size size = face.contentSize();
    vel::Sprite& sticker =
        createSprite(face, numbered("MT_Stickers_%d.png", v), 1, 1, {size.width / 2, size.height / 2}, kStickerZ);

    vel::Sprite& back = createSprite(*this, kCardPicture, 1, 1, at);
    back.setTag(v);

    faces_[k] = &face;
    stickers_[k] = &sticker;
    backs_[k] = &back;
  }
}

// 0: the backs gather at the centre and deal out one by one (the last lands at 1.4 s).
// 3.0-3.4: every card turns face up; 4.4-4.8: face down again. 5.8: they gather once more and
// deal back to their own places by 7.4 s. 8.0: input on.
void MemoryGame::playOpeningShow() {
  using vel::MoveTo;
  using vel::ScaleTo;
  for (int k = 0; k < kMemoryCards; ++k) {
    const int i = k;
    const Vec2 grid = backs_[i]->position();
    const double dealWait = (k + 1) * 0.1;
    backs_[i]->setPosition(kDesignCentre);
    // Under an ease-in of rate 1, which keeps the timing linear.
    backs_[i]->runAction(vel::EaseIn::create(Timeline()
                                                 .at(dealWait, MoveTo::create(0.2f, grid))
                                                 .at(3.0, ScaleTo::create(kFlip, 1, 0))
                                                 .at(4.6, ScaleTo::create(kFlip, 1, 1))
                                                 .at(5.8, MoveTo::create(0.2f, kDesignCentre))
                                                 .at(6.0 + dealWait, MoveTo::create(0.2f, grid))
                                                 .build(),
                                             1));
    faces_[i]->runAction(vel::EaseIn::create(
        Timeline().at(3.2, ScaleTo::create(kFlip, 1, 1)).at(4.4, ScaleTo::create(kFlip, 1, 0)).build(), 1));
  }
  background_->runAction(vel::DelayTime::create(kOpeningSeconds));
  scheduleOnce([this](float) { TouchOn(); }, kOpeningSeconds, "TouchOn");
}

void MemoryGame::Restart() { restartNow(); }
