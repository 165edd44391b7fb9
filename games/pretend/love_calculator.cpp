#include "games/pretend/love_calculator.h"

#include <string>
#include <utility>
#include <vector>

#include "app/globals.h"
#include "engine/base/random.h"
#include "engine/base/log.h"
#include "engine/base/translation.h"
#include "engine/core/actions.h"
#include "engine/core/scheduler.h"
#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"
#include "engine/widgets/button.h"
#include "engine/widgets/text_field.h"
#include "furniture/hint.h"
#include "furniture/particle.h"
#include "furniture/settings_panel.h"
#include "furniture/text_to_speech_controller.h"
#include "toolkit/drawable_helpers.h"
#include "toolkit/layout.h"
#include "toolkit/motion.h"

namespace {

constexpr Bounce kPress{0.2f, 0.8f};

using vel::Vec2;

constexpr char kFont[] = "LoveCalculator.otf";
constexpr char kSpeech[] = VEL_TEXT("let's Calculate your love percentage with your love Ones");
constexpr char kTapSound[] = "button_tap_1.mp3";
constexpr char kMaleOff[] = "LCPg2MaleBtnNonActive.png";
constexpr char kMaleOn[] = "LCPg2MaleBtnActive.png";
constexpr char kFemaleOff[] = "LCPg2FemaleBtnNonActive.png";
constexpr char kFemaleOn[] = "LCPg2FemaleBtnActive.png";

constexpr vel::Color3B kRowLabelColor{255, 53, 155};
constexpr vel::Color3B kBlack{0, 0, 0};
constexpr vel::Color3B kWhite{255, 255, 255};
constexpr vel::Size kFieldArea{400, 50};
constexpr float kRowLabelWidth = 440;  // centred at x 240: clear of both screen edges
constexpr float kResultNameWidth = 700;

constexpr std::array<Vec2, 2> kArrowStart{{{590, 950}, {695, 680}}};
// Where a row's arrow goes once the row has a gender: off screen.
constexpr Vec2 kArrowAway{1500, 200};

constexpr float kAwayLeft = -500;
constexpr float kAwayRight = 1500;
constexpr Vec2 kUpperNamePlace{380, 660};
constexpr Vec2 kLowerNamePlace{380, 460};
constexpr Vec2 kAmpersandPlace{378, 562};

constexpr int kPageZ = 1;
constexpr int kFieldZ = 10;
constexpr int kHeartZ = 2;
constexpr int kPercentZ = 3;

using LC = Lvl_LoveCalculator;
constexpr SpriteRow kBackground{"LoveCalculator-Bg.png", kDesignCentre, 0, 1.33f};
// Each row of the input page: its label (text) first, then the name bar, the field (a text
// field), the male and the female button.
constexpr SpriteRow kRowSprites[2][3] = {
    {{"LCPg2ComnNameBar.png", LC::kFirstFieldPlace, kPageZ},
     {kMaleOff, LC::kMalePlaces[0], kPageZ, 1, NodeAnchor::Center, -1, "male_0"},
     {kFemaleOff, LC::kFemalePlaces[0], kPageZ, 1, NodeAnchor::Center, -1, "female_0"}},
    {{"LCPg2ComnNameBar.png", LC::kSecondFieldPlace, kPageZ},
     {kMaleOff, LC::kMalePlaces[1], kPageZ, 1, NodeAnchor::Center, -1, "male_1"},
     {kFemaleOff, LC::kFemalePlaces[1], kPageZ, 1, NodeAnchor::Center, -1, "female_1"}},
};
constexpr SpriteRow kCalculate{"LC_CalculateBtn.png", LC::kCalculatePlace, kPageZ, 1, NodeAnchor::Center, -1,
                               "calculate"};
// The result page waits off screen to the right; the heart grows in once there.
constexpr SpriteRow kResultPage[] = {
    {"LCPg3Heart.png", {kAwayRight, LC::kHeartPlace.y}, kHeartZ, 0, NodeAnchor::Center, -1, "heart"},
    {"LC_ReplayBtn.png", {kAwayRight, LC::kReplayPlace.y}, kPageZ, 1, NodeAnchor::Center, -1, "replay"},
};

// A button shrunk to nothing (Save before a result) has nothing left to touch.
bool hits(const vel::Node& node, Vec2 p) {
  const vel::Rect box = node.boundingBox();
  return box.size.width > 0 && box.size.height > 0 && box.containsPoint(p);
}

std::string percentText(int value) { return vel::log::format(VEL_TEXT("%d%%"), value); }

// Only a to z; everything else stays as typed.
std::string upperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

}  // namespace

