#pragma once
// The panel every game scene (and the level screen) carries on top: the back button, the
// progress bar that celebrates at half and full, the touch sparkle, the star shimmer, the back
// key and the sound-effect methods the games call. It sits at the scene layer's origin.
#include <memory>
#include <string>

#include "engine/core/scene.h"

namespace vel {
class Button;
class Sprite;
class ProgressBar;
}  // namespace vel

class ExitPopUp;

class setting_penal : public vel::Layer {
 public:
  static std::unique_ptr<setting_penal> create();
  const char* typeName() const override { return "setting_penal"; }

  // --- progress bar ---
  // Clears both celebrations and slides the bar in from above the top edge (1 s).
  void ShowProgressBar();
  void HideProgressBar();
  // Percent; anything above 100 is kept as 100. The half and full celebrations do not fire
  // here: the panel's 0.1 s FixedUpdate tick looks at the value, so they come at the next tick
  // (up to 0.1 s later); a value that passes 50 and 100 between two ticks celebrates half at one
  // tick and full at the one after. Tests run 0.1 s of frames before looking.
  void setProgressValue(float percent);
  float getProgressValue() const;

  // --- sounds ---
  static void PlaySound(const std::string& file);
  // Keeps the id in soundId.
  static void PlaySound(const std::string& file, bool loop);
  // Plays the file for `seconds` unless a timed sound is still playing; keeps the id in soundId.
  // (Seconds are a floating value: an int literal would be as close to `loop`.)
  void PlaySound(const std::string& file, double seconds);
  // Stops the effect soundId.
  void stopSound();
  void stopAllSound();
  static void TapSound();
  static void ToolPickSound();
  static void ToolDropSound();
  static void appreciationSound();
  bool isTimedSoundPlaying() const { return timedSoundPlaying_; }

  // True once the back button or key has started the return to the main screen.
  bool isLeaving() const;
  // Off: the back button and key do nothing (a level on its way in).
  void setBackEnabled(bool enabled) { backEnabled_ = enabled; }

  // --- level router ---
  // Routes whichVelmiraLevelSelected (see LevelRouter::route).
  static void ReDirectToLevel();

  // What the progress bar is made of, for scenes that restyle it.
  vel::Button& backButton() const { return *back_; }
  vel::Sprite& barBack() const { return *barBack_; }
  vel::ProgressBar& barFill() const { return *barFill_; }
  vel::Sprite& progressMarker() const { return *marker_; }
  // Where the bar back rests while shown.
  vel::Vec2 shownBarPosition() const { return shownAt_; }
  bool halfCelebrated() const { return halfDone_; }
  // The exit pop-up this panel opened, while it is open.
  ExitPopUp* exitPopUp() const;
  bool fullCelebrated() const { return fullDone_; }

  setting_penal();

 private:
  void build();
  void FixedUpdate();
  // Back button (after its wobble and before its sound) and back key.
  void goBack();
  void celebrateHalf();
  void celebrateFull();

  vel::Button* back_ = nullptr;
  vel::Sprite* barBack_ = nullptr;
  vel::ProgressBar* barFill_ = nullptr;
  vel::Sprite* marker_ = nullptr;
  vel::Vec2 shownAt_;
  bool halfDone_ = false;
  bool fullDone_ = false;
  bool timedSoundPlaying_ = false;
  bool backEnabled_ = true;
};
