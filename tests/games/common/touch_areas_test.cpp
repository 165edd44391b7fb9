// Where a drop or a touch counts is where a child sees the thing: every drop area, touch partner
// and invisible touch box against the opaque part of the picture drawn there.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/globals.h"
#include "engine/nodes/sprite.h"
#include "engine/placeholder/placeholder_images.h"
#include "tests/games/game_scene_fixture.h"

namespace {

using vel::Rect;
using vel::Vec2;

enum class Fit {
  Opening,    // the area is the drawn thing's opening: the two boxes all but coincide
  OnPicture,  // the area is a small target drawn on the picture: its middle is opaque there
};

struct Area {
  int level;
  const char* what;
  Rect area;  // in design units
  const char* picture;  // the named sprite drawn there
  Fit fit;
};

const Area kAreas[] = {
    {4, "trash drop area, the dustbin's opening", {635 - 105, 445 - 105, 210, 210}, "dustbin front", Fit::Opening},
    {4, "basket drop area", {431 - 60, 641 - 60, 120, 120}, "empty basket", Fit::Opening},
    {5, "shop basket", {220, 150, 350, 300}, "basket", Fit::Opening},
    {19, "shape slot 1", {215, 1000, 10, 10}, "hole1", Fit::OnPicture},
    {19, "shape slot 2", {565, 1000, 10, 10}, "hole2", Fit::OnPicture},
    {19, "shape slot 3", {215, 630, 10, 10}, "hole3", Fit::OnPicture},
    {19, "shape slot 4", {565, 630, 10, 10}, "hole4", Fit::OnPicture},
};

float areaOf(const Rect& r) { return std::max(0.f, r.size.width) * std::max(0.f, r.size.height); }

Rect overlap(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
  return {x0, y0, std::min(a.maxX(), b.maxX()) - x0, std::min(a.maxY(), b.maxY()) - y0};
}

class TouchAreas : public scenetest::SceneFixture {
 protected:
  void open(int level) {
    whichVelmiraLevelSelected = level;
    for (const LevelRow& row : gameLevels())
      if (row.level == level) director().runWithScene(row.create());
    wait(1);  // past the opening slides
  }
  static const vel::Sprite* sprite(const char* name) {
    return scenetest::findAs<vel::Sprite>(director().runningScene(), name);
  }
};

// Where the sprite's opaque pixels lie, in its parent's space (unrotated sprites).
Rect drawnBox(const vel::Sprite& s) {
  const auto img = vel::PlaceholderImages::instance().image(s.fileName());
  int x0 = img->width, y0 = img->height, x1 = -1, y1 = -1;
  for (int y = 0; y < img->height; ++y)
    for (int x = 0; x < img->width; ++x)
      if (img->at(x, y)[3] >= 128) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  const Rect box = s.boundingBox();
  const float sx = box.size.width / img->width, sy = box.size.height / img->height;
  return {box.minX() + x0 * sx, box.maxY() - (y1 + 1) * sy, (x1 - x0 + 1) * sx, (y1 - y0 + 1) * sy};
}

bool opaqueAt(const vel::Sprite& s, Vec2 p) {
  const auto img = vel::PlaceholderImages::instance().image(s.fileName());
  const Rect box = s.boundingBox();
  if (!box.containsPoint(p)) return false;
  const int x = std::clamp(static_cast<int>((p.x - box.minX()) / box.size.width * img->width), 0, img->width - 1);
  const int y = std::clamp(static_cast<int>((box.maxY() - p.y) / box.size.height * img->height), 0, img->height - 1);
  return img->at(x, y)[3] >= 128;
}

TEST_F(TouchAreas, EveryDropAreaAndTouchBoxLiesOnThePictureDrawnThere) {
  for (const Area& a : kAreas) {
    SCOPED_TRACE(std::string(a.what) + " in level " + std::to_string(a.level));
    open(a.level);
    const vel::Sprite* s = sprite(a.picture);
    ASSERT_NE(s, nullptr) << a.picture;
    ASSERT_GT(s->scaleX(), 0) << a.picture << " is not shown";
    if (a.fit == Fit::Opening) {
      // A drop on the drawn thing counts (nearly all of it lies in the area) and the area is
      // what is drawn (most of its height, the way things are thrown in, and of its width).
      const Rect drawn = drawnBox(*s), shared = overlap(drawn, a.area);
      const std::string at = "drawn at " + std::to_string(drawn.minX()) + ", " + std::to_string(drawn.minY()) +
                             " size " + std::to_string(drawn.size.width) + " x " + std::to_string(drawn.size.height);
      EXPECT_GE(areaOf(shared) / areaOf(drawn), 0.9f) << at;
      EXPECT_GE(shared.size.height / a.area.size.height, 0.8f) << at;
      EXPECT_GE(shared.size.width / a.area.size.width, 0.6f) << at;
    } else {
      EXPECT_TRUE(opaqueAt(*s, a.area.center())) << a.picture;
    }
  }
}

}  // namespace
