// The sleep page: the right bed puts the puppy to sleep under a cloud of hopping sheep, and
// 13.5 s later the scene goes home, whatever is tapped meanwhile.
#include <climits>

#include "app/globals.h"
#include "engine/base/log.h"
#include "engine/core/actions.h"
#include "engine/nodes/particle_system.h"
#include "engine/nodes/skeleton_node.h"
#include "engine/nodes/sprite.h"
#include "furniture/hint.h"
#include "furniture/settings_panel.h"
#include "games/pretend/pet_care.h"
#include "toolkit/node_helpers.h"
#include "toolkit/motion.h"

namespace {

constexpr float kSheepInterval = 3;
constexpr unsigned kSheepExtraPasses = 3;  // four passes in all
constexpr float kCloudShowDelay = 0.5f;
constexpr float kSleepLength = 12.5f;

void addSleepParticle(vel::Node& scene) {
  auto puff = vel::ParticleSystem::create("sleep2.plist");
  puff->setDuration(1);
  puff->setPosition(PetCare::kSleepParticleAt);
  scene.addChild(std::move(puff), 15);
}

}  // namespace

void PetCare::tapSleep(vel::Vec2 point) {
  for (int k = 1; k <= kItems; ++k) {
    vel::Sprite& thumb = thumbnail(k);
    if (!BoBx(thumb, point)) continue;
    if (!bedChosen_) {
      if (thumb.tag() != wantedBed_) continue;
      bedChosen(k);
      continue;
    }
    setting_penal::PlaySound("button_tap (3).mp3");
    thumb.runAction(bounce());
    bed_->setTexture(vel::log::format("PC_sleep_use_%d.png", k));
  }
}

void PetCare::bedChosen(int k) {
  celebrate();
  hints().HideHandHint();
  setting_penal::PlaySound("button_tap (3).mp3");
  thumbnail(k).runAction(bounce());
  bedChosen_ = true;
  holding_ = true;
  sleeper_->setVisible(true);
  bed_->setTexture(vel::log::format("PC_sleep_use_%d.png", wantedBed_));
  bed_->setVisible(true);
  puppy_->setVisible(false);
  bubble_->runAction(vel::ScaleTo::create(0.5f, 0));
  sleep_effect();
  addSleepParticle(*this);
  schedule([this](float) { sheep_animation(); }, kSheepInterval, kSheepExtraPasses, kSheepInterval, "sheep");

  runAction(vel::Sequence::create(
      vel::DelayTime::create(kCloudShowDelay), vel::CallFunc::create([this] { sleepCloud_->setVisible(true); }),
      vel::DelayTime::create(kSleepLength), vel::CallFunc::create([this] {
        sleepCloud_->runAction(vel::ScaleTo::create(0.5f, 0));
        hideItemPanel();
      }),
      vel::DelayTime::create(0.5f), vel::CallFunc::create([this] { goToPage(kHome); })));
}

void PetCare::sleep_effect() {
  sleeper_->runAction(
      vel::Animate::create(vel::Animation::fromNames({"PC_Dog--Sleep2.png", "PC_Dog--Sleep.png"}, 1, UINT_MAX)));
}

// Each sheep shows, hops the handle in two arcs, tilting, then hides and walks back.
void PetCare::sheep_animation() {
  for (int s = 1; s <= 3; ++s) {
    sheep_[s]->runAction(vel::Sequence::create(
        vel::DelayTime::create(static_cast<float>((s - 1) * 2)), vel::Show::create(),
        vel::MoveTo::create(0.5f, kSheepHop1), vel::RotateBy::create(0.1f, 20), vel::MoveTo::create(0.5f, kSheepHop2),
        vel::RotateBy::create(0.1f, 20), vel::Hide::create(), vel::MoveTo::create(0.1f, kSheepStart),
        vel::RotateBy::create(0.1f, -40)));
  }
  addSleepParticle(*this);
}
