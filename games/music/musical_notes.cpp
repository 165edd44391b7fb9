#include "games/music/musical_notes.h"

#include <array>
#include <string>

#include "engine/base/random.h"
#include "engine/base/translation.h"
#include "engine/core/actions.h"
#include "engine/nodes/sprite.h"
#include "furniture/hint.h"
#include "furniture/settings_panel.h"
#include "furniture/text_to_speech_controller.h"
#include "toolkit/action_helpers.h"
#include "toolkit/layout.h"
#include "toolkit/motion.h"
#include "toolkit/node_helpers.h"

namespace {

using vel::Color3B;
using vel::Vec2;

constexpr int kContentZ = 5;
constexpr int kButtonZ = 10;
constexpr int kLabelZ = 11;
constexpr int kSlotZ = 12;
constexpr int kOutlineZ = 13;

constexpr SpriteRow kScenery[] = {
    {"MusicalNotes_bg.png", kDesignCentre, 0, 1, NodeAnchor::Center, -1, "background"},
    {"MusicalNotes_Char_1.png", {388, 1242}, kContentZ, 1, NodeAnchor::Center, -1, "character"},
    {"MusicalNotes_LinesBg.png", {383, 816}, kContentZ, 1, NodeAnchor::Center, -1, "staff back"},
    {"MusicalNotes_Lines.png", {388, 806}, kContentZ, 1, NodeAnchor::Center, -1, "staff lines"},
    {"MusicalNotes_Panel.png", {385, 200}, kContentZ, 1, NodeAnchor::Center, -1, "pad panel"},
};

// Indexed by mode: 1 notes, 2 animals, 3 vehicles.
constexpr std::array<SpriteRow, 4> kModeButtons{{
    {},
    {"MusicalNotes_musical-notes-button.png", {432.5f, 356}, kButtonZ, 1, NodeAnchor::Center, -1, "notes"},
    {"MusicalNotes_animal-buttons.png", {542.5f, 356}, kButtonZ, 1, NodeAnchor::Center, -1, "animals"},
    {"MusicalNotes_musical-vehicles-button.png", {652.5f, 356}, kButtonZ, 1, NodeAnchor::Center, -1, "vehicles"},
}};
constexpr std::array<const char*, 4> kModeLabels{
    {"", "MusicalNotes_NotesLabel.png", "MusicalNotes_AnimalsLabel.png", "MusicalNotes_VehiclesLabel.png"}};

constexpr SpriteRow kPlayRow{"MusicalNotesplay-button.png", MusicalNotes::kPlayButton, kButtonZ, 1,
                             NodeAnchor::Center, 0, "play"};
constexpr const char* kPlayPicture = "MusicalNotesplay-button.png";
constexpr const char* kPausePicture = "MusicalNotes_Pause-button.png";
constexpr SpriteRow kResetRow{"MusicalNotes_Reset.png", {111.5f, 355}, kButtonZ, 1, NodeAnchor::Center, -1, "reset"};
// Parked far outside every screen while no slot is filled.
constexpr Vec2 kParked{-100000, -100000};
constexpr SpriteRow kCancelRow{"MusicalNotes_cancle-button.png", kParked, kOutlineZ + 1, 1, NodeAnchor::Center, -1,
                               "cancel"};
constexpr float kCancelAbove = 70;

struct ModeContent {
  const char* pad;
  const char* sound;
};
constexpr std::array<ModeContent, 4> kContent{{
    {"", ""},
    {"MusicalNotes_NotesText_%d.png", "MN_Notes_%d.mp3"},
    {"MusicalNotes_Animals_%d.png", "MN_Animals_%d.mp3"},
    {"MusicalNotes_Vehicles_%d.png", "MN_Vehicles_%d.mp3"},
}};
constexpr int kVehiclePads = 5;

constexpr std::array<Color3B, MusicalNotes::kPads + 1> kPadColours{{
    {},
    {59, 232, 253},
    {251, 79, 251},
    {255, 177, 95},
    {137, 79, 250},
    {74, 156, 245},
    {249, 80, 155},
}};
constexpr Color3B kGrey{169, 169, 169};
constexpr vel::Size kSlotBox{76, 104};

constexpr float kJelly = 0.25f;
constexpr float kPadStagger = 0.1f;
constexpr float kPadGrow = 0.2f;
constexpr float kPulse = 0.25f;
constexpr float kSpeechDelay = 0.5f;
constexpr Vec2 kVehicleHintPoint{394, 200};
constexpr const char* kPlaybackKey = "PlaySound";

}  // namespace