bool Lvl_LoveCalculator::build() {
  arrowPoints_ = kArrowStart;

  placeSprite(*this, kBackground);
  // Title and save button hang below the settings panel's home button.
  const Vec2 home = panel().backButton().position();
  placeSprite(*this, {"LoveCal_Title.png", {384, home.y - 70}, kPageZ});
  save_ = &placeSprite(*this, {"DDSaveBtn.png", {home.x, home.y - 140}, kPageZ, 0, NodeAnchor::Center, -1, "save"});

  buildInputPage();
  buildResultPage();
  saver_.setHiddenNodes({&panel(), save_, replay_});

  scheduleOnce([](float) { TextToSpeechController::text_To_Speech(kSpeech); }, 0.5f, "speech");
  return true;
}

vel::Label& Lvl_LoveCalculator::makeLabel(const std::string& text, float size, vel::Color3B color, Vec2 at, int z,
                                          const char* name) {
  auto label = vel::Label::create(text, kFont, size);
  label->setTranslated(true);
  label->setName(name);
  label->setAnchorPoint({0.5f, 0.5f});
  label->setHorizontalAlignment(vel::TextHAlign::Center);
  label->setColor(color);
  label->setPosition(at);
  return addChild(std::move(label), z);
}

vel::TextField& Lvl_LoveCalculator::makeField(Vec2 at, const char* name) {
  auto field = vel::TextField::create(VEL_TEXT("Enter Name"), kFont, 50);
  field->setName(name);
  field->setHorizontalAlignment(vel::TextHAlign::Center);
  field->setVerticalAlignment(vel::TextVAlign::Center);
  field->setTouchSize(kFieldArea);
  field->setTextAreaSize(kFieldArea);
  field->setMaxLength(kMaxNameLength);
  field->setCursorEnabled(true);
  field->setTextColor({0, 0, 0, 255});
  field->setPosition(at);
  field->setEventCallback([this](vel::TextField&, vel::TextFieldEvent e, const std::string&) {
    if (e == vel::TextFieldEvent::Insert) upperCaseFields();
  });
  return addChild(std::move(field), kFieldZ);
}

void Lvl_LoveCalculator::buildInputPage() {
  const std::array<Vec2, 2> labelPlaces{{{240, 1050}, {240, 770}}};
  const std::array<const char*, 2> labelTexts{VEL_TEXT("First Name"), VEL_TEXT("Second Name")};
  const std::array<const char*, 2> fieldNames{"first_field", "second_field"};
  for (size_t row = 0; row < 2; ++row) {
    const SpriteRow* sprites = kRowSprites[row];
    rowLabels_[row] = &makeLabel(labelTexts[row], 80, kRowLabelColor, labelPlaces[row], kPageZ);
    rowLabels_[row]->setFitArea({kRowLabelWidth, 0});
    bars_[row] = &placeSprite(*this, sprites[0]);
    fields_[row] = &makeField(sprites[0].position, fieldNames[row]);
    male_[row] = &placeSprite(*this, sprites[1]);
    female_[row] = &placeSprite(*this, sprites[2]);
    for (vel::Node* n : {static_cast<vel::Node*>(rowLabels_[row]), static_cast<vel::Node*>(bars_[row]),
                         static_cast<vel::Node*>(fields_[row]), static_cast<vel::Node*>(male_[row]),
                         static_cast<vel::Node*>(female_[row])})
      inputPage_.push_back({n, n->position()});
  }
  calculate_ = &placeSprite(*this, kCalculate);
  calculate_->setOpacity(kInactiveOpacity);
}

