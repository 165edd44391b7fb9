#pragma once
// Level 6: a puppy in a garden. The home page's thought bubble shows what the puppy needs (a
// bath, sleep, play or food); tapping it opens that page, and finishing the page comes back
// home with a new need. It never ends and reports nothing to the host.
//
// Every page is a fresh scene: a page change stores the page in petcare_page_no and fades to a
// new PetCare, which builds every node of every page and then arranges the ones of its page
// (check_popup). The pages live in PetCareHome/Sleep/Play/Food/Bath.cpp.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/translation.h"
#include "furniture/level_scene.h"
#include "toolkit/one_based.h"

namespace vel {
class Sprite;
class SkeletonNode;
class ParticleSystem;
}  // namespace vel

class PetCare : public LevelScene<PetCare> {
 public:
  static constexpr LevelInfo kLevel{6, "PetCare", "PetCare"};

  enum Page { kHome = 0, kBath = 1, kSleep = 2, kPlay = 3, kFood = 4 };
  // Page names of the recorded picture lists ("PetCare/bath"); home is the scene's own list.
  static constexpr std::array<const char*, 5> kPageNames{{"", "bath", "sleep", "play", "food"}};
  // Items per page; the seventh thumbnail is built but never used.
  static constexpr int kItems = 6;
  static constexpr int kThumbnails = 7;
  static constexpr int kDirtPatches = 4;
  static constexpr int kWashPatches = 16;

  static constexpr vel::Vec2 kPuppyHome{403, 450};
  static constexpr vel::Vec2 kBubbleHome{648, 840};
  static constexpr vel::Vec2 kBubbleOnItemPage{612, 979};
  static constexpr vel::Vec2 kNeedIconInBubble{120, 100};
  static constexpr vel::Vec2 kSleepingPuppyAt{358, 701};
  static constexpr vel::Vec2 kSleepParticleAt{334, 648};
  // Sheep path, in the sleep cloud's space.
  static constexpr vel::Vec2 kSheepStart{184, 205};
  static constexpr vel::Vec2 kSheepHop1{325, 318};
  static constexpr vel::Vec2 kSheepHop2{474, 216};
  static constexpr vel::Vec2 kMouthArrow{374, 806};
  static constexpr vel::Rect kMouth{371, 809, 2, 2};

  // Thumbnail home positions, items 1-6 (index 0 is item 1).
  static constexpr std::array<vel::Vec2, kItems> kSleepThumbs{
      {{217, 314}, {395, 314}, {575, 314}, {212, 216}, {395, 217}, {575, 214}}};
  static constexpr std::array<vel::Vec2, kItems> kPlayThumbs{
      {{209, 308}, {350, 302}, {612, 306}, {283, 211}, {481, 305}, {485, 210}}};
  static constexpr std::array<vel::Vec2, kItems> kFoodThumbs{
      {{198, 217}, {386, 313}, {583, 208}, {200, 320}, {391, 211}, {577, 306}}};

  // Bath set.
  static constexpr vel::Vec2 kTubAt{380, 472};
  static constexpr vel::Vec2 kPuppyInTub{374, 527};
  static constexpr vel::Vec2 kToolHome{361, 298};
  static constexpr vel::Vec2 kTowelHome{361, 275};
  static constexpr vel::Vec2 kSensorOffset{-30, 70};
  static constexpr std::array<vel::Vec2, kDirtPatches> kDirtPoints{{{397, 966}, {252, 802}, {458, 601}, {283, 577}}};
  // Foam patch and water drop k share point k; patches 4i-3..4i belong to dirt patch i.
  static constexpr std::array<vel::Vec2, kWashPatches> kWashPoints{
      {{462, 989}, {396, 965}, {374, 943}, {317, 989}, {202, 1008}, {282, 845}, {251, 798}, {445, 808},
       {517, 728}, {367, 679}, {274, 722}, {551, 593}, {457, 600}, {284, 577}, {413, 586}, {216, 584}}};
  enum Tool { kSoap = 0, kSponge = 1, kShower = 2, kTowel = 3, kBathDone = 4 };

  // Spoken instructions: by need (1-4), by bath stage (0-3, then 4 at the end), by item page.
  static constexpr std::array<const char*, 5> kNeedTexts{
      {"", VEL_TEXT("Give Puppy A nice bath"), VEL_TEXT("The Puppy is tired"), VEL_TEXT("The Puppy wants to play"), VEL_TEXT("The Puppy is hungry")}};
  static constexpr std::array<const char*, 5> kBathTexts{
      {VEL_TEXT("Apply soap on the dirt"), VEL_TEXT("Use the sponge to scrub the puppy"), VEL_TEXT("Give the puppy a nice shower"),
       VEL_TEXT("Wipe the puppy using the towel"), VEL_TEXT("The puppy is nice and clean")}};
  static constexpr std::array<const char*, 5> kPageTexts{
      {"", "", VEL_TEXT("Select a comfy bed for the puppy"), VEL_TEXT("Select the toy that puppy wants to play with"), VEL_TEXT("Feed the puppy")}};

