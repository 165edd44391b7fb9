// Where a drop or a touch counts is where a child sees the thing: every drop area, touch partner
// and invisible touch box against the opaque part of the picture drawn there.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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
  Cell,       // the area is a cell of a drawn grid: a tap anywhere well inside it lands in one cell
  Partner,    // the area stands for a part of the picture: most of the area is drawn
};

struct Area {
  int level;
  const char* what;
  Rect area;            // in design units; relative to the picture's position when `relative`
  const char* picture;  // the sprite drawn there, by name or else by picture file
  Fit fit;
  bool relative = false;
  Vec2 press{}, holdAt{};  // a finger that takes the thing at `press` and holds it at `holdAt`
};

// A tic-tac-toe cell's touch area: twice the 110-unit mark round the cell's position.
constexpr Rect cell(float x, float y) { return {x - 110, y - 110, 220, 220}; }
// A candy's touch partner: 160 units square, 300 above the candy.
constexpr Rect kCandyPartner{-80, 300 - 80, 160, 160};
// The comb's tip round the finger: 36 x 50 scaled 2.5 by 5, turned 25 degrees, 50 above it.
constexpr float kSin25 = 0.42262f, kCos25 = 0.90631f;
constexpr float kTipW = 90 * kCos25 + 250 * kSin25, kTipH = 90 * kSin25 + 250 * kCos25;
constexpr Rect kCombTip{-kTipW / 2, 50 - kTipH / 2, kTipW, kTipH};

const Area kAreas[] = {
    {4, "trash drop area, the dustbin's opening", {635 - 105, 445 - 105, 210, 210}, "dustbin front", Fit::Opening},
    {4, "basket drop area", {431 - 60, 641 - 60, 120, 120}, "empty basket", Fit::Opening},
    {5, "shop basket", {220, 150, 350, 300}, "basket", Fit::Opening},
    {8, "diary sticker area, the cover", {170, 680, 430, 500}, "coverColour", Fit::Opening},
    {9, "phone case sticker area, the case", {125, 480, 330, 700}, "caseColour", Fit::Opening},
    {19, "shape slot 1", {215, 1000, 10, 10}, "hole1", Fit::OnPicture},
    {19, "shape slot 2", {565, 1000, 10, 10}, "hole2", Fit::OnPicture},
    {19, "shape slot 3", {215, 630, 10, 10}, "hole3", Fit::OnPicture},
    {19, "shape slot 4", {565, 630, 10, 10}, "hole4", Fit::OnPicture},
    {2, "comb tip of the held comb", kCombTip, "comb", Fit::Opening, true, {373, 252}, {400, 700}},
    {21, "candy A0's touch partner", kCandyPartner, "candyA0", Fit::Partner, true},
    {21, "candy B2's touch partner", kCandyPartner, "candyB2", Fit::Partner, true},
    {21, "candy C4's touch partner", kCandyPartner, "candyC4", Fit::Partner, true},
    {28, "cell 0", cell(118, 826), "TTC_play-area-page.png", Fit::Cell},
    {28, "cell 1", cell(349, 824), "TTC_play-area-page.png", Fit::Cell},
    {28, "cell 2", cell(618, 830), "TTC_play-area-page.png", Fit::Cell},
    {28, "cell 3", cell(106, 581), "TTC_play-area-page.png", Fit::Cell},
    {28, "cell 4", cell(359, 588), "TTC_play-area-page.png", Fit::Cell},
    {28, "cell 5", cell(615, 590), "TTC_play-area-page.png", Fit::Cell},
    {28, "cell 6", cell(123, 336), "TTC_play-area-page.png", Fit::Cell},
    {28, "cell 7", cell(363, 338), "TTC_play-area-page.png", Fit::Cell},
    {28, "cell 8", cell(627, 342), "TTC_play-area-page.png", Fit::Cell},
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
    if (auto* s = scenetest::findAs<vel::Sprite>(director().runningScene(), name)) return s;
    return byPicture(*director().runningScene(), name);
  }
  static const vel::Sprite* byPicture(const vel::Node& root, const std::string& file) {
    for (const auto& child : root.children()) {
      if (auto* s = dynamic_cast<const vel::Sprite*>(child.get()); s && s->fileName() == file) return s;
      if (const vel::Sprite* found = byPicture(*child, file)) return found;
    }
    return nullptr;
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

// The picture's pixel under a point of its parent's space (unrotated sprites); clear outside it.
vel::Color4B pixelAt(const vel::Sprite& s, Vec2 p) {
  const auto img = vel::PlaceholderImages::instance().image(s.fileName());
  const Rect box = s.boundingBox();
  if (!box.containsPoint(p)) return {0, 0, 0, 0};
  const int x = std::clamp(static_cast<int>((p.x - box.minX()) / box.size.width * img->width), 0, img->width - 1);
  const int y = std::clamp(static_cast<int>((box.maxY() - p.y) / box.size.height * img->height), 0, img->height - 1);
  const auto* px = img->at(x, y);
  return {px[0], px[1], px[2], px[3]};
}
bool opaqueAt(const vel::Sprite& s, Vec2 p) { return pixelAt(s, p).a >= 128; }
// A grid's cells are light and its lines dark.
bool onLine(const vel::Sprite& s, Vec2 p) {
  const vel::Color4B c = pixelAt(s, p);
  return c.a < 128 || c.r + c.g + c.b < 3 * 128;
}

TEST_F(TouchAreas, EveryDropAreaAndTouchBoxLiesOnThePictureDrawnThere) {
  for (const Area& a : kAreas) {
    SCOPED_TRACE(std::string(a.what) + " in level " + std::to_string(a.level));
    open(a.level);
    if (a.press != Vec2{}) {
      down(a.press);
      frames(1);
      move(a.holdAt);
      frames(1);
    }
    const vel::Sprite* s = sprite(a.picture);
    ASSERT_NE(s, nullptr) << a.picture;
    ASSERT_GT(s->scaleX(), 0) << a.picture << " is not shown";
    const Rect area = a.relative ? Rect{s->position() + a.area.origin, a.area.size} : a.area;
    if (a.fit == Fit::Opening) {
      // A drop on the drawn thing counts (nearly all of it lies in the area) and the area is
      // what is drawn (most of its height, the way things are thrown in, and of its width).
      const Rect drawn = drawnBox(*s), shared = overlap(drawn, area);
      const std::string at = "drawn at " + std::to_string(drawn.minX()) + ", " + std::to_string(drawn.minY()) +
                             " size " + std::to_string(drawn.size.width) + " x " + std::to_string(drawn.size.height);
      EXPECT_GE(areaOf(shared) / areaOf(drawn), 0.9f) << at;
      EXPECT_GE(shared.size.height / area.size.height, 0.8f) << at;
      EXPECT_GE(shared.size.width / area.size.width, 0.6f) << at;
    } else if (a.fit == Fit::OnPicture) {
      EXPECT_TRUE(opaqueAt(*s, area.center())) << a.picture;
    } else if (a.fit == Fit::Cell) {
      // From the area's middle to 25 units inside each of its edges no line is crossed: a tap
      // there marks the cell drawn round it, never a neighbour.
      const Vec2 mid = area.center();
      ASSERT_FALSE(onLine(*s, mid));
      const float inset = 25;
      const Vec2 ends[] = {{area.minX() + inset, mid.y}, {area.maxX() - inset, mid.y},
                           {mid.x, area.minY() + inset}, {mid.x, area.maxY() - inset}};
      for (Vec2 end : ends) {
        bool crossed = false;
        for (int k = 0; k <= 100 && !crossed; ++k) crossed = onLine(*s, mid + (end - mid) * (k / 100.f));
        EXPECT_FALSE(crossed) << "towards " << end.x << ", " << end.y;
      }
    } else {
      // At least two thirds of the partner's box is drawn (the round head, 150 across, fills 0.69).
      int drawn = 0, all = 0;
      for (float y = area.minY() + 2; y < area.maxY(); y += 4)
        for (float x = area.minX() + 2; x < area.maxX(); x += 4) ++all, drawn += opaqueAt(*s, {x, y});
      EXPECT_GE(drawn * 3, all * 2) << drawn << " of " << all;
    }
    if (a.press != Vec2{}) up(a.holdAt);
  }
}

}  // namespace

