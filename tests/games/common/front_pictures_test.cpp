// Every scene in the tallest and the widest portrait window: a screen-sized picture whose part
// runs to one of its edges (a tree in front, a floor, a wall) runs on to the window's edge there,
// so nothing behind it shows in the margins the backgrounds already cover.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/screen_fit.h"
#include "engine/nodes/sprite.h"
#include "engine/placeholder/placeholder_images.h"
#include "engine/render/texture_cache.h"
#include "menus/level_screen.h"
#include "menus/loading_screen.h"
#include "menus/main_screen.h"
#include "tests/games/game_scene_fixture.h"

namespace {

struct Window {
  const char* name;
  float width, height;
};
// 3:4 shows 1024.5 units across; 9:21 shows 1792 units down.
constexpr Window kWindows[] = {{"3:4", 1200, 1600}, {"9:21", 900, 2100}};

struct Scene {
  int level;
  std::string name;
  std::function<std::unique_ptr<vel::Scene>()> create;
};

std::vector<Scene> everyScene() {
  std::vector<Scene> out = {{-1, "LoadingScreen", [] { return LoadingScreen::createScene(); }},
                            {-1, "MainScreen", [] { return MainScreen::createScene(); }},
                            {0, "LevelScreen", [] { return LevelScreen::createScene(); }}};
  for (const LevelRow& row : gameLevels()) out.push_back({row.level, row.name, row.create});
  return out;
}

// Which edges of the picture a part runs along: a run of at least a tenth of the edge opaque.
struct Edges {
  bool left = false, right = false, bottom = false, top = false;
};
Edges opaqueEdges(const vel::Image& img) {
  auto run = [](int n, auto alphaAt) {
    int best = 0, cur = 0;
    for (int k = 0; k < n; ++k) {
      cur = alphaAt(k) >= 128 ? cur + 1 : 0;
      best = std::max(best, cur);
    }
    return best * 10 >= n;
  };
  Edges e;
  e.top = run(img.width, [&](int x) { return img.at(x, 0)[3]; });  // rows are stored top first
  e.bottom = run(img.width, [&](int x) { return img.at(x, img.height - 1)[3]; });
  e.left = run(img.height, [&](int y) { return img.at(0, y)[3]; });
  e.right = run(img.height, [&](int y) { return img.at(img.width - 1, y)[3]; });
  return e;
}

bool shown(const vel::Node& n) {
  for (const vel::Node* p = &n; p; p = p->parent())
    if (!p->isVisible() || p->opacity() == 0 || p->scaleX() == 0 || p->scaleY() == 0) return false;
  return true;
}

struct Placed {
  std::string where;
  Edges edges;
  float left, right, bottom, top;
};

class FrontPictures : public scenetest::SceneFixture {
 protected:
  static void collect(const vel::Node& node, std::vector<Placed>& out) {
    if (const auto* s = dynamic_cast<const vel::Sprite*>(&node); s && shown(*s) && !s->fileName().empty()) {
      const vel::Size size = s->contentSize();
      if (size.width >= 768 && size.height >= 1366) {
        const vel::Affine m = s->nodeToWorldTransform();
        const vel::Vec2 lo = m.apply({0, 0}), hi = m.apply({size.width, size.height});
        out.push_back({s->fileName(), opaqueEdges(*vel::PlaceholderImages::instance().image(s->fileName())),
                       std::min(lo.x, hi.x), std::max(lo.x, hi.x), std::min(lo.y, hi.y), std::max(lo.y, hi.y)});
      }
    }
    for (const auto& child : node.children()) collect(*child, out);
  }
  // An edge inside the window is fine where the same picture goes on across it (two copies of a
  // background scrolling side by side).
  static bool continued(const std::vector<Placed>& all, const Placed& p, float x) {
    for (const Placed& q : all)
      if (&q != &p && q.where == p.where && q.left < x - 1 && q.right > x + 1 && q.bottom <= p.bottom + 1 && q.top >= p.top - 1) return true;
    return false;
  }
  // An opaque edge that lies inside the window is a cut a child sees.
  static void check(const std::vector<Placed>& all, const Window& w, const std::string& scene) {
    const auto inside = [](float v, float size) { return v > 0.5f && v < size - 0.5f; };
    for (const Placed& p : all) {
      const std::string where = p.where + " in " + scene + " at " + w.name;
      EXPECT_FALSE(p.edges.left && inside(p.left, w.width) && !continued(all, p, p.left)) << where << ": left edge at " << p.left;
      EXPECT_FALSE(p.edges.right && inside(p.right, w.width) && !continued(all, p, p.right))
          << where << ": right edge at " << p.right;
      EXPECT_FALSE(p.edges.bottom && inside(p.bottom, w.height)) << where << ": bottom edge at " << p.bottom;
      EXPECT_FALSE(p.edges.top && inside(p.top, w.height)) << where << ": top edge at " << p.top;
    }
  }
};

TEST_F(FrontPictures, RunOnToTheWindowsEdgeInTheTallestAndWidestWindows) {
  size_t checked = 0;
  for (const Window& w : kWindows) {
    for (const Scene& scene : everyScene()) {
      vel::Director::resetInstance();
      // What a scene change frees in the game, so 62 scenes in a row stay inside the picture budget.
      vel::TextureCache::instance().removeUnusedTextures();
      vel::PlaceholderImages::instance().clearCache();
      vel::Director& d = director();
      d.setWindowSize({w.width, w.height});
      d.setDesignResolution({w.width, w.height});
      vel::installDrawableDefaults();
      resetGlobals();
      applyScreenFit(w.width, w.height);
      whichVelmiraLevelSelected = scene.level;
      d.runWithScene(scene.create());
      frames(45);  // past the opening slides and fades
      ASSERT_NE(d.runningScene(), nullptr) << scene.name;
      std::vector<Placed> all;
      collect(*d.runningScene(), all);
      check(all, w, scene.name);
      checked += all.size();
    }
  }
  EXPECT_GT(checked, 60u);  // backgrounds and front layers of every scene, twice
}

}  // namespace