  // Arranges the nodes for petcare_page_no; ends with callHint.
  void check_popup();
  void callHint();
  void callArrowHint();
  // Toy 0-5.
  void play_effect(int toy);
  void playShowSound(const std::string& file, bool loop);
  void endShow();
  void sleep_effect();
  void sheep_animation();
  // Soap drop on dirt patch 1-4.
  void tool_dropper_action(int patch);
  void update(float dt) override;

 protected:
  bool build() override;

  void onTouchBegan(const std::vector<LayerTouch>& touches) override;
  void onTouchMoved(const std::vector<LayerTouch>& touches) override;
  void onTouchEnded(const std::vector<LayerTouch>& touches) override;

 private:
  friend struct PetCareProbe;

  // The item the page asks for (1-6); 0 on the home and bath pages.
  int wantedItem() const;
  // Item 1-7.
  vel::Sprite& thumbnail(int k) const { return *thumbs_[k]; }
  // Tool 0-3.
  vel::Sprite& tool(int t) const { return *tools_[t]; }
  vel::Sprite& dirt(int i) const { return *dirt_[i]; }
  // Arrow hint 1-4 (the bath's dirt patches; the food page uses the first).
  Hint& arrowHint(int i) const { return *arrows_[i]; }

  // Runs fn once, `seconds` from now, as an action on the scene.
  void after(float seconds, std::function<void()> fn);
  void goToPage(int page);
  void buildBathSet();
  void buildSleepSet();
  void showItemPage(int page);
  void hideItemPanel();
  void celebrate(float delay = 0.5f, bool withAppreciation = true);

  void setUpHome();
  void tapHome(vel::Vec2 point);
  void tapSleep(vel::Vec2 point);
  void bedChosen(int k);
  void tapPlay(vel::Vec2 point);
  void toyFinished(int k);
  // Each finger holds the foods it picked; a food not eaten goes home when its finger lifts.
  void pickFood(const LayerTouch& touch);
  void dragFood(const LayerTouch& touch);
  void dropFood(int finger);
  void foodEaten(int k);

  void setUpBath();
  // One finger at a time holds the tool, and only a tool that is shown and in place.
  void pickTool(const LayerTouch& touch);
  void dragTool(vel::Vec2 point);
  void dragSoap();
  void dragSponge();
  void dragShower();
  void dragTowel();
  void dropEnded(int patch);
  void beginStage(int stage);
  void releaseTool();
  vel::Vec2 toolHome(int t) const { return t == kTowel ? kTowelHome : kToolHome; }

  int need_ = 0;
  int wantedBed_ = 0, wantedFood_ = 0, wantedToy_ = 0;
  bool bedChosen_ = false;
  bool toyPlaying_ = false;
  // A toy's show (its sounds and pictures) still runs, past the 3.5 s turn.
  bool showRunning_ = false;
  std::vector<int> showSounds_;
  // The finger holding each food (1-based), or kNoFinger.
  static constexpr int kNoFinger = -1;
  OneBased<int, kItems> foodFinger_{};
  int toolFinger_ = kNoFinger;
  int playTurns_ = 0, foodTurns_ = 0;
  bool holding_ = false;

  int toolIndex_ = kSoap;
  bool busy_ = false;
  bool stageDone_ = false;
  int soapCounter_ = 0, spongeCounter_ = 0;
  int showerCounter_ = 0, towelCounter_ = 0;
  OneBased<int, kDirtPatches> dirtOpacity_{};
  OneBased<int, kWashPatches> patchOpacity_{};

  vel::Sprite* cloud1_ = nullptr;
  vel::Sprite* cloud2_ = nullptr;
  vel::SkeletonNode* puppy_ = nullptr;
  vel::Sprite* bubble_ = nullptr;
  vel::Sprite* needIcon_ = nullptr;
  vel::Sprite* panel_ = nullptr;
  OneBased<vel::Sprite*, kThumbnails> thumbs_{};

  vel::Sprite* table_ = nullptr;
  vel::Sprite* tubBack_ = nullptr;
  vel::Sprite* waterBack_ = nullptr;
  vel::Sprite* waterTube_ = nullptr;
  vel::Sprite* tubFront_ = nullptr;
  std::array<vel::Sprite*, 4> tools_{};  // by tool index 0-3
  vel::Sprite* soapSensor_ = nullptr;
  OneBased<vel::Sprite*, kDirtPatches> dirt_{};
  OneBased<vel::Sprite*, kDirtPatches> spreads_{};
  OneBased<vel::Sprite*, kDirtPatches> markers_{};
  OneBased<vel::Sprite*, kWashPatches> foam_{};
  OneBased<vel::Sprite*, kWashPatches> drops_{};
  vel::ParticleSystem* spray_ = nullptr;

  vel::Sprite* sleeper_ = nullptr;
  vel::Sprite* bed_ = nullptr;
  vel::Sprite* sleepCloud_ = nullptr;
  OneBased<vel::Sprite*, 3> sheep_{};
  OneBased<Hint*, kDirtPatches> arrows_{};
};
