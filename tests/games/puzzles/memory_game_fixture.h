#pragma once
// The shared scene fixture, with the memory game's own view of the board.
#include <utility>
#include <vector>

#include "app/globals.h"
#include "engine/nodes/drawable_defaults.h"
#include "engine/nodes/particle_system.h"
#include "engine/nodes/sprite.h"
#include "engine/widgets/button.h"
#include "furniture/hint.h"
#include "furniture/particle.h"
#include "furniture/settings_panel.h"
#include "games/puzzles/memory_game.h"
#include "tests/games/game_scene_fixture.h"

namespace memtest {

using scenetest::kHeight;
using scenetest::kWidth;

// Where the child sees the cards: three columns, four rows, row by row from the top left; the
// middle they gather in, and how long the opening show keeps them shut.
inline constexpr vel::Vec2 kPlace[12] = {{144, 1065}, {384, 1065}, {624, 1065}, {144, 820}, {384, 820}, {624, 820},
                                         {144, 575},  {384, 575},  {624, 575},  {144, 330}, {384, 330}, {624, 330}};
inline constexpr vel::Vec2 kMiddle{384, 683};
inline constexpr double kShowSeconds = 8;

class GameFixture : public scenetest::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    whichVelmiraLevelSelected = 17;  // as the level router leaves it
  }
  void TearDown() override {
    vel::setDefaultRenderer(nullptr);
    SceneFixture::TearDown();
  }

  static vel::Scene* scene() { return director().runningScene(); }

  // --- the scene as a player sees it ---
  // The running memory game, or null (another scene, or a fade in between).
  static MemoryGame* game() { return layer<MemoryGame>(); }
  // The running game for a test that needs it: none fails the test.
  static MemoryGame& playing() { return running<MemoryGame>(); }
  static bool isCard(const vel::Node& n) {
    auto* s = dynamic_cast<const vel::Sprite*>(&n);
    return s && s->fileName() == "MemoryGame_Card.png";
  }
  // Card sprites in draw order: backs carry nothing, faces carry their sticker.
  static std::vector<vel::Sprite*> cards(bool faces) {
    std::vector<vel::Sprite*> out;
    if (!game()) return out;
    for (const auto& child : playing().children())
      if (isCard(*child) && (child->childCount() > 0) == faces) out.push_back(static_cast<vel::Sprite*>(child.get()));
    return out;
  }
  static std::vector<vel::Sprite*> backs() { return cards(false); }
  static std::vector<vel::Sprite*> faces() { return cards(true); }
  // The back card resting on grid place k; null when none is there.
  static vel::Sprite* backAt(int k) {
    for (vel::Sprite* b : backs())
      if (b->position() == kPlace[k]) return b;
    return nullptr;
  }
  static vel::Sprite* faceAt(int k) {
    for (vel::Sprite* f : faces())
      if (f->position() == kPlace[k]) return f;
    return nullptr;
  }
  // Sticker numbers by grid place, read from the back cards' tags.
  static std::vector<int> deal() {
    std::vector<int> out;
    for (int k = 0; k < 12; ++k) out.push_back(backAt(k) ? backAt(k)->tag() : -1);
    return out;
  }
  // Grid places of the pairs, in the order of first appearance.
  static std::vector<std::pair<int, int>> pairs() {
    const std::vector<int> d = deal();
    std::vector<std::pair<int, int>> out;
    for (int a = 0; a < 12; ++a)
      for (int b = a + 1; b < 12; ++b)
        if (d[static_cast<size_t>(a)] == d[static_cast<size_t>(b)]) out.emplace_back(a, b);
    return out;
  }
  static vel::Vec2 place(int k) { return kPlace[k]; }
  // False, not a crash, when either card is missing from its place.
  static bool faceUp(int k) {
    return faceAt(k) && backAt(k) && faceAt(k)->scaleY() == 1 && backAt(k)->scaleY() == 0;
  }
  static bool faceDown(int k) {
    return faceAt(k) && backAt(k) && faceAt(k)->scaleY() == 0 && backAt(k)->scaleY() == 1;
  }
  static float progress() { return playing().panel().getProgressValue(); }
  static bool inputOn() { return vel::Director::instance().isInputEnabled(); }
  // Particle systems of the running game's celebration layer.
  static std::vector<vel::ParticleSystem*> bursts() {
    std::vector<vel::ParticleSystem*> out;
    if (!game()) return out;
    for (const auto& child : playing().particles().children())
      if (auto* p = dynamic_cast<vel::ParticleSystem*>(child.get())) out.push_back(p);
    return out;
  }
  // The show's clock starts with the next frame.
  void startGame() { vel::Director::instance().runWithScene(MemoryGame::createScene()); }
  // Through the opening show: input is back.
  void startAndPlayShow() {
    startGame();
    wait(kShowSeconds + 0.1);
  }

  // Frames run since the fixture started the director.
  static uint64_t frameNo() { return director().frameCount(); }
};

}  // namespace memtest
