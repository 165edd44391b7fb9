#pragma once
// A small scene of engine pieces (pictures, text, a button, particles, paint, clipping) shown
// as the first scene until the menus register theirs. It behaves like a game scene: it fits
// itself to the window, reports its screen name, answers taps and the back key.
#include <memory>

namespace vel {
class Scene;
}

namespace vel::runner {

inline constexpr const char* kDemoSceneName = "DemoScene";

// Tiles 1-3 at design (192, 900), (384, 900), (576, 900) play "button_tap_1.mp3" and log
// "Demo tile N"; the button at (384, 300) fades to the next page; the back key ends the game.
std::unique_ptr<Scene> createDemoScene(int page = 1);

}  // namespace vel::runner
