#pragma once
// The scrolling list of level buttons, three to a row. A tapped button wobbles, sounds and, a
// quarter second later, goes through the level router. The list glides from its bottom to its
// top on every showing and then back to the button chosen last.
#include <memory>
#include <vector>

#include "furniture/level_layer.h"

namespace vel {
class Button;
class ScrollView;
}  // namespace vel

class LevelScreen : public LevelLayer {
 public:
  // The wait action that marks a button as wobbling on its own.
  static constexpr int kBusyTag = 256908;
  static constexpr float kInnerHeight = 2900;
  static constexpr float kInnerWidth = 660;
  // The view reaches this much further down than the list's 150-unit bottom margin, and its
  // container grows by the same below the buttons: every button stays where it is on the screen
  // at every scroll position, and the first view ends across the middle of the fifth row, so a
  // child sees that the list goes on.
  static constexpr float kListCue = 124;

  static std::unique_ptr<vel::Scene> createScene();
  bool init() override;

  // Where entry k (1-based) sits in a container of kInnerHeight whose bottom is the view's at
  // 150 units (the container itself holds it kListCue higher).
  static vel::Vec2 buttonPosition(int entry);

  vel::ScrollView& scrollView() const { return *scroll_; }
  // Entries 1 to MaxLevels; null outside.
  vel::Button* button(int entry) const;
  static bool isBusy(const vel::Button& b);

 private:
  void buildList();
  void glide();
  void onLevelTapped(vel::Button& b, int entry);
  void AnimateBtns();

  vel::ScrollView* scroll_ = nullptr;
  std::vector<vel::Button*> buttons_;  // [0] unused
  float selectedY_ = 0;
};
