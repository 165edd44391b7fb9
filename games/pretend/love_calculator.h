#pragma once
// Level 22: two names, a boy-or-girl choice for each, and Calculate. The input page slides away
// to the left, the names come in under a heart from the right, a percentage counts up in the
// heart and settles on the result (60 to 100, drawn anew every time, whatever the names), and
// the level celebrates. Replay brings back an empty input page; the save button puts the
// result page into the gallery.
//
// The gender buttons, Calculate, Replay and Save are plain sprites hit-tested on touch began.
// Calculate is active at full opacity and inactive at 155.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "furniture/level_scene.h"
#include "games/common/picture_saver.h"

namespace vel {
class ActionInterval;
class Label;
class Node;
class Sprite;
class TextField;
}  // namespace vel

class Lvl_LoveCalculator : public LevelScene<Lvl_LoveCalculator> {
 public:
  static constexpr LevelInfo kLevel{22, "Lvl_LoveCalculator", "LoveCalculator"};

  static constexpr size_t kMaxNameLength = 15;
  static constexpr int kLowestResult = 60;
  static constexpr int kHighestResult = 100;
  static constexpr float kCountUpInterval = 0.006f;
  static constexpr uint8_t kInactiveOpacity = 155;
  static constexpr vel::Vec2 kCalculatePlace{380, 373};
  static constexpr vel::Vec2 kHeartPlace{385, 940};
  static constexpr vel::Vec2 kReplayPlace{380, 280};
  static constexpr vel::Vec2 kFirstFieldPlace{290, 950};
  static constexpr vel::Vec2 kSecondFieldPlace{290, 680};
  // Rows 0 and 1.
  static constexpr std::array<vel::Vec2, 2> kMalePlaces{{{590, 950}, {590, 680}}};
  static constexpr std::array<vel::Vec2, 2> kFemalePlaces{{{695, 950}, {695, 680}}};

  void update(float dt) override;

  // The two hint arrows at the two arrow points.
  void CallHint();
  // Renders the result page without the panel and the save and replay buttons into
  // "Velmira.png" and hands it to the gallery once the storage permission is there.
  void capturePhotoToSave();

 protected:
  bool build() override;

  void onTouchBegan(const std::vector<LayerTouch>& touches) override;

 private:
  friend struct LoveCalculatorProbe;

  struct Home {
    vel::Node* node;
    vel::Vec2 place;
  };

  void buildInputPage();
  void buildResultPage();
  vel::TextField& makeField(vel::Vec2 at, const char* name);
  vel::Label& makeLabel(const std::string& text, float size, vel::Color3B color, vel::Vec2 at, int z,
                        const char* name = "");
  void upperCaseFields();
  // True when the touch chose a gender.
  bool genderTouched(vel::Vec2 p);
  void chooseGender(int row, bool male);
  void calculate();
  void countUp();
  void stopCountUp();
  void replay();
  void save();
  static bool isStill(const vel::Node& node);

  std::array<vel::TextField*, 2> fields_{};
  std::array<vel::Sprite*, 2> bars_{};
  std::array<vel::Label*, 2> rowLabels_{};
  std::array<vel::Sprite*, 2> male_{};
  std::array<vel::Sprite*, 2> female_{};
  // What slides away on Calculate and back on Replay, with where it rests.
  std::vector<Home> inputPage_;
  vel::Sprite* calculate_ = nullptr;
  vel::Sprite* heart_ = nullptr;
  vel::Sprite* replay_ = nullptr;
  vel::Sprite* save_ = nullptr;
  vel::Label* upperName_ = nullptr;
  vel::Label* lowerName_ = nullptr;
  vel::Label* ampersand_ = nullptr;
  vel::Label* countLabel_ = nullptr;
  vel::Label* finalLabel_ = nullptr;

  bool firstNameEntered_ = false;
  bool secondNameEntered_ = false;
  bool firstGenderChosen_ = false;
  bool secondGenderChosen_ = false;
  bool calculated_ = false;
  int result_ = kLowestResult;
  int count_ = 0;
  std::string firstName_, secondName_;
  std::array<vel::Vec2, 2> arrowPoints_{};
  PictureSaver saver_;
};
