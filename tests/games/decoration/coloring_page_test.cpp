#include <gtest/gtest.h>

#include <cstdio>

#include <cstdlib>
#include <filesystem>

#include "engine/nodes/clipping_node.h"
#include "engine/nodes/draw_node.h"
#include "engine/nodes/render_texture.h"
#include "engine/nodes/sprite.h"
#include "engine/render/image_io.h"
#include "engine/widgets/button.h"
#include "furniture/settings_panel.h"
#include "game_scene_fixture.h"
#include "games/decoration/coloring_page.h"
#include "tests/games/decoration/coloring_page_probe.h"
#include "tests/games/named_nodes.h"

namespace {

using vel::Vec2;

// Where things are on a 768 x 1366 window (design units = window pixels).
constexpr Vec2 kCentre{384, 833};  // inside every drawing
constexpr Vec2 kPageCorner{110, 520};  // inside the page's picture, outside drawing 1 (a circle)
constexpr Vec2 kOnTheLine{384 + 283, 833};  // on drawing 1's outline (radius 288, line 10 wide)
constexpr Vec2 kReset{100, 203}, kPointer{290, 203}, kShare{480, 203}, kEraser{670, 203};
constexpr Vec2 kChangeImage{55, 1161};
// The brush-size dots while the pop-up is open.
constexpr Vec2 kDot[4] = {{}, {194, 277}, {274, 277}, {364, 277}};

constexpr Vec2 kPageCentre{384, 833};
// Swatches at rest: x 2.5 plus these, y 345 (the bottom margin is 0 in this window).
constexpr float kSwatchX[9] = {0, 79, 164, 251, 337, 425, 509, 595, 682};
Vec2 swatchRest(int j) { return {2.5f + kSwatchX[j], 345}; }
Vec2 swatchAt(int j) { return {swatchRest(j).x, 330}; }
constexpr vel::Color3B kPalette[9] = {{},          {89, 221, 253}, {56, 196, 48}, {0, 77, 174}, {255, 142, 42},
                                      {255, 0, 188}, {203, 0, 250}, {255, 0, 58},  {255, 255, 63}};

struct Rgb {
  int r, g, b;
};

bool near(Rgb a, vel::Color3B b, int tolerance = 3) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// The page's nodes by the names its layout gives them, and its state through the probe.
template <class T = vel::Sprite>
T& node(const ColoringPage& g, const std::string& name) {
  return scenetest::named<T>(g, name);
}
vel::ClippingNode& clipping(const ColoringPage& g) { return node<vel::ClippingNode>(g, "clipping"); }
vel::Sprite& stencil(const ColoringPage& g) { return dynamic_cast<vel::Sprite&>(*clipping(g).stencil()); }
vel::Sprite& lineArt(const ColoringPage& g) { return node(g, "line_art"); }
vel::Sprite& swatch(const ColoringPage& g, int j) { return node(g, "swatch_" + std::to_string(j)); }
vel::Sprite& popUp(const ColoringPage& g) { return node(g, "pop_up"); }
vel::Sprite& dot(const ColoringPage& g, int i) { return node(g, "dot_" + std::to_string(i)); }
vel::Sprite& backPanel(const ColoringPage& g) { return node(g, "back_panel"); }
vel::Sprite& glitterButton(const ColoringPage& g) { return node(g, "glitter"); }
vel::Sprite& changeImageButton(const ColoringPage& g) { return node(g, "change_image"); }
int pageNumber(const ColoringPage& g) { return ColoringPageProbe::pageNumber(g); }
int selectedColour(const ColoringPage& g) { return ColoringPageProbe::selectedColour(g); }
bool isColourMode(const ColoringPage& g) { return ColoringPageProbe::isColourMode(g); }
float brushRadius(const ColoringPage& g) { return ColoringPageProbe::brushRadius(g); }
bool isRaised(const ColoringPage& g, int j) { return ColoringPageProbe::isRaised(g, j); }
bool isShareRequested(const ColoringPage& g) { return ColoringPageProbe::isShareRequested(g); }
ColoringPaint& paint(const ColoringPage& g) { return ColoringPageProbe::paint(g); }

class ColoringPageTest : public scenetest::SceneFixture {
 protected:
  // Pictures are written on a worker thread in real time; let them finish without game time.
  void finishWrites() {
    for (int i = 0; i < 50; ++i) {
      SDL_Delay(10);
      director().mainLoopStep(0);
    }
  }
  void SetUp() override {
    SceneFixture::SetUp();
    vel::setDefaultRenderer(scenetest::SceneGLEnvironment::renderer());
  }
  void TearDown() override {
    vel::setDefaultRenderer(nullptr);
    SceneFixture::TearDown();
  }