Vec2 MusicalNotes::padPosition(Mode mode, int pad) {
  const float k = static_cast<float>(pad - 1);
  if (mode == kVehicles) return {94 + 150 * k, 200};
  return {84 + 120 * k, 200};
}

Vec2 MusicalNotes::slotPosition(int slot) {
  static constexpr std::array<float, 3> kRowY{1038, 810, 590};
  const int n = slot - 1;
  return {210 + 80.0f * static_cast<float>(n % kSlotsPerRow), kRowY[static_cast<size_t>(n / kSlotsPerRow)]};
}

bool MusicalNotes::build() {
  const std::vector<vel::Sprite*> scenery = placeSprites(*this, kScenery);
  scenery[1]->runAction(rActionAnimate("MusicalNotes_Char_", 2, 1, -1));

  for (int m = kNotes; m <= kVehicles; ++m) {
    ModeButton& b = modes_[m];
    b.button = &placeSprite(*this, kModeButtons[static_cast<size_t>(m)]);
    b.label = &placeSprite(*this, {kModeLabels[static_cast<size_t>(m)], b.button->position(), kLabelZ});
  }
  play_ = &placeSprite(*this, kPlayRow);
  reset_ = &placeSprite(*this, kResetRow);
  cancel_ = &placeSprite(*this, kCancelRow);

  for (int k = 1; k <= kPads; ++k) {
    pads_[k] = &placeSprite(*this, {"", padPosition(kNotes, k), kButtonZ, 0});
    pads_[k]->setName("pad_" + std::to_string(k));
  }
  for (int n = 1; n <= kSlots; ++n) {
    Slot& s = slots_[n];
    s.image = &placeSprite(*this, {"", slotPosition(n), kSlotZ});
    s.image->setName("slot_" + std::to_string(n));
    s.outline = &placeSprite(*this, {"", slotPosition(n), kOutlineZ});
    s.outline->setName("outline_" + std::to_string(n));
  }

  // The notes come in; the mode buttons keep their own colours until one is tapped.
  changeType(kNotes);
  HintFunc();
  return true;
}

void MusicalNotes::changeType(Mode type) {
  if (type == mode_) return;
  const ModeContent& content = kContent[static_cast<size_t>(type)];
  for (int k = 1; k <= kPads; ++k) {
    vel::Sprite& pad = *pads_[k];
    pad.stopAllActions();
    pad.setScale(0);
    pad.setTexture(type == kVehicles && k > kVehiclePads ? std::string() : numbered(content.pad, k));
    pad.setPosition(padPosition(type, k));
    pad.runAction(vel::Sequence::create(vel::DelayTime::create(kPadStagger * static_cast<float>(k)),
                                        vel::EaseBackOut::create(vel::ScaleTo::create(kPadGrow, 1))));
  }
  mode_ = type;
}

// The mode's pads in, its button white and the other two grey.
void MusicalNotes::selectMode(Mode mode) {
  changeType(mode);
  for (int m = kNotes; m <= kVehicles; ++m) modes_[m].button->setColor(m == mode ? Color3B::white() : kGrey);
}

void MusicalNotes::HintFunc() {
  hints().HideHandHint();
  const int step = hintCounter_++;
  switch (step) {
    case 0:
      scheduleOnce([](float) { TextToSpeechController::text_To_Speech(VEL_TEXT("Let's make some music")); }, kSpeechDelay,
                   "speech");
      hints().pressHint(0, mode_ == kVehicles ? kVehicleHintPoint : padPosition(mode_, 1));
      break;
    case 1: hints().pressHint(0, mode_ == kVehicles ? kVehicleHintPoint : padPosition(mode_, 3)); break;
    case 2: hints().pressHint(0, kPlayButton); break;
    default: break;
  }
}

void MusicalNotes::onTouchBegan(const std::vector<LayerTouch>& touches) {
  for (const LayerTouch& touch : touches) tapAt(touch.point);
}

