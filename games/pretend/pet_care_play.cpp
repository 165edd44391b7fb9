// The play page: the wanted toy plays its show for 3.5 s; after four toys the scene goes home.
#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/actions.h"
#include "engine/nodes/skeleton_node.h"
#include "engine/nodes/sprite.h"
#include "engine/audio/audio_engine.h"
#include "furniture/hint.h"
#include "furniture/praise_sounds.h"
#include "furniture/settings_panel.h"
#include "games/pretend/pet_care.h"
#include "toolkit/node_helpers.h"

namespace {

constexpr float kToyShowTime = 3.5f;
constexpr int kPlayTurns = 4;
constexpr vel::Vec2 kTrampolineAt{400, 442};

// prefix + 2 ... prefix + last, then prefix + 1.
std::unique_ptr<vel::Animate> swingFrames(const char* format, int last, float perFrame) {
  std::vector<std::string> names;
  for (int i = 2; i <= last; ++i) names.push_back(vel::log::format(format, i));
  names.push_back(vel::log::format(format, 1));
  return vel::Animate::create(vel::Animation::fromNames(names, perFrame));
}

}  // namespace

void PetCare::tapPlay(vel::Vec2 point) {
  for (int k = 1; k <= kItems; ++k) {
    vel::Sprite& thumb = thumbnail(k);
    // A show runs to its own end (the trampoline's 4 s, the ball's 5 s) before another starts.
    if (!BoBxWithRnActionZro(thumb, point) || toyPlaying_ || showRunning_ || thumb.tag() != wantedToy_) continue;
    hints().HideHandHint();
    setting_penal::PlaySound("button_tap (3).mp3");
    thumb.runAction(vel::Sequence::create(vel::ScaleTo::create(0.25f, 0.9f), vel::ScaleTo::create(0.25f, 1)));
    holding_ = true;
    toyPlaying_ = true;
    bubble_->runAction(vel::ScaleTo::create(0.5f, 0));
    play_effect(k - 1);
    after(kToyShowTime, [this, k] { toyFinished(k); });
  }
}

void PetCare::toyFinished(int k) {
  vel::Sprite& thumb = thumbnail(k);
  const vel::Vec2 home = kPlayThumbs[k - 1];
  bubble_->setVisible(true);
  toyPlaying_ = false;
  if (playTurns_ < kPlayTurns - 1) {
    celebrate();
    ++playTurns_;
    wantedToy_ = vel::randomInt(1, kItems);
    needIcon_->setTexture(vel::log::format("PC_play_thumb_%d.png", wantedToy_));
    needIcon_->setTag(wantedToy_);
    bubble_->runAction(vel::ScaleTo::create(0.5f, 1));
    thumb.runAction(vel::Spawn::create(vel::MoveTo::create(0.5f, home), vel::ScaleTo::create(0.5f, 1)));
    return;
  }
  // The fourth toy closes the page without a celebration.
  playTurns_ = 0;
  thumb.setPosition(home);
  hideItemPanel();
  after(1, [this] { goToPage(kHome); });
}

void PetCare::playShowSound(const std::string& file, bool loop) {
  showSounds_.push_back(vel::AudioEngine::instance().playEffect(file, loop, 1, 0, 1));
}

void PetCare::endShow() {
  // Only this show's own sounds: a praise or another toy's loop keeps playing.
  for (int id : showSounds_) vel::AudioEngine::instance().stopEffect(id);
  showSounds_.clear();
  showRunning_ = false;
}

void PetCare::play_effect(int toy) {
  vel::SkeletonNode& dog = *puppy_;
  showRunning_ = true;
  switch (toy) {
    case 0: {  // ball
      playShowSound("BALL BOUNCE.mp3", false);
      runAction(vel::Repeat::create(
          vel::Sequence::create(vel::DelayTime::create(1),
                                vel::CallFunc::create([this] { playShowSound("BALL BOUNCE.mp3", false); })),
          4));
      after(5, [this] { endShow(); });
      const int show = vel::randomInt(1, 3);
      if (show == 1) dog.setAnimation(0, "7_Ball Play", false);
      else dog.addAnimation(0, show == 2 ? "8_Ball play 2" : "8_Ball play 4", false);
      dog.addAnimation(0, "0_ideal", true);
      break;
    }
    case 1:  // balloon
      showRunning_ = false;  // the animation alone
      setting_penal::PlaySound("dog_bark4.mp3");
      dog.setAnimation(0, "9_Baloon", false);
      dog.addAnimation(0, "0_ideal", true);
      break;
    case 2:  // the puppy on a swing, drawn by the sprite
    case 4:
      playShowSound(toy == 2 ? "swing2.mp3" : "metal_swing.mp3", true);
      dog.setVisible(false);
      sleeper_->setVisible(true);
      sleeper_->runAction(vel::Sequence::create(
          toy == 2 ? swingFrames("PC_play_toy3_%d.png", 6, 0.5f) : swingFrames("PC_play_toy5_%d.png", 10, 0.35f),
          vel::CallFunc::create([this] {
            sleeper_->setVisible(false);
            puppy_->setVisible(true);
            endShow();
          })));
      break;
    case 3: {  // trampoline under the jumping puppy
      playShowSound("bounce.mp3", true);
      sleeper_->setPosition(kTrampolineAt);
      sleeper_->setLocalZOrder(0);
      sleeper_->setVisible(true);
      dog.setLocalZOrder(11);
      dog.runAction(vel::JumpTo::create(3, {403, 500}, 150, 3));
      dog.addAnimation(0, "10_jump", false);
      dog.addAnimation(0, "0_ideal", true);
      std::vector<std::string> names;
      for (int i = 1; i <= 4; ++i) names.push_back(vel::log::format("PC_play_toy4_%d.png", i));
      sleeper_->runAction(vel::Sequence::create(vel::Animate::create(vel::Animation::fromNames(names, 1)),
                                                vel::CallFunc::create([this] {
                                                  sleeper_->setVisible(false);
                                                  sleeper_->setPosition(kSleepingPuppyAt);
                                                  sleeper_->setLocalZOrder(3);
                                                  puppy_->setLocalZOrder(0);
                                                  endShow();
                                                })));
      break;
    }
    case 5:
      showRunning_ = false;
      setting_penal::PlaySound("dog_bark3.mp3");
      dog.setAnimation(0, "9_Toy 6", false);
      dog.addAnimation(0, "0_ideal", true);
      break;
    default: break;
  }
}