  ColoringPage& start() {
    director().runWithScene(ColoringPage::createScene());
    frames(1);
    ColoringPage* page = layer<ColoringPage>();
    EXPECT_NE(page, nullptr);
    // The panel's sparkles and shimmer would sit on the pixels we read.
    page->panel().setVisible(false);
    return *page;
  }

  static vel::Image shot() {
    vel::Renderer& r = *scenetest::SceneGLEnvironment::renderer();
    vel::renderScene(r, *director().runningScene(), {0, 0, 0, 1});
    return r.readFramebuffer();
  }
  static Rgb pixel(const vel::Image& img, Vec2 p) {
    const uint8_t* px = img.at(static_cast<int>(p.x), img.height - 1 - static_cast<int>(p.y));
    return {px[0], px[1], px[2]};
  }

  // Down, a move to each point (one a frame), and up unless told to keep the finger down.
  void stroke(std::initializer_list<Vec2> points, bool lift = true) {
    down(*points.begin());
    frames(1);
    for (auto it = points.begin() + 1; it != points.end(); ++it) {
      move(*it);
      frames(1);
    }
    if (lift) {
      up(*(points.end() - 1));
      frames(1);
    }
  }
};

TEST_F(ColoringPageTest, BuildsThePageWithSwatchOneRaised) {
  ColoringPage& page = start();
  EXPECT_EQ(hostCalls("storeScreenName").size(), 1u);
  EXPECT_EQ(hostCalls("storeScreenName").front().args, std::vector<std::string>{"ColoringPage"});
  EXPECT_TRUE(director().isInputEnabled());
  EXPECT_EQ(clipping(page).alphaThreshold(), 0);
  EXPECT_EQ(stencil(page).fileName(), "CP_White_1.png");
  EXPECT_EQ(lineArt(page).fileName(), "CP_Line_1.png");
  EXPECT_EQ(stencil(page).position(), kPageCentre);
  EXPECT_EQ(lineArt(page).parent(), &clipping(page));
  // The paint (baked picture, then fresh strokes) comes before the line art.
  const auto& kids = clipping(page).children();
  ASSERT_EQ(kids.size(), 2u);
  EXPECT_EQ(kids[0].get(), &paint(page).strokes());
  EXPECT_EQ(kids[1].get(), &lineArt(page));
  EXPECT_EQ(popUp(page).scale(), 0);
  wait(0.2);
  EXPECT_EQ(swatch(page, 1).position(), swatchRest(1) + Vec2(0, 15));
  for (int j = 2; j <= 8; ++j) EXPECT_EQ(swatch(page, j).position(), swatchRest(j)) << j;
  EXPECT_TRUE(isRaised(page, 1));
  EXPECT_EQ(selectedColour(page), 1);
  EXPECT_TRUE(isColourMode(page));
  EXPECT_EQ(brushRadius(page), 5);
  const Vec2 back = page.panel().backButton().position();
  EXPECT_EQ(changeImageButton(page).position(), Vec2(back.x, back.y - 150));
  EXPECT_EQ(glitterButton(page).position().x, 12345678848.f);
  // The change-image button cycles its three pictures, a second each.
  std::set<std::string> seen;
  for (int s = 0; s < 4; ++s) {
    wait(1);
    seen.insert(changeImageButton(page).fileName());
  }
  EXPECT_EQ(seen, (std::set<std::string>{"CP_ChangeImage_1.png", "CP_ChangeImage_2.png", "CP_ChangeImage_3.png"}));
}

// Paint shows inside the drawing only, the line art stays on top, and every touch paints a dot,
// even one on a button (where it falls outside the drawing and so stays invisible).
TEST_F(ColoringPageTest, PaintShowsOnlyInsideTheDrawingAndUnderItsLines) {
  start();
  const vel::Image before = shot();
  const Rgb line = pixel(before, kOnTheLine);
  EXPECT_LT(line.r, 80);  // the line is dark
  const vel::Color3B blue = kPalette[1];

  stroke({kCentre - Vec2(100, 0), kCentre, kOnTheLine + Vec2(10, 0)});
  stroke({kPageCorner, kPageCorner + Vec2(20, 0)});
  tap({384, 300});  // below the page, on nothing
  tap({700, 1300});  // top right, on nothing
  const vel::Image after = shot();
  EXPECT_TRUE(near(pixel(after, kCentre), blue));
  EXPECT_TRUE(near(pixel(after, kCentre - Vec2(50, 0)), blue));
  EXPECT_TRUE(near(pixel(after, kOnTheLine), {static_cast<uint8_t>(line.r), static_cast<uint8_t>(line.g),
                                              static_cast<uint8_t>(line.b)}));
  for (Vec2 p : {kPageCorner, kPageCorner + Vec2(10, 0), Vec2(384, 300), kOnTheLine + Vec2(10, 0)}) {
    const Rgb was = pixel(before, p);
    EXPECT_TRUE(near(pixel(after, p), {static_cast<uint8_t>(was.r), static_cast<uint8_t>(was.g),
                                       static_cast<uint8_t>(was.b)}))
        << p.x << "," << p.y;
  }
}

TEST_F(ColoringPageTest, ResetAndButtonTouchesAlsoPaintADot) {
  ColoringPage& page = start();
  const vel::Image before = shot();
  stroke({kCentre, kCentre + Vec2(40, 0)});
  tap(kReset);
  EXPECT_EQ(count("Button_Click.mp3"), 1u);
  EXPECT_EQ(paint(page).totalPieces(), 1u);  // the reset's own dot, painted after the clear
  EXPECT_TRUE(paint(page).strokes().empty());  // baked when the finger lifted
  EXPECT_EQ(pixel(shot(), kCentre + Vec2(20, 0)).g, pixel(before, kCentre + Vec2(20, 0)).g);
}

// A touch on the pointer opens the pop-up; while it is open no colour can be chosen and the next
// touch anywhere closes it; a dot picks the brush and closes it too.
TEST_F(ColoringPageTest, BrushSizePopUp) {
  ColoringPage& page = start();
  tap(kPointer);
  wait(0.2);
  EXPECT_EQ(popUp(page).scale(), 1);
  EXPECT_EQ(count("Button_Click.mp3"), 1u);
  EXPECT_EQ(count("button_tap_5.mp3"), 1u);

  tap(swatchAt(4));
  wait(0.2);
  EXPECT_EQ(popUp(page).scale(), 0);
  EXPECT_EQ(selectedColour(page), 1);
  EXPECT_FALSE(isRaised(page, 4));

  wait(0.3);  // the pointer's bounce is over
  tap(kPointer);
  wait(0.2);
  tap(kDot[3]);
  wait(0.2);
  EXPECT_EQ(popUp(page).scale(), 0);
  EXPECT_EQ(brushRadius(page), 15);
  EXPECT_EQ(dot(page, 3).fileName(), "CP_DotSlected_3.png");
  EXPECT_EQ(dot(page, 1).fileName(), "CP_Dot_1.png");
  EXPECT_EQ(dot(page, 2).fileName(), "CP_Dot_2.png");

  // The enlarged hit area counts as the dot.
  tap(kPointer);
  wait(0.4);
  tap(kDot[2] + Vec2(0, 35));
  EXPECT_EQ(brushRadius(page), 10);
  EXPECT_EQ(dot(page, 2).fileName(), "CP_DotSlected_2.png");
  EXPECT_EQ(dot(page, 3).fileName(), "CP_Dot_3.png");

  // With the pop-up closed the dots' places are just paint.
  wait(0.3);
  tap(kDot[1]);
  EXPECT_EQ(brushRadius(page), 10);
}

TEST_F(ColoringPageTest, SwatchesRaiseTheChosenColourAndLowerTheRest) {
  ColoringPage& page = start();
  wait(0.2);
  tap(swatchAt(5));
  wait(0.2);
  EXPECT_EQ(selectedColour(page), 5);
  EXPECT_EQ(swatch(page, 5).position(), swatchRest(5) + Vec2(0, 15));
  EXPECT_EQ(swatch(page, 1).position(), swatchRest(1));
  EXPECT_TRUE(isRaised(page, 5));
  EXPECT_FALSE(isRaised(page, 1));
  tap(swatchAt(5));  // already raised: nothing
  wait(0.2);
  EXPECT_EQ(swatch(page, 5).position(), swatchRest(5) + Vec2(0, 15));
  EXPECT_EQ(count("Button_Click.mp3"), 1u);
  stroke({kCentre, kCentre + Vec2(30, 0)});
  EXPECT_TRUE(near(pixel(shot(), kCentre + Vec2(15, 0)), kPalette[5]));

  // Touches in quick succession, while the swatches still move: each ends where it belongs.
  tap(swatchAt(6));
  tap(kCentre);
  tap(swatchAt(6) + Vec2(0, 30));
  wait(0.3);
  EXPECT_EQ(swatch(page, 5).position(), swatchRest(5));
  EXPECT_EQ(swatch(page, 6).position(), swatchRest(6) + Vec2(0, 15));
}

// The eraser lowers every swatch and paints white; its first dot has the brush size, its strokes
// always radius 5. The next colour touch returns to colour mode with that colour.
TEST_F(ColoringPageTest, Eraser) {
  ColoringPage& page = start();
  for (int i = 0; i <= 8; ++i) stroke({kCentre + Vec2(-150, 40 - i * 10.f), kCentre + Vec2(150, 40 - i * 10.f)});
  tap(kPointer);
  wait(0.2);
  tap(kDot[3]);
  wait(0.3);
  tap(kEraser);
  wait(0.2);
  EXPECT_FALSE(isColourMode(page));
  for (int j = 1; j <= 8; ++j) {
    EXPECT_FALSE(isRaised(page, j)) << j;
    EXPECT_EQ(swatch(page, j).position(), swatchRest(j)) << j;
  }
  const Vec2 a = kCentre + Vec2(-100, 0), b = kCentre + Vec2(100, 0);
  stroke({a, b});
  const vel::Image img = shot();
  const vel::Color3B white{255, 255, 255}, blue = kPalette[1];
  EXPECT_TRUE(near(pixel(img, a - Vec2(0, 10)), white));  // the first dot: radius 15
  EXPECT_TRUE(near(pixel(img, kCentre), white));
  EXPECT_TRUE(near(pixel(img, kCentre + Vec2(0, 3)), white));
  EXPECT_TRUE(near(pixel(img, kCentre + Vec2(0, 10)), blue));  // the stroke: radius 5
  EXPECT_TRUE(near(pixel(img, kCentre - Vec2(0, 10)), blue));

  tap(swatchAt(3));
  wait(0.2);
  EXPECT_TRUE(isColourMode(page));
  EXPECT_EQ(selectedColour(page), 3);
  EXPECT_EQ(swatch(page, 3).position(), swatchRest(3) + Vec2(0, 15));
  // In erasing mode the eraser button itself does nothing more.
  tap(kEraser);
  tap(kEraser);
  EXPECT_EQ(count("Button_Click.mp3"), 5u);  // dot 3, eraser, swatch 3, eraser again
}

// Every page change clears the paint; after drawing 21 comes drawing 1 again.
TEST_F(ColoringPageTest, ChangeImageClearsThePaintAndWrapsAfter21) {
  ColoringPage& page = start();
  wait(0.4);
  stroke({kCentre, kCentre + Vec2(60, 0)});
  down(kChangeImage);
  frames(1);
  EXPECT_EQ(pageNumber(page), 2);
  EXPECT_EQ(stencil(page).fileName(), "CP_White_2.png");
  EXPECT_EQ(lineArt(page).fileName(), "CP_Line_2.png");
  EXPECT_EQ(changeImageButton(page).fileName(), "CP_ChangeImage_3.png");
  up(kChangeImage);
  frames(1);
  EXPECT_EQ(paint(page).totalPieces(), 1u);  // only the button touch's own dot
  EXPECT_FALSE(near(pixel(shot(), kCentre + Vec2(30, 0)), kPalette[1]));

  for (int n = 3; n <= 21; ++n) tap(kChangeImage);
  EXPECT_EQ(pageNumber(page), 21);
  stroke({kCentre, kCentre + Vec2(60, 0)});
  EXPECT_TRUE(near(pixel(shot(), kCentre + Vec2(30, 0)), kPalette[1]));
  tap(kChangeImage);
  EXPECT_EQ(pageNumber(page), 1);
  EXPECT_EQ(stencil(page).fileName(), "CP_White_1.png");
  EXPECT_EQ(lineArt(page).fileName(), "CP_Line_1.png");
  EXPECT_FALSE(near(pixel(shot(), kCentre + Vec2(30, 0)), kPalette[1]));
  EXPECT_EQ(count("Button_Click.mp3"), 21u);
}

// A page change made while erasing sets swatch 1's raised flag: it ignores touches until another
// colour has been chosen.
TEST_F(ColoringPageTest, AfterAPageChangeWhileErasingSwatchOneWaits) {
  ColoringPage& page = start();
  wait(0.2);
  tap(swatchAt(4));
  tap(kEraser);
  tap(kChangeImage);
  wait(0.2);
  EXPECT_TRUE(isRaised(page, 1));
  tap(swatchAt(1));
  EXPECT_FALSE(isColourMode(page));
  tap(swatchAt(2));
  EXPECT_TRUE(isColourMode(page));
  EXPECT_EQ(selectedColour(page), 2);
  EXPECT_FALSE(isRaised(page, 1));
  tap(swatchAt(1));
  EXPECT_EQ(selectedColour(page), 1);
}

struct BakeCase {
  const char* name;
  float scale;
  Vec2 padding;  // physical, so the page lands between whole pixels
};

class ColoringBakeTest : public ColoringPageTest, public ::testing::WithParamInterface<BakeCase> {};

// Fresh strokes are drawn into the page's picture when the finger lifts (and every few hundred
// pieces); the screen must not change by a pixel when that happens, also under the window fit.
TEST_P(ColoringBakeTest, BakingKeepsThePictureIdentical) {
  finalSize = GetParam().scale;
  XSpaceToPaddingForPhysical = GetParam().padding.x;
  YSpaceToPaddingForPhysical = GetParam().padding.y;
  ColoringPage& page = start();
  auto window = [&](Vec2 design) { return GetParam().padding + design * GetParam().scale; };
  wait(0.2);
  // Overlapping strokes in two colours and the eraser, each baked when it ends.
  stroke({window(kCentre - Vec2(120, 60)), window(kCentre + Vec2(100, 80)), window(kCentre + Vec2(150, -30))});
  tap(window(swatchAt(7)));
  stroke({window(kCentre - Vec2(140, -50)), window(kCentre + Vec2(130, -70))});
  tap(window(kEraser));
  stroke({window(kCentre - Vec2(0, 150)), window(kCentre + Vec2(20, 150))});
  tap(window(swatchAt(2)));
  ASSERT_NE(paint(page).baked(), nullptr);

  // A long wavy stroke, left down: more pieces than one bake holds.
  down(window(kCentre));
  frames(1);
  for (int i = 0; i < 600; ++i) {
    const float t = static_cast<float>(i) / 600;
    move(window(kCentre + Vec2(std::sin(t * 40) * 200, (t - 0.5f) * 400)));
    frames(1);
    ASSERT_LT(paint(page).freshPieces(), ColoringPaint::kBakeAfter);
  }
  EXPECT_FALSE(paint(page).strokes().empty());
  const vel::Image live = shot();
  up(window(kCentre));
  frames(1);
  EXPECT_TRUE(paint(page).strokes().empty());
  const vel::Image baked = shot();
  ASSERT_EQ(live.pixels.size(), baked.pixels.size());
  size_t differing = 0;
  int worst = 0;
  for (size_t i = 0; i < live.pixels.size(); ++i) {
    const int d = std::abs(live.pixels[i] - baked.pixels[i]);
    differing += d != 0;
    worst = std::max(worst, d);
  }
  // The window's surface and the offscreen picture may round a blend apart by one step, in a
  // few anti-aliased rim pixels where a stroke crosses itself; nothing else may move.
  EXPECT_LE(worst, 1);
  EXPECT_LT(differing, 64u);
  // And it was painted at all.
  EXPECT_TRUE(near(pixel(baked, window(kCentre)), kPalette[2]));
}

INSTANTIATE_TEST_SUITE_P(Fits, ColoringBakeTest,
                         ::testing::Values(BakeCase{"Plain", 1, {0, 0}}, BakeCase{"Fitted", 0.75f, {96.25f, 170.6f}}),
                         [](const auto& p) { return std::string(p.param.name); });

// The share button: one permission request, the picture 0.4 s later (without panels, buttons
// and swatches), one permission check 1 s after that, then the share sheet or input back on.
TEST_F(ColoringPageTest, ShareWhenPermissionIsGiven) {
  ColoringPage& page = start();
  host->setPermissionGiven(true);
  stroke({kCentre - Vec2(50, 0), kCentre + Vec2(50, 0)});
  host->clearCalls();
  tap(kShare);
  EXPECT_TRUE(isShareRequested(page));
  EXPECT_EQ(count("Button_Click.mp3"), 1u);
  EXPECT_EQ(count("button_tap_5.mp3"), 1u);
  wait(0.5);
  tap(kShare);  // within 1 s: nothing
  finishWrites();
  EXPECT_EQ(hostCalls("RequestPermission").size(), 1u);
  EXPECT_TRUE(hostCalls("isPermissionGiven").empty());
  wait(0.75);
  EXPECT_TRUE(hostCalls("isPermissionGiven").empty());
  wait(0.2);
  EXPECT_EQ(hostCalls("isPermissionGiven").size(), 1u);
  EXPECT_EQ(hostCalls("Open_Share_Sheet").size(), 1u);
  wait(3);
  EXPECT_EQ(hostCalls("isPermissionGiven").size(), 1u);
  EXPECT_EQ(hostCalls("Open_Share_Sheet").size(), 1u);
  EXPECT_EQ(host->calledMethods(), (std::vector<std::string>{"RequestPermission", "isPermissionGiven", "Open_Share_Sheet"}));

  // The file is written on a worker thread, in real time, and appears whole once written.
  const std::string path = vel::Files::instance().writablePath() + "Velmira.png";
  std::optional<vel::Image> picture;
  for (int i = 0; i < 500 && !picture; ++i) {
    SDL_Delay(10);
    frames(1);
    if (vel::Files::existsOnDisk(path)) picture = vel::loadImageFile(path);
  }
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->width, 768);
  ASSERT_EQ(picture->height, 1366);
  EXPECT_TRUE(near(pixel(*picture, kCentre), kPalette[1]));
  const Rgb bg = pixel(shot(), {384, 1300});
  EXPECT_TRUE(near(pixel(*picture, {384, 1300}), {static_cast<uint8_t>(bg.r), static_cast<uint8_t>(bg.g),
                                                  static_cast<uint8_t>(bg.b)}));
  // No swatch, panel or button in the picture: the background shows there.
  for (Vec2 p : {swatchRest(6), kShare, kReset, Vec2(384, 100), kChangeImage})
    EXPECT_FALSE(near(pixel(*picture, p), {static_cast<uint8_t>(pixel(shot(), p).r),
                                          static_cast<uint8_t>(pixel(shot(), p).g),
                                          static_cast<uint8_t>(pixel(shot(), p).b)}, 0))
        << p.x << "," << p.y;
  // Everything hidden for the picture is back.
  EXPECT_TRUE(swatch(page, 6).isVisible());
  EXPECT_TRUE(backPanel(page).isVisible());
}