bool MusicalNotes::tapAt(Vec2 point) {
  static constexpr std::array<Mode, 3> kButtonOrder{kAnimals, kNotes, kVehicles};
  for (Mode m : kButtonOrder) {
    ModeButton& b = modes_[m];
    if (!BoBx(*b.button, point)) continue;
    setting_penal::PlaySound("button_tap_1.mp3");
    selectMode(m);
    ActionSimpleJelly(*b.button, kJelly, 0);
    ActionSimpleJelly(*b.label, kJelly, 0);
    return true;
  }
  if (recorded_ > 0 && BoBx(*play_, point)) {
    togglePlay();
    return true;
  }
  if (BoBx(*reset_, point)) {
    resetSlots();
    return true;
  }
  if (BoBx(*cancel_, point)) {
    cancelLast();
    return true;
  }
  if (recorded_ >= kSlots) return false;
  for (int k = 1; k <= kPads; ++k) {
    // In vehicles mode the sixth pad has no picture and takes no taps.
    if (pads_[k]->fileName().empty() || !BoBx(*pads_[k], point)) continue;
    record(k);
    return true;
  }
  return false;
}

void MusicalNotes::togglePlay() {
  setting_penal::PlaySound("button_tap_1.mp3");
  ActionSimpleJelly(*play_, kJelly, 0);
  if (play_->tag() == kPlayingTag) {
    play_->setTag(0);
    play_->setTexture(kPlayPicture);
    unschedule(kPlaybackKey);
    return;
  }
  if (hintCounter_ == 3) HintFunc();
  playback_ = 0;
  play_->setTag(kPlayingTag);
  play_->setTexture(kPausePicture);
  schedule([this](float) { PlaySound(); }, kPlaybackStep, kPlaybackKey);
}

void MusicalNotes::emptySlot(Slot& slot) {
  slot.image->stopAllActions();
  slot.outline->stopAllActions();
  slot.image->setTexture(std::string());
  slot.outline->setTexture(std::string());
  slot.sound.clear();
}

void MusicalNotes::resetSlots() {
  ActionSimpleJelly(*reset_, kJelly, 0);
  setting_penal::PlaySound("button_tap_3.mp3");
  for (Slot& slot : slots_) emptySlot(slot);
  recorded_ = 0;
}

void MusicalNotes::cancelLast() {
  setting_penal::PlaySound("button_tap_4.mp3");
  if (recorded_ == 0) return;
  emptySlot(slots_[recorded_]);
  --recorded_;
}

void MusicalNotes::record(int pad) {
  ActionSimpleJelly(*pads_[pad], kJelly, 0);
  setting_penal::PlaySound("button_tap_2.mp3");
  if (hintCounter_ < 3) HintFunc();
  Slot& slot = slots_[++recorded_];
  emptySlot(slot);
  slot.sound = numbered(kContent[static_cast<size_t>(mode_)].sound, pad);
  setting_penal::PlaySound(slot.sound);

  if (mode_ == kNotes) {
    const int stroke = vel::randomInt(1, 2);
    slot.image->setTexture(numbered("MusicalNotes_WhiteStroke_%d.png", stroke));
    slot.image->setColor(kPadColours[static_cast<size_t>(pad)]);
    slot.outline->setTexture(numbered("MusicalNotes_Stroke_%d.png", stroke));
  } else {
    slot.image->setTexture(pads_[pad]->fileName());
    slot.image->setColor(Color3B::white());
  }
  const float fit = getScaleFacter(kSlotBox, slot.image->contentSize());
  slot.image->setScale(fit);
  slot.outline->setScale(fit);
}

// One slot every 0.75 s, round and round; an index left past the end (a cancel, a reset) wraps.
void MusicalNotes::PlaySound() {
  if (recorded_ == 0) {
    playback_ = 0;
    return;
  }
  if (++playback_ > recorded_) playback_ = 1;
  Slot& slot = slots_[playback_];
  for (vel::Sprite* s : {slot.image, slot.outline}) {
    const float scale = s->scale();
    s->runAction(vel::Sequence::create(vel::ScaleTo::create(kPulse, scale * 1.2f), vel::ScaleTo::create(kPulse, scale)));
  }
  setting_penal::PlaySound(slot.sound);
}

void MusicalNotes::update(float dt) {
  LevelScene::update(dt);
  cancel_->setPosition(recorded_ > 0 ? slotPosition(recorded_) + Vec2(0, kCancelAbove) : kParked);
}
