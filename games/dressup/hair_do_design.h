#pragma once
// Level 2: five hair design scenes on a girl seen from behind, joined in a ring by next and
// previous buttons. The child drags a comb over one guided hair section at a time; passing its
// check points in order fills the section's arrow, and a full arrow shows that part combed.
// The level list opens HairDoDesignLevel1; the others are reached through the ring only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/translation.h"
#include "engine/math/geometry.h"
#include "furniture/level_scene.h"
#include "games/dressup/hair_do_design_plan.h"

namespace vel {
class Node;
class Sprite;
class ProgressBar;
}  // namespace vel

// The play every hair design scene shares, driven by the scene's plan.
class HairDoPlay {
 public:
  static constexpr vel::Vec2 kCombHome{373, 252};
  static constexpr vel::Vec2 kTipOffset{0, 50};
  static constexpr vel::Vec2 kNextAt{673, 252};
  static constexpr vel::Vec2 kPreviousAt{73, 252};
  static constexpr float kCompleteAt = 95;
  static constexpr const char* kSpeech = VEL_TEXT("Design Hair as per instructions");

  using SceneSwitch = std::function<void(std::unique_ptr<vel::Scene> (*)())>;

  HairDoPlay(const HairDoPlan& plan, LevelLayer& layer, setting_penal& panel, SceneSwitch switchTo);

  void build();
  void touchBegan(const std::vector<LayerTouch>& touches);
  void touchMoved(const std::vector<LayerTouch>& touches);
  void touchEnded(const std::vector<LayerTouch>& touches);

  // Offers the current task's section (nothing once finished).
  void check_task_no();
  // Evaluates the current section after a check point; always sets the progress bar.
  void check_progress();
  void show_particle(vel::Vec2 position);

 private:
  struct Section {
    vel::Sprite* guide = nullptr;
    vel::ProgressBar* arrow = nullptr;
    int passed = 0;
    float progress = 0;
  };

  void buildSections();
  void readCheckPoints();
  void completeTask();
  void finish();
  void pickUpComb(const LayerTouch& touch);
  void sendCombHome();
  void switchScene(vel::Sprite& button, std::unique_ptr<vel::Scene> (*make)());
  void showPictures(const PictureList& list, bool shown);
  float progressValue() const;

  const HairDoPlan& plan_;
  LevelLayer& layer_;
  setting_penal& panel_;
  SceneSwitch switchTo_;

  std::vector<Section> sections_;  // 1-based: element 0 holds nothing
  std::vector<vel::Sprite*> pictures_;  // 1-based
  vel::Sprite* comb_ = nullptr;
  vel::Sprite* tip_ = nullptr;
  vel::Sprite* next_ = nullptr;
  vel::Sprite* previous_ = nullptr;

  int task_ = 1;
  int section_ = 1;
  bool busy_ = false;
  bool finished_ = false;
  bool held_ = false;
  int combFinger_ = -1;
  bool switching_ = false;
  std::string speech_;
};

// One hair design scene: its descriptor and its plan; the play does the rest.
template <class Game>
class HairDoScene : public LevelScene<Game> {
 protected:
  bool build() override {
    play_ = std::make_unique<HairDoPlay>(Game::plan(), *this, this->panel(), [](std::unique_ptr<vel::Scene> (*make)()) {
      LevelLayer::replaceRunningScene(make, 0.5f, vel::Color3B::black());
    });
    play_->build();
    return true;
  }
  void onTouchBegan(const std::vector<LayerTouch>& touches) override { play_->touchBegan(touches); }
  void onTouchMoved(const std::vector<LayerTouch>& touches) override { play_->touchMoved(touches); }
  void onTouchEnded(const std::vector<LayerTouch>& touches) override { play_->touchEnded(touches); }

 private:
  std::unique_ptr<HairDoPlay> play_;
};

// The level list opens this one: eleven sections, 17 tasks.
class HairDoDesignLevel1 : public HairDoScene<HairDoDesignLevel1> {
 public:
  static constexpr LevelInfo kLevel{2, "HairDoDesignLevel1", "HairDesign1"};
  static const HairDoPlan& plan();
};

// Three cycles down the back of the head, then one last section: 19 tasks.
class HairDoDesignLevel2 : public HairDoScene<HairDoDesignLevel2> {
 public:
  static constexpr LevelInfo kLevel{2, "HairDoDesignLevel2", "HairDesign2"};
  static const HairDoPlan& plan();
};

// Twelve sections, two of them combed three times: 16 tasks.
class HairDoDesignLevel3 : public HairDoScene<HairDoDesignLevel3> {
 public:
  static constexpr LevelInfo kLevel{2, "HairDoDesignLevel3", "HairDesign3"};
  static const HairDoPlan& plan();
};

// Three sections combed three times, two single ones after each: 15 tasks.
class HairDoDesignLevel4 : public HairDoScene<HairDoDesignLevel4> {
 public:
  static constexpr LevelInfo kLevel{2, "HairDoDesignLevel4", "HairDesign4"};
  static const HairDoPlan& plan();
};

// Six sections combed a second time right after their first pass: 27 tasks.
class HairDoDesignLevel5 : public HairDoScene<HairDoDesignLevel5> {
 public:
  static constexpr LevelInfo kLevel{2, "HairDoDesignLevel5", "HairDesign5"};
  static const HairDoPlan& plan();
};
