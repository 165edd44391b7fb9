#include "games/dressup/hair_do_design.h"

#include <utility>

#include "app/globals.h"
#include "engine/base/log.h"
#include "engine/core/actions.h"
#include "engine/nodes/particle_system.h"
#include "engine/nodes/progress_bar.h"
#include "engine/nodes/sprite.h"
#include "furniture/hint.h"
#include "furniture/particle.h"
#include "furniture/settings_panel.h"
#include "furniture/text_to_speech_controller.h"
#include "toolkit/drawable_helpers.h"
#include "toolkit/node_helpers.h"
#include "toolkit/layout.h"
#include "toolkit/motion.h"

namespace {

using vel::Vec2;

constexpr const char* kComb = "HDD_Comb.png";
constexpr const char* kCombHeld = "HDD_HS_1_Comb_use1.png";
constexpr const char* kSwitchSound = "button_tap (3).mp3";
constexpr const char* kCombSound = "brush_comb_hair.mp3";
constexpr double kCombSoundSeconds = 0.5;

constexpr int kGuideZ = 10;
constexpr int kPictureZ = 2;
constexpr int kCombZ = 12;
constexpr int kStarZ = 15;

constexpr float kArrowStep = 0.5f;    // the arrow's fill after each check point
constexpr float kArrowEmpty = 0.1f;   // and its emptying once the section is done
constexpr float kCheckDelay = 0.6f;   // from a check point to its progress check
constexpr float kPassPause = 0.5f;    // to the next task after a pass
constexpr float kSinglePause = 1.0f;  // after a single section and the last task
constexpr float kCombReturn = 0.5f;
constexpr float kHintAgain = 1.0f;
constexpr float kSpeechDelay = 0.5f;
constexpr Vec2 kFinishAt = kDesignCentre;

// The picture rows every hair design scene shares (the girl is the plan's own).
constexpr SpriteRow kBackground{"HDD_BG.png", kDesignCentre, 0, 1, NodeAnchor::Center, -1, "background"};
constexpr Vec2 kGirlAt{398, 502};
constexpr SpriteRow kToolPanel{"HDD_panel.png", {384, 245}, 0, 1, NodeAnchor::Center, -1, "toolPanel"};
constexpr SpriteRow kNext{"TEST_UI_Next-Prevs.png", HairDoPlay::kNextAt, 2, 1, NodeAnchor::Center, -1, "next"};
constexpr SpriteRow kPrevious{"TEST_UI_Next-Prevs.png", HairDoPlay::kPreviousAt, 2, 1, NodeAnchor::Center, -1,
                              "previous"};

}  // namespace

HairDoPlay::HairDoPlay(const HairDoPlan& plan, LevelLayer& layer, setting_penal& panel, SceneSwitch switchTo)
    : plan_(plan), layer_(layer), panel_(panel), switchTo_(std::move(switchTo)) {}

void HairDoPlay::build() {
  placeSprite(layer_, kBackground);
  placeSprite(layer_, {plan_.girl, kGirlAt, 0, 1, NodeAnchor::Center, -1, "girl"});
  placeSprite(layer_, kToolPanel);

  comb_ = &placeSprite(layer_, {kComb, kCombHome, kCombZ, 0, NodeAnchor::Center, -1, "comb"});
  comb_->runAction(vel::ScaleTo::create(0.5f, 1));
  // Never seen: its box is what touches the check points.
  tip_ = &placeSprite(layer_, {"PC_Bath_Drop.png", kCombHome + kTipOffset, 100, 1, NodeAnchor::Center, -1, "combTip"});
  tip_->setOpacity(0);
  tip_->setRotation(25);
  tip_->setScale(2.5f, 5);

  buildSections();
  pictures_.assign(plan_.pictures.size() + 1, nullptr);
  for (size_t k = 0; k < plan_.pictures.size(); ++k) {
    const HairPicture& p = plan_.pictures[k];
    vel::Sprite& s = createSprite(layer_, std::string(p.picture), 1, 1, p.position, kPictureZ);
    s.setName("result" + std::to_string(k + 1));
    s.setVisible(false);
    pictures_[k + 1] = &s;
  }

  task_ = 1;
  section_ = plan_.tasks.front().section;
  layer_.hints().pressHint(plan_.firstHintDelay, kCombHome);
  check_task_no();

  if (isHairDoFirstTime) {
    isHairDoFirstTime = false;
    after(layer_, kSpeechDelay, [this] {
      speech_ = kSpeech;
      TextToSpeechController::text_To_Speech(speech_);
    });
  }

  next_ = &placeSprite(layer_, kNext);
  previous_ = &placeSprite(layer_, kPrevious);
  previous_->setFlippedX(true);

  panel_.ShowProgressBar();
  panel_.setProgressValue(progressValue());
}

void HairDoPlay::buildSections() {
  sections_.assign(plan_.sections.size() + 1, {});
  for (size_t k = 0; k < plan_.sections.size(); ++k) {
    const HairSection& row = plan_.sections[k];
    Section& s = sections_[k + 1];
    s.guide = &createSprite(layer_, std::string(row.guide), 1, 1, row.position, kGuideZ);
    s.guide->setName("guide" + std::to_string(k + 1));
    s.guide->setVisible(false);
    s.arrow = &createBarPT(layer_, std::string(row.arrow), static_cast<int>(row.fill), 100, 1, row.position);
    s.arrow->setLocalZOrder(kGuideZ);
    s.arrow->setName("arrow" + std::to_string(k + 1));
    // Only the offered section shows its arrow; eleven full arrows at once would hide the hair.
    s.arrow->setVisible(false);
  }
}

float HairDoPlay::progressValue() const {
  if (finished_) return 100;
  return static_cast<float>(task_) * plan_.progressPerTask;
}