// A picture that could not be written is never shared (the write fails: a file stands where
// the folder should be).
TEST_F(ColoringPageTest, AFailedWriteSharesNothing) {
  start();
  host->setPermissionGiven(true);
  std::FILE* blocker = std::fopen((dir.path() + "/blocker").c_str(), "w");
  ASSERT_NE(blocker, nullptr);
  std::fclose(blocker);
  vel::Files::instance().setWritablePath(dir.path() + "/blocker/");
  tap(kShare);
  wait(0.5);
  finishWrites();
  wait(1.5);
  EXPECT_TRUE(hostCalls("Open_Share_Sheet").empty());
  EXPECT_EQ(logCount("picture could not be written; nothing to hand over"), 1u);
  EXPECT_TRUE(director().isInputEnabled());
}

TEST_F(ColoringPageTest, ShareWithoutPermissionTurnsInputBackOn) {
  start();
  host->setPermissionGiven(false);
  tap(kShare);
  director().setInputEnabled(false);
  wait(0.5);
  finishWrites();
  wait(1.0);
  EXPECT_EQ(hostCalls("isPermissionGiven").size(), 1u);
  EXPECT_TRUE(hostCalls("Open_Share_Sheet").empty());
  EXPECT_TRUE(director().isInputEnabled());
  wait(3);
  EXPECT_EQ(hostCalls("isPermissionGiven").size(), 1u);
}

// In from the level router, a session of painting, and out through the exit pop-up.
TEST_F(ColoringPageTest, PlaysFromTheRouterAndBack) {
  whichVelmiraLevelSelected = 10;
  setting_penal::ReDirectToLevel();
  wait(0.5);
  ColoringPage* page = layer<ColoringPage>();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(hostCalls("showInterstitial").size(), 1u);
  for (int j = 1; j <= 8; ++j) {
    tap(swatchAt(j));
    stroke({kCentre + Vec2(-200, j * 20.f - 90), kCentre + Vec2(200, j * 20.f - 90)});
    EXPECT_EQ(selectedColour(*page), j);
  }
  tap(kChangeImage);
  tap(kReset);
  EXPECT_EQ(pageNumber(*page), 2);
  // While the exit pop-up shows, touches neither paint nor press.
  isExitShow = true;
  const size_t pieces = paint(*page).totalPieces();
  stroke({kCentre, kCentre + Vec2(50, 50)});
  tap(kChangeImage);
  EXPECT_EQ(paint(*page).totalPieces(), pieces);
  EXPECT_EQ(pageNumber(*page), 2);
}

}  // namespace
