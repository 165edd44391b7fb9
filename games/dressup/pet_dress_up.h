#pragma once
// Level 7: an animated dog on a sky with drifting clouds. Four buttons below it put the next of
// 15 glasses, dresses, head accessories and ties on the dog, cycling; a save button hands the
// picture to the gallery. Free play: it never ends.
#include <array>

#include "engine/math/geometry.h"
#include "furniture/level_scene.h"
#include "games/common/picture_saver.h"
#include "toolkit/one_based.h"

namespace vel {
class Sprite;
class SkeletonNode;
}  // namespace vel

class PetDressUp : public LevelScene<PetDressUp> {
 public:
  static constexpr LevelInfo kLevel{7, "PetDressUp", "Petdressup"};

  // The four kinds of outfit, in button order.
  enum Kind { Glasses = 0, Dress = 1, HeadAccessory = 2, Tie = 3 };
  static constexpr int kKinds = 4;
  static constexpr int kDesigns = 15;
  // The one dress without hand pieces.
  static constexpr int kDressWithoutHands = 9;
  static constexpr int kIdleAnimations = 4;
  static constexpr int kBarks = 4;

  static constexpr const char* kSkeletonFile = "Pet Dress Up.json";
  static constexpr const char* kAtlasFile = "Pet Dress Up.atlas";
  static constexpr vel::Vec2 kDogPosition{383, 456};

  static constexpr float kIdealEffectEvery = 2, kIdealEffectFrom = 3;
  static constexpr float kBarkEvery = 5, kBarkFrom = 2;

  // Puts the next design of `kind` on the dog and starts a random idle.
  void change_outfit(int kind);
  // One button, drawn at random, pulses.
  void ideal_effect();
  // A random bark.
  void random_sound();
  void requestPermission();
  void capturePhotoToSave();

 protected:
  bool build() override;
  void update(float dt) override;
  void onTouchBegan(const std::vector<LayerTouch>& touches) override;

 private:
  void buildButtons();
  void showDesign(int kind, int n, bool shown);

  std::array<int, kKinds> current_{};  // 0: nothing worn yet
  vel::SkeletonNode* dog_ = nullptr;
  vel::Sprite* save_ = nullptr;
  vel::Sprite* buttonPanel_ = nullptr;
  OneBased<vel::Sprite*, kKinds> buttons_{};
  vel::Sprite* cloud1_ = nullptr;
  vel::Sprite* cloud2_ = nullptr;
  PictureSaver saver_;
};