void HairDoPlay::check_task_no() {
  busy_ = false;
  if (finished_ || task_ > static_cast<int>(plan_.tasks.size())) return;
  const HairTask& task = plan_.tasks[static_cast<size_t>(task_ - 1)];
  Section& s = sections_[static_cast<size_t>(task.section)];
  s.guide->setPosition(task.at);
  s.arrow->setPosition(task.at);
  s.guide->setVisible(true);
  s.arrow->setVisible(true);
}

void HairDoPlay::touchBegan(const std::vector<LayerTouch>& touches) {
  for (const LayerTouch& t : touches) {
    if (BoBx(*next_, t.point)) return switchScene(*next_, plan_.next);
    if (BoBx(*previous_, t.point)) return switchScene(*previous_, plan_.previous);
  }
  if (finished_ || held_) return;
  for (const LayerTouch& t : touches)
    if (BoBx(*comb_, t.point) && comb_->numberOfRunningActions() == 0) return pickUpComb(t);
}

void HairDoPlay::switchScene(vel::Sprite& button, std::unique_ptr<vel::Scene> (*make)()) {
  // A second tap during the fade would start a second switch.
  if (switching_) return;
  switching_ = true;
  switchTo_(make);
  setting_penal::PlaySound(kSwitchSound);
  bounce(button);
}

void HairDoPlay::pickUpComb(const LayerTouch& touch) {
  comb_->setTexture(kCombHeld);
  layer_.hints().HideHandHint();
  held_ = true;
  combFinger_ = touch.id;
}

void HairDoPlay::touchMoved(const std::vector<LayerTouch>& touches) {
  if (finished_ || !held_) return;
  for (const LayerTouch& t : touches) {
    if (t.id != combFinger_) continue;
    comb_->setPosition(t.point);
    tip_->setPosition(t.point + kTipOffset);
    if (!busy_) readCheckPoints();
  }
}

void HairDoPlay::readCheckPoints() {
  if (section_ < 1 || section_ >= static_cast<int>(sections_.size())) return;
  const HairSection& row = plan_.sections[static_cast<size_t>(section_ - 1)];
  Section& s = sections_[static_cast<size_t>(section_)];
  // Every point passed: nothing more to read until the progress check has run.
  if (s.passed >= row.points.count) return;
  const vel::Rect box = tip_->boundingBox();
  const Vec2 point = s.guide->convertToWorldSpace(row.points.at[static_cast<size_t>(s.passed)]);
  if (!box.containsPoint(layer_.convertToNodeSpace(point))) return;

  panel_.PlaySound(kCombSound, kCombSoundSeconds);
  ++s.passed;
  vel::log::debug(vel::log::format("HairDo section %d check point %d of %d", section_, s.passed, row.points.count));
  const float step = 100.f / static_cast<float>(row.points.count);
  s.arrow->stopAllActions();
  s.arrow->runAction(vel::ProgressFromTo::create(kArrowStep, s.progress, s.progress + step));
  s.progress += step;
  after(layer_, kCheckDelay, [this] { check_progress(); });
}

void HairDoPlay::check_progress() {
  if (!finished_ && !busy_ && section_ >= 1 && section_ < static_cast<int>(sections_.size()) &&
      sections_[static_cast<size_t>(section_)].progress >= kCompleteAt)
    completeTask();
  panel_.setProgressValue(progressValue());
}

void HairDoPlay::completeTask() {
  const HairTask& task = plan_.tasks[static_cast<size_t>(task_ - 1)];
  Section& s = sections_[static_cast<size_t>(task.section)];
  const bool last = task_ == static_cast<int>(plan_.tasks.size());

  showPictures(task.hide, false);
  showPictures(task.show, true);
  if (task.celebrate) {
    show_particle(s.guide->position());
    Particle::ParticleSoundFunc();
  }
  busy_ = true;
  s.guide->setVisible(false);
  s.arrow->stopAllActions();
  s.arrow->runAction(vel::ProgressTo::create(kArrowEmpty, 0));
  s.progress = 0;
  s.passed = 0;
  ++task_;
  if (last) finish();
  else section_ = plan_.tasks[static_cast<size_t>(task_ - 1)].section;
  after(layer_, task.pass && !last ? kPassPause : kSinglePause, [this] { check_task_no(); });
}

void HairDoPlay::finish() {
  section_ = static_cast<int>(plan_.sections.size()) + 1;
  finished_ = true;
  layer_.hints().HideHandHint();
  layer_.hints().pressHint(kHintAgain, kNextAt);
  layer_.particles().showParticle(kFinishAt, true, plan_.finishDelay, true);
}

void HairDoPlay::showPictures(const PictureList& list, bool shown) {
  for (int k : list)
    if (k >= 1 && k < static_cast<int>(pictures_.size())) pictures_[static_cast<size_t>(k)]->setVisible(shown);
}

void HairDoPlay::show_particle(Vec2 position) {
  vel::ParticleSystem& stars = createParticle(layer_, "new_star.plist", 1, 0, position, 0.5f);
  stars.setLocalZOrder(kStarZ);
  after(layer_, 0.5f, [] { Particle::appreciationSound(); });
}

void HairDoPlay::touchEnded(const std::vector<LayerTouch>& touches) {
  if (!held_) return;
  for (const LayerTouch& t : touches)
    if (t.id == combFinger_) return sendCombHome();
}

void HairDoPlay::sendCombHome() {
  comb_->runAction(vel::MoveTo::create(kCombReturn, kCombHome));
  tip_->setPosition(kCombHome + kTipOffset);
  if (!finished_) layer_.hints().pressHint(kHintAgain, kCombHome);
  comb_->setTexture(kComb);
  held_ = false;
  combFinger_ = -1;
}
