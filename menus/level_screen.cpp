#include "menus/level_screen.h"

#include "app/globals.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/translation.h"
#include "engine/core/actions.h"
#include "engine/nodes/sprite.h"
#include "engine/widgets/button.h"
#include "engine/widgets/scroll_view.h"
#include "furniture/level_router.h"
#include "furniture/settings_panel.h"
#include "furniture/text_to_speech_controller.h"
#include "toolkit/action_helpers.h"
#include "toolkit/drawable_helpers.h"
#include "furniture/scene_pictures.h"

namespace {

using vel::DelayTime;
using vel::RotateBy;
using vel::ScaleTo;
using vel::Sequence;

constexpr float kFirstColumnX = 125;
constexpr float kColumnStep = 255;
constexpr float kRowStep = 255 + 15;
constexpr int kColumns = 3;
constexpr float kTopRowY = 2780;
// The list leaves 150 units free at the bottom of the visible window and 140 at the top.
constexpr float kBottomMargin = 150;
constexpr float kViewHeight = 1076;
constexpr float kRedirectDelay = 0.25f;
constexpr const char* kGreeting = VEL_TEXT("Select A Level");

std::unique_ptr<vel::ActionInterval> swing(float first) {
  return Sequence::create(RotateBy::create(0.25f, first), RotateBy::create(0.25f, -first),
                          RotateBy::create(0.25f, -first), RotateBy::create(0.25f, first));
}

}  // namespace

std::unique_ptr<vel::Scene> LevelScreen::createScene() { return makeScene<LevelScreen>("LevelScreen"); }

vel::Vec2 LevelScreen::buttonPosition(int entry) {
  const int row = (entry - 1) / kColumns;
  const int column = (entry - 1) % kColumns;
  return {kFirstColumnX + kColumnStep * static_cast<float>(column), kTopRowY - kRowStep * static_cast<float>(row)};
}

bool LevelScreen::init() {
  buildContract("LevelScreen");
  whichVelmiraLevelSelected = 0;
  // A looping sound the level just left may still be running.
  if (setting_penal* panel = panelIfAny()) panel->stopSound();
  createSprite(*this, "LS_BG.png", 1, 1, {384, 683});

  petcare_page_no = 0;
  petcare_previous_page = 1;
  is1v1 = true;
  is_PetCare_first_time = true;

  buildList();
  isHintShow = 1;
  glide();
  schedule([this](float) { AnimateBtns(); }, 0.5f, "AnimateBtns");

  if (isGameStart) {
    scheduleOnce([](float) { TextToSpeechController::text_To_Speech(kGreeting); }, 0.5f, "greeting");
    isGameStart = false;
  }
  return true;
}

void LevelScreen::buildList() {
  auto scroll =
      vel::ScrollView::create({768, kViewHeight + kListCue + 2 * YSpaceToPadding}, vel::ScrollDirection::Vertical);
  scroll->setPosition(0, kBottomMargin - kListCue - YSpaceToPadding);
  scroll->setBounceEnabled(true);
  scroll->setScrollBarEnabled(false);
  scroll->setTouchEnabled(true);
  scroll->setInnerContainerSize({kInnerWidth, kInnerHeight + kListCue});
  scroll_ = &addChild(std::move(scroll));

  buttons_.assign(static_cast<size_t>(MaxLevels) + 1, nullptr);
  for (int entry = 1; entry <= MaxLevels; ++entry) {
    const int level = entry;  // button k starts level k
    const std::string picture = vel::log::format("LevelScreen_icons_%d.png", level);
    auto b = vel::Button::create(picture, picture);
    b->setPressedZoomEnabled(false);
    b->setTag(level);
    b->setPosition(buttonPosition(entry) + vel::Vec2{0, kListCue});
    b->setTouchCallback([this, entry](vel::Button& btn, vel::TouchEventType type) {
      if (type == vel::TouchEventType::Ended && !isExitShow) onLevelTapped(btn, entry);
    });
    if (entry == LevelScreenSelectedIndex) selectedY_ = buttonPosition(entry).y;
    buttons_[static_cast<size_t>(entry)] = &scroll_->container().addChild(std::move(b));
  }
  scroll_->jumpToPercentVertical(100);
}

void LevelScreen::glide() {
  const int chosen = LevelScreenSelectedIndex;
  const float back = 100 - selectedY_ / kInnerHeight * 100;
  vel::ScrollView& s = *scroll_;
  s.runAction(Sequence::create(DelayTime::create(0.1f),
                               vel::CallFunc::create([&s] { s.scrollToPercentVertical(0, 2, false); }),
                               DelayTime::create(2), vel::CallFunc::create([&s, chosen, back] {
                                 if (chosen != 0) s.scrollToPercentVertical(back, 1, true);
                               })));
}

vel::Button* LevelScreen::button(int entry) const {
  return entry >= 1 && entry < static_cast<int>(buttons_.size()) ? buttons_[static_cast<size_t>(entry)] : nullptr;
}

bool LevelScreen::isBusy(const vel::Button& b) { return b.actionByTag(kBusyTag) != nullptr; }

void LevelScreen::onLevelTapped(vel::Button& b, int entry) {
  // A level and the back button's return to the main screen exclude each other: first wins.
  setting_penal* panel = panelIfAny();
  if (isScheduled("redirect") || (panel && panel->isLeaving())) return;
  setting_penal::PlaySound("button_tap_2.mp3");
  if (!isBusy(b)) ActionSmartSimpleJelly(b, 0.9f, 0.5f, 0);
  LevelScreenSelectedIndex = entry;
  whichVelmiraLevelSelected = b.tag();
  prepareLevelPictures(b.tag());  // made while the button wobbles and the fade runs
  if (panel) panel->setBackEnabled(false);
  scheduleOnce(
      [panel](float) {
        setting_penal::ReDirectToLevel();
        // A level without its game leaves the player here, on the level screen.
        if (!LevelRouter::find(whichVelmiraLevelSelected)) {
          whichVelmiraLevelSelected = 0;
          if (panel) panel->setBackEnabled(true);
        }
      },
      kRedirectDelay, "redirect");
}

void LevelScreen::AnimateBtns() {
  vel::Button& b = *buttons_[static_cast<size_t>(vel::randomInt(1, MaxLevels))];
  if (isBusy(b)) return;
  vel::Action* marker = b.runAction(DelayTime::create(1));
  marker->setTag(kBusyTag);
  switch (vel::randomInt(1, 8)) {
    case 1: ActionSmartSimpleJelly(b, 0.9f, 0.5f, 0); break;
    case 2: ActionDoubleJelly(b, 0.5f, 0); break;
    case 3: ActionSimpleJelly(b, 0.5f, 0); break;
    case 4: ActionSmartDoubleJelly(b, 0, 0.5f, 0); break;
    case 5: b.runAction(Sequence::create(ScaleTo::create(0.25f, 0.9f), ScaleTo::create(0.25f, 1))); break;
    case 6: b.runAction(Sequence::create(ScaleTo::create(0.25f, 1.1f), ScaleTo::create(0.25f, 1))); break;
    case 7: b.runAction(swing(-10)); break;
    default: b.runAction(swing(10)); break;
  }
}
