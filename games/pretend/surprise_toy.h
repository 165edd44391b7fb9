#pragma once
// Level 18: a toy vending machine. The button sets the eggs tumbling; one egg drops into the
// tray, a tap lifts it to the middle under a dimmer, four taps crack it, a toy pops out with
// sparkles, and a last tap sends the toy to its place on the shelf. Five different toys fill
// the shelf, which celebrates, empties and draws a new set. A hand always points at what to
// tap next; there is no progress bar and no end.
//
// Step: 0 waiting for the button; -1 machine running, egg opening or toy popping out; 1 egg
// in the tray; 2 egg in the middle, whole; 3, 4, 5 after one, two, three cracks; 6 toy out.
#include <array>
#include <string>
#include <vector>

#include "furniture/level_scene.h"
#include "toolkit/one_based.h"

namespace vel {
class Sprite;
}

class SurpriseToy : public LevelScene<SurpriseToy> {
 public:
  static constexpr LevelInfo kLevel{18, "SurpriseToy", "SurpriseToy"};

  static constexpr int kToys = 23;
  static constexpr int kColours = 8;
  static constexpr int kSetSize = 5;
  static constexpr int kMachineEggs = 8;

  static constexpr vel::Vec2 kToyHome{384, 701};
  static constexpr vel::Vec2 kTray{379, 526};
  static constexpr vel::Vec2 kEggMiddle{384, 683};
  static constexpr vel::Vec2 kButtonHint{503, 628};
  // Indexed by the toy count, 0 to 4.
  static constexpr std::array<vel::Vec2, kSetSize> kShelfPlaces{{{83, 228}, {222, 228}, {384, 228}, {526, 228}, {684, 228}}};
  // In the frame; egg k rests at kEggHomes[k - 1], turned by eggAngle(k).
  static constexpr std::array<vel::Vec2, kMachineEggs> kEggHomes{
      {{139, 371}, {236, 354}, {347, 360}, {450, 392}, {188, 485}, {290, 485}, {398, 514}, {86, 493}}};
  static constexpr float eggAngle(int k) { return -40.f + 10.f * static_cast<float>(k - 1); }

  // Draws a new set of five different toys.
  void generate_toy();
  // The hand for the current step.
  void callHint();
  // The timed steps of a button press.
  void eggs_movement();
  void eggs_initial();
  void generate_random();
  // 2 s after each toy lands: a full shelf celebrates and empties.
  void check_index();

 protected:
  bool build() override;
  void onTouchBegan(const std::vector<LayerTouch>& touches) override;

 private:
  friend struct SurpriseToyProbe;
  void buildLayout();
  void breathe();
  bool crackEgg(vel::Vec2 p);
  bool collectToy(vel::Vec2 p);
  bool pressButton(vel::Vec2 p);
  bool takeEggOut(vel::Vec2 p);
  void revealToy();
  void toyArrived();

  int step_ = 0;
  OneBased<int, kSetSize> toyList_{};
  int toyCount_ = 0;
  int currentToy_ = 1;
  int eggColour_ = 1;
  bool inputOn_ = true;
  bool eggOut_ = false;
  std::string instructionText_;
  std::string crackText_;

  vel::Sprite* dimmer_ = nullptr;
  vel::Sprite* frame_ = nullptr;
  vel::Sprite* frontPart_ = nullptr;
  vel::Sprite* button_ = nullptr;
  OneBased<vel::Sprite*, kSetSize> shelf_{};
  OneBased<vel::Sprite*, kMachineEggs> machineEggs_{};
  vel::Sprite* egg_ = nullptr;
  vel::Sprite* leftHalf_ = nullptr;
  vel::Sprite* rightHalf_ = nullptr;
  vel::Sprite* toy_ = nullptr;
};
