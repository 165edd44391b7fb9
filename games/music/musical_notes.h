#pragma once
// Level 12: a small composer. Six sound pads sit at the bottom; three mode buttons switch them
// between musical notes, animal voices and vehicle sounds. Each pad tap plays its sound and
// writes it into the next of 21 slots on the staff; play loops the recording, reset clears it
// and the small cancel button deletes the last slot. A hand guides the first steps.
#include <string>

#include "furniture/level_scene.h"
#include "toolkit/one_based.h"

namespace vel {
class Sprite;
}

class MusicalNotes : public LevelScene<MusicalNotes> {
 public:
  static constexpr LevelInfo kLevel{12, "MusicalNotes", "MusicalNotes"};

  enum Mode { kNoMode = 0, kNotes = 1, kAnimals = 2, kVehicles = 3 };

  static constexpr int kPads = 6;
  static constexpr int kSlots = 21;
  static constexpr int kSlotsPerRow = 7;
  static constexpr int kPlayingTag = 100;
  static constexpr float kPlaybackStep = 0.75f;
  static constexpr vel::Vec2 kPlayButton{256.5f, 355};

  static vel::Vec2 padPosition(Mode mode, int pad);
  static vel::Vec2 slotPosition(int slot);

 protected:
  bool build() override;
  void onTouchBegan(const std::vector<LayerTouch>& touches) override;
  void update(float dt) override;

 private:
  struct ModeButton {
    vel::Sprite* button = nullptr;
    vel::Sprite* label = nullptr;
  };
  struct Slot {
    vel::Sprite* image = nullptr;
    vel::Sprite* outline = nullptr;
    std::string sound;
  };

  void changeType(Mode type);
  void HintFunc();
  void selectMode(Mode mode);
  void togglePlay();
  void resetSlots();
  void cancelLast();
  void record(int pad);
  void PlaySound();
  void emptySlot(Slot& slot);
  bool tapAt(vel::Vec2 point);

  OneBased<ModeButton, 3> modes_{};  // indexed by Mode
  OneBased<vel::Sprite*, kPads> pads_{};
  OneBased<Slot, kSlots> slots_{};
  vel::Sprite* play_ = nullptr;
  vel::Sprite* reset_ = nullptr;
  vel::Sprite* cancel_ = nullptr;
  int recorded_ = 0;
  int playback_ = 0;
  int hintCounter_ = 0;
  // No mode until the opening selects the notes, so that selection lays the pads out.
  Mode mode_ = kNoMode;
};