void Lvl_LoveCalculator::buildResultPage() {
  const std::vector<vel::Sprite*> page = placeSprites(*this, kResultPage);
  heart_ = page[0];
  replay_ = page[1];
  upperName_ = &makeLabel("", 80, kBlack, {kAwayRight, 600}, kPageZ, "upper_name");
  lowerName_ = &makeLabel("", 80, kBlack, {kAwayRight, 460}, kPageZ, "lower_name");
  // The names are as typed: never translated, and shrunk to fit the page.
  for (vel::Label* name : {upperName_, lowerName_}) {
    name->setTranslated(false);
    name->setFitArea({kResultNameWidth, 0});
  }
  ampersand_ = &makeLabel("&", 80, kBlack, {kAwayRight, 500}, kPageZ);
}

void Lvl_LoveCalculator::upperCaseFields() {
  for (vel::TextField* f : fields_) f->setString(upperAscii(f->string()));
  firstName_ = fields_[0]->string();
  secondName_ = fields_[1]->string();
}

void Lvl_LoveCalculator::update(float) {
  if (calculated_) return;
  // A name typed and deleted again counts as not entered.
  firstNameEntered_ = !fields_[0]->string().empty();
  secondNameEntered_ = !fields_[1]->string().empty();
  const bool ready = firstNameEntered_ && secondNameEntered_;
  if (ready) {
    upperName_->setString(fields_[0]->string());
    lowerName_->setString(fields_[1]->string());
  }
  calculate_->setOpacity(ready && firstGenderChosen_ && secondGenderChosen_ ? 255 : kInactiveOpacity);
}

void Lvl_LoveCalculator::CallHint() {
  hints().ShowMultiArrowHint(1, arrowPoints_[0]);
  hints().ShowMultiArrowHint(2, arrowPoints_[1]);
}

bool Lvl_LoveCalculator::isStill(const vel::Node& node) { return node.numberOfRunningActions() == 0; }

void Lvl_LoveCalculator::onTouchBegan(const std::vector<LayerTouch>& touches) {
  const Vec2 p = touches.front().point;

  if (hits(*save_, p)) {
    save();
    return;
  }
  if (genderTouched(p)) return;

  if (hits(*calculate_, p)) {
    if (calculate_->opacity() == 255 && isStill(*calculate_) && !calculated_ && firstNameEntered_ && secondNameEntered_) {
      calculate();
      return;
    }
    if (calculate_->opacity() == kInactiveOpacity && firstNameEntered_ && secondNameEntered_ &&
        !(firstGenderChosen_ && secondGenderChosen_))
      CallHint();
    return;
  }
  if (hits(*replay_, p) && isStill(*replay_)) replay();
}

bool Lvl_LoveCalculator::genderTouched(Vec2 p) {
  // Once calculated the input page is on its way out: its choices wait for Replay.
  if (calculated_) return false;
  for (int row = 0; row < 2; ++row) {
    const size_t r = static_cast<size_t>(row);
    if (hits(*male_[r], p)) {
      chooseGender(row, true);
      return true;
    }
    if (hits(*female_[r], p)) {
      chooseGender(row, false);
      return true;
    }
  }
  return false;
}

void Lvl_LoveCalculator::chooseGender(int row, bool male) {
  const size_t r = static_cast<size_t>(row);
  setting_penal::PlaySound(kTapSound);
  male_[r]->setTexture(male ? kMaleOn : kMaleOff);
  female_[r]->setTexture(male ? kFemaleOff : kFemaleOn);
  (row == 0 ? firstGenderChosen_ : secondGenderChosen_) = true;
  arrowPoints_[r] = kArrowAway;
  if (firstNameEntered_ && secondNameEntered_) CallHint();
}