// The opaque box of a picture, in its own pixels (x, y from the top left).
struct PixelBox {
  int x0, y0, x1, y1;
  bool operator==(const PixelBox&) const = default;
};
PixelBox opaqueBox(const std::string& name) {
  const auto img = vel::PlaceholderImages::instance().image(name);
  PixelBox b{img->width, img->height, -1, -1};
  for (int y = 0; y < img->height; ++y)
    for (int x = 0; x < img->width; ++x)
      if (img->at(x, y)[3] >= 128) b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
  return b;
}

// Every colour a child picks covers the same shape as the first one, and every layer drawn on it
// (patterns, stripes, dots, the spine, the camera) stays on it, so a sticker area that fits one fits all.
TEST_F(TouchAreas, EveryCoverAndCaseOptionFitsTheSameShape) {
  struct Set {
    const char* cover;
    const char* colours;                // numbered 1 to 15, same shape as the cover
    std::vector<std::string> onCover;   // layers of the cover's size that must lie on it
  };
  std::vector<std::string> diaryLayers{"DDDiaryUpSide.png"}, caseLayers{"PD_MainPhoneCamera.png"};
  for (int k = 1; k <= 15; ++k) {
    diaryLayers.push_back("DDDiaryPatterns" + std::to_string(k) + ".png");
    caseLayers.push_back("PD_Option2_" + std::to_string(k) + ".png");
    caseLayers.push_back("PD_Option4_" + std::to_string(k) + ".png");
  }
  const Set sets[] = {
      {"DDDefaultDiaryColor.png", "DDDiaryColor", diaryLayers},
      {"CaseDefaultColor.png", "PD_Option1_", caseLayers},
  };
  for (const Set& set : sets) {
    SCOPED_TRACE(set.cover);
    const PixelBox cover = opaqueBox(set.cover);
    ASSERT_GE(cover.x1, cover.x0);
    for (int k = 1; k <= 15; ++k) EXPECT_EQ(opaqueBox(set.colours + std::to_string(k) + ".png"), cover) << k;
    for (const std::string& layer : set.onCover) {
      const PixelBox b = opaqueBox(layer);
      EXPECT_TRUE(b.x0 >= cover.x0 && b.y0 >= cover.y0 && b.x1 <= cover.x1 && b.y1 <= cover.y1) << layer;
    }
  }
}
