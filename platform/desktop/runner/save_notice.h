#pragma once
// A short notice the runner draws above the game, such as "Saved to Pictures/Velmira" when the
// desktop host has put a picture in the gallery: a phone shows its own toast, a desktop nothing.
#include <memory>
#include <string>

#include "engine/math/geometry.h"

namespace vel {
class Node;
class Renderer;
}  // namespace vel

namespace vel::runner {

class SaveNotice {
 public:
  static constexpr float kSeconds = 2.f;

  SaveNotice();
  ~SaveNotice();
  SaveNotice(const SaveNotice&) = delete;
  SaveNotice& operator=(const SaveNotice&) = delete;

  // Shown from now for kSeconds of game time; a new notice replaces the one shown.
  void show(const std::string& text);
  void advance(float seconds);
  bool visible() const { return remaining_ > 0; }
  const std::string& text() const { return text_; }

  // Into the frame being drawn (between the renderer's beginFrame and endFrame), in a view of
  // `window` units: a dark rounded bar with the text, centred near the top.
  void draw(Renderer& renderer, Size window);

 private:
  std::string text_;
  float remaining_ = 0;
  std::unique_ptr<Node> root_;
  Size builtFor_;
};

}  // namespace vel::runner