void Lvl_LoveCalculator::calculate() {
  result_ = vel::randomInt(kLowestResult, kHighestResult);
  count_ = 0;
  setting_penal::PlaySound(kTapSound);
  calculated_ = true;
  firstNameEntered_ = secondNameEntered_ = false;
  firstGenderChosen_ = secondGenderChosen_ = false;

  calculate_->runAction(vel::Sequence::create(bounce(kPress), vel::DelayTime::create(0.1f),
                                              vel::MoveTo::create(0.5f, {kAwayLeft, kCalculatePlace.y})));
  for (const Home& h : inputPage_)
    h.node->runAction(vel::Sequence::create(vel::DelayTime::create(0.5f),
                                            vel::MoveTo::create(0.5f, {kAwayLeft, h.place.y})));

  scheduleOnce(
      [this](float) {
        calculate_->setOpacity(kInactiveOpacity);
        for (size_t r = 0; r < 2; ++r) {
          male_[r]->setTexture(kMaleOff);
          female_[r]->setTexture(kFemaleOff);
        }
      },
      0.5f, "resetInputPage");

  auto arrive = [](Vec2 to) {
    return vel::Sequence::create(vel::DelayTime::create(0.5f), vel::MoveTo::create(0.5f, to));
  };
  upperName_->runAction(arrive(kUpperNamePlace));
  lowerName_->runAction(arrive(kLowerNamePlace));
  ampersand_->runAction(arrive(kAmpersandPlace));
  replay_->runAction(arrive(kReplayPlace));
  heart_->runAction(vel::Sequence::create(arrive(kHeartPlace), vel::ScaleTo::create(0.5f, 1)));
  save_->runAction(vel::Sequence::create(vel::DelayTime::create(1), vel::ScaleTo::create(0.5f, 1)));

  schedule([this](float) { countUp(); }, kCountUpInterval, vel::Scheduler::kRepeatForever, 1.5f, "countUp");
  scheduleOnce(
      [this](float) { stopCountUp(); }, 2.5f, "stopCountUp");

  vel::Label& settled = makeLabel(percentText(result_), 100, kWhite, kHeartPlace, kPercentZ, "final_percent");
  settled.setScale(0);
  auto celebrate = vel::CallFunc::create([this] { particles().showParticle(kHeartPlace, true, 0, false); });
  settled.runAction(
      vel::Sequence::create(vel::DelayTime::create(2.5f), vel::ScaleTo::create(0.5f, 1), std::move(celebrate)));
  finalLabel_ = &settled;
}

void Lvl_LoveCalculator::countUp() {
  const int previous = count_;
  if (count_ <= result_) ++count_;
  if (countLabel_ && previous >= 1 && previous <= result_ - 1) {
    countLabel_->removeFromParent();
    countLabel_ = nullptr;
  }
  if (count_ <= result_) countLabel_ = &makeLabel(percentText(count_), 80, kWhite, kHeartPlace, kPercentZ, "count");
}

void Lvl_LoveCalculator::stopCountUp() {
  unschedule("countUp");
  unschedule("stopCountUp");
  if (countLabel_) countLabel_->removeFromParent();
  countLabel_ = nullptr;
}

void Lvl_LoveCalculator::replay() {
  save_->runAction(vel::ScaleTo::create(0.5f, 0));
  setting_penal::PlaySound(kTapSound);
  calculated_ = false;
  stopCountUp();
  // Names and genders are entered again from scratch.
  firstGenderChosen_ = secondGenderChosen_ = false;
  for (int r = 0; r < 2; ++r) {
    male_[r]->setTexture(kMaleOff);
    female_[r]->setTexture(kFemaleOff);
  }
  scheduleOnce(
      [this](float) {
        if (finalLabel_) finalLabel_->removeFromParent();
        finalLabel_ = nullptr;
      },
      0.5f, "removeFinalLabel");

  replay_->runAction(vel::Sequence::create(bounce(kPress), vel::DelayTime::create(0.1f),
                                           vel::MoveTo::create(0.5f, {kAwayRight, kReplayPlace.y})));
  heart_->runAction(
      vel::Spawn::create(vel::MoveTo::create(0.5f, {kAwayRight, kHeartPlace.y}), vel::ScaleTo::create(0.5f, 0)));
  for (vel::Label* l : {upperName_, lowerName_, ampersand_})
    l->runAction(vel::MoveTo::create(0.5f, {kAwayRight, l->position().y}));

  for (vel::TextField* f : fields_) f->setString("");
  firstName_.clear();
  secondName_.clear();
  for (const Home& h : inputPage_)
    h.node->runAction(vel::Sequence::create(vel::DelayTime::create(0.5f), vel::MoveTo::create(0.5f, h.place)));
  calculate_->runAction(
      vel::Sequence::create(vel::DelayTime::create(0.5f), vel::MoveTo::create(0.5f, kCalculatePlace)));
  arrowPoints_ = kArrowStart;
}

void Lvl_LoveCalculator::save() {
  setting_penal::PlaySound(kTapSound);
  save_->runAction(bounce(kPress));
  saver_.requestSave(*this);
}

void Lvl_LoveCalculator::capturePhotoToSave() { saver_.capture(*this); }
