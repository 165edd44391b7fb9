#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/globals.h"
#include "app/screen_fit.h"
#include "engine/base/image.h"
#include "engine/nodes/render_texture.h"
#include "engine/nodes/sprite.h"
#include "engine/placeholder/placeholder_images.h"
#include "engine/render/image_io.h"
#include "engine/render/main_thread_queue.h"
#include "engine/widgets/button.h"
#include "furniture/settings_panel.h"
#include "games/dressup/girl_dress_up.h"
#include "tests/games/game_scene_fixture.h"
#include "tests/games/named_nodes.h"

// The selection the tree does not show, and the save flow's state.
struct GirlDressUpProbe {
  static int page(const Lvl_GirlDressUp& g) { return g.page_; }
  static int category(const Lvl_GirlDressUp& g) { return g.category_; }
  static int option(const Lvl_GirlDressUp& g) { return g.option_; }
  static bool colourEnabled(const Lvl_GirlDressUp& g) { return g.colourEnabled_; }
  static const PictureSaver& saver(const Lvl_GirlDressUp& g) { return g.saver_; }
};

namespace {

using Part = Lvl_GirlDressUp::Part;
using vel::Vec2;

// Where the child finds things on screen.
constexpr Vec2 kFigureAt{404, 872}, kSparkleAt{404, 863};
constexpr Vec2 kUpAt{673, 1120}, kDownAt{673, 500};
constexpr Vec2 kColourPanelShown{50, 875}, kColourPanelHidden{-550, 875};
constexpr double kSparkleDelay = 0.2, kFrame = 1.0 / 60;
// Pages hold categories 1-4, 5-8, 9-12 and 13-15, top to bottom.
int pageOf(int c) { return (c - 1) / 4 + 1; }
Vec2 categoryAt(int c) {
  constexpr float y[] = {990, 870, 750, 630};
  return {675, y[(c - 1) % 4]};
}
Vec2 optionAt(int k) { return {90 + 115.f * static_cast<float>((k - 1) % 6), k <= 6 ? 370.f : 250.f}; }
Vec2 colourAt(int j) { return {j % 2 == 1 ? 45.f : 130.f, 1100 - 90.f * static_cast<float>((j - 1) / 2)}; }
constexpr vel::Color3B kColours[13] = {{},
                                       {0, 0, 0},
                                       {32, 11, 237},
                                       {237, 11, 213},
                                       {5, 241, 183},
                                       {29, 189, 8},
                                       {255, 180, 1},
                                       {255, 103, 1},
                                       {255, 1, 1},
                                       {121, 55, 255},
                                       {252, 19, 255},
                                       {230, 87, 105},
                                       {88, 54, 23}};

class GirlDressUpTest : public scenetest::SceneFixture {
 protected:
  void start() {
    director().runWithScene(Lvl_GirlDressUp::createScene());
    frames(1);
  }
  static Lvl_GirlDressUp& game() { return running<Lvl_GirlDressUp>(); }
  static vel::Sprite& node(const std::string& name) { return scenetest::named<vel::Sprite>(game(), name); }
  static vel::Sprite& numberedNode(const char* prefix, int n) { return node(prefix + std::to_string(n)); }
  static int currentPage() { return GirlDressUpProbe::page(game()); }
  static int selectedCategory() { return GirlDressUpProbe::category(game()); }
  static int selectedOption() { return GirlDressUpProbe::option(game()); }
  static bool isColourEnabled() { return GirlDressUpProbe::colourEnabled(game()); }
  static const PictureSaver& saver() { return GirlDressUpProbe::saver(game()); }
  // The figure's layers by the names the layout gives them, in Part order.
  static vel::Sprite& part(Part p) {
    static constexpr const char* kNames[] = {
        "body",     "eyebrows", "eyes",     "lips",    "front_overlay", "dress",    "blush_overlay",
        "layer_15", "layer_1",  "layer_9",  "layer_12", "layer_8",      "layer_2",  "layer_11",
        "layer_5",  "layer_13", "layer_6"};
    return node(kNames[static_cast<size_t>(p)]);
  }
  // The layer that shows category c (1 to 15).
  static vel::Sprite& categoryLayer(int c) {
    static constexpr Part kLayerOf[16] = {
        Part::Body,    Part::Layer1,  Part::Layer2, Part::Body,    Part::Dress,  Part::Layer5,
        Part::Layer6,  Part::Eyes,    Part::Layer8, Part::Layer9,  Part::Lips,   Part::Layer11,
        Part::Layer12, Part::Layer13, Part::EyeBrows, Part::Layer15,
    };
    return part(kLayerOf[c]);
  }
  static vel::Sprite& saveButton() { return node("save"); }
  static vel::Sprite& colourPanel() { return node("colour_panel"); }
  static vel::Sprite& upButton() { return node("page_up"); }
  static vel::Sprite& downButton() { return node("page_down"); }
  static vel::Sprite& categoryBack(int c) { return numberedNode("category_", c); }
  static vel::Sprite& categoryIcon(int c) { return numberedNode("category_icon_", c); }
  static vel::Sprite& optionBack(int k) { return numberedNode("option_", k); }
  static vel::Sprite& optionIcon(int k) { return numberedNode("option_icon_", k); }
  static vel::Sprite& colourButton(int j) { return numberedNode("colour_", j); }

  // A little off the centre: a button shrunk to nothing still "holds" its exact centre.
  static constexpr Vec2 kOff{7, -5};
  void tapUp() { tap(kUpAt + kOff); }
  void tapDown() { tap(kDownAt + kOff); }
  void tapCategory(int c) { tap(categoryAt(c) + kOff); }
  void tapOption(int k) { tap(optionAt(k) + kOff); }
  void tapColour(int j) { tap(colourAt(j) + kOff); }
  void turnTo(int page) {
    while (currentPage() < page) tapDown(), wait(0.5);
    while (currentPage() > page) tapUp(), wait(0.5);
  }
  void chooseCategory(int c) {
    turnTo(pageOf(c));
    EXPECT_TRUE(scenetest::seenAt(game(), categoryAt(c) + kOff, categoryIcon(c))) << "category " << c;
    tapCategory(c);
    wait(0.6);
  }
  void chooseOption(int k) {
    EXPECT_TRUE(scenetest::seenAt(game(), optionAt(k) + kOff, optionIcon(k))) << "slot " << k;
    tapOption(k);
    wait(0.5);
  }
  static std::string picture(Part p) { return part(p).fileName(); }
  static uint8_t opacity(Part p) { return part(p).opacity(); }
  static std::string option(int c, int k) {
    return "GD_MainPenalOption" + std::to_string(c) + "_" + std::to_string(k) + ".png";
  }
  // Index of the part among the layer's children, in draw order.
  static int drawIndex(Part p) {
    const auto& children = game().children();
    for (size_t i = 0; i < children.size(); ++i)
      if (children[i].get() == &part(p)) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(GirlDressUpTest, BuildsTheFigureLayersInOrderAndSpeaksAfterHalfASecond) {
  start();
  struct Row {
    Part part;
    const char* picture;
    int z;
    uint8_t opacity;
    bool black;
  };
  const Row rows[] = {
      {Part::Body, "GDBody.png", 2, 255, false},
      {Part::EyeBrows, "GDEyeBrow.png", 2, 255, false},
      {Part::Eyes, "GDEyes.png", 2, 255, false},
      {Part::Lips, "GDLips.png", 2, 255, false},
      {Part::FrontOverlay, "GDFrontDressUp.png", 2, 255, false},
      {Part::Dress, "GDDress.png", 3, 255, false},
      {Part::BlushOverlay, "GDFrontBlush.png", 2, 255, false},
      {Part::Layer15, "GD_MainPenalOption15_1.png", 1, 0, false},
      {Part::Layer1, "GD_MainPenalOption1_1.png", 1, 255, true},
      {Part::Layer9, "GD_MainPenalOption9_1.png", 2, 255, false},
      {Part::Layer12, "GD_MainPenalOption12_1.png", 4, 255, false},
      {Part::Layer8, "GD_MainPenalOption8_1.png", 3, 255, false},
      {Part::Layer2, "GD_MainPenalOption2_1.png", 3, 255, true},
      {Part::Layer11, "GD_MainPenalOption11_1.png", 6, 255, false},
      {Part::Layer5, "GD_MainPenalOption5_1.png", 5, 0, false},
      {Part::Layer13, "GD_MainPenalOption13_1.png", 2, 255, false},
      {Part::Layer6, "", 5, 0, false},
  };
  for (const Row& r : rows) {
    const vel::Sprite& s = part(r.part);
    EXPECT_EQ(s.fileName(), r.picture) << r.picture;
    EXPECT_EQ(s.localZOrder(), r.z) << r.picture;
    EXPECT_EQ(s.opacity(), r.opacity) << r.picture;
    EXPECT_EQ(s.color(), r.black ? vel::Color3B::black() : vel::Color3B::white()) << r.picture;
    EXPECT_EQ(s.position(), kFigureAt) << r.picture;
  }
  // Within one z the layers draw in the order they were made.
  EXPECT_LT(drawIndex(Part::Layer15), drawIndex(Part::Layer1));
  EXPECT_LT(drawIndex(Part::Body), drawIndex(Part::Layer13));
  EXPECT_LT(drawIndex(Part::Dress), drawIndex(Part::Layer2));
  EXPECT_LT(drawIndex(Part::Layer5), drawIndex(Part::Layer6));

  EXPECT_EQ(vel::KeyValueStore::instance().getString("CLASSNAME", ""), "GirlDressUp");
  EXPECT_FALSE(vel::KeyValueStore::instance().getBool("rectads", true));
  EXPECT_TRUE(hostCalls("PlayTextToSpeech").empty());
  wait(0.5);
  const auto spoken = hostCalls("PlayTextToSpeech");
  ASSERT_EQ(spoken.size(), 1u);
  EXPECT_EQ(spoken[0].args, std::vector<std::string>{"Let's dress Up the girl"});
}

TEST_F(GirlDressUpTest, OpensOnPageOneWithCategoryOneAndColoursThatWaitForAHairChoice) {
  start();
  wait(1);
  EXPECT_EQ(currentPage(), 1);
  for (int c = 1; c <= 15; ++c) {
    EXPECT_FLOAT_EQ(categoryBack(c).scale(), c <= 4 ? 1 : 0) << c;
    EXPECT_FLOAT_EQ(categoryIcon(c).scale(), c <= 4 ? 1 : 0) << c;
  }
  EXPECT_EQ(upButton().opacity(), 100);
  EXPECT_EQ(downButton().opacity(), 255);
  for (int k = 1; k <= 12; ++k) {
    EXPECT_EQ(optionIcon(k).fileName(), "GD_BottomOption1_" + std::to_string(k) + ".png");
    EXPECT_FLOAT_EQ(optionBack(k).scale(), 1);
  }
  EXPECT_EQ(colourPanel().position(), kColourPanelShown);
  for (int j = 1; j <= 12; ++j) EXPECT_FLOAT_EQ(colourButton(j).scale(), 1) << j;

  const size_t taps = count("button_tap_1.mp3");
  tapColour(3);
  wait(0.5);
  EXPECT_EQ(part(Part::Layer1).color(), vel::Color3B::black());
  EXPECT_EQ(count("button_tap_1.mp3"), taps);
  EXPECT_EQ(colourButton(3).tag(), 1);
}

// The colour panel slides in from off screen over half a second; its buttons appear when it is in.
TEST_F(GirlDressUpTest, TheColourPanelSlidesInOverHalfASecondAndItsButtonsAppearAsItArrives) {
  const double built = now();
  start();
  wait(0.25);
  const float done = static_cast<float>((now() - built) / 0.5);
  EXPECT_NEAR(colourPanel().position().x, kColourPanelHidden.x + done * (kColourPanelShown.x - kColourPanelHidden.x),
              600.f / 30)
      << "on its way, to within a frame";
  for (int j = 1; j <= 12; ++j) EXPECT_FLOAT_EQ(colourButton(j).scale(), 0) << j;
  wait(0.2);
  for (int j = 1; j <= 12; ++j) EXPECT_FLOAT_EQ(colourButton(j).scale(), 0) << "too early " << j;
  wait(0.1);
  EXPECT_EQ(colourPanel().position(), kColourPanelShown);
  for (int j = 1; j <= 12; ++j) {
    EXPECT_FLOAT_EQ(colourButton(j).scale(), 1) << j;
    EXPECT_EQ(colourButton(j).position(), colourAt(j)) << j;
  }
}

TEST_F(GirlDressUpTest, PageButtonsStopAtBothEnds) {
  start();
  wait(1);
  tapUp();  // dimmed on page 1
  wait(0.5);
  EXPECT_EQ(currentPage(), 1);
  EXPECT_EQ(count("button_tap_1.mp3"), 0u);

  turnTo(4);
  wait(0.5);
  EXPECT_EQ(downButton().opacity(), 100);
  EXPECT_EQ(upButton().opacity(), 255);
  for (int c = 1; c <= 15; ++c) EXPECT_FLOAT_EQ(categoryBack(c).scale(), c >= 13 ? 1 : 0) << c;
  const size_t taps = count("button_tap_1.mp3");
  tapDown();
  wait(0.5);
  EXPECT_EQ(currentPage(), 4);
  EXPECT_EQ(count("button_tap_1.mp3"), taps);

  tapUp();
  tapUp();  // still bouncing: ignored
  wait(0.5);
  EXPECT_EQ(currentPage(), 3);
  EXPECT_EQ(downButton().opacity(), 255);
}

// During a page change the old page's categories shrink away under the new page's: a tap there
// picks the category on screen only, and a hidden page's category takes no tap at its centre.
TEST_F(GirlDressUpTest, OnlyTheCategoriesOfThePageOnScreenTakeTaps) {
  start();
  wait(1);
  const Vec2 third = categoryAt(3);
  tapDown();
  frames(3);  // category 3 is shrinking, page 2's are not yet grown
  ASSERT_GT(categoryBack(3).scale(), 0);
  tap(third);
  wait(0.6);
  EXPECT_NE(selectedCategory(), 3);
  const vel::Vec2 hiddenCentre = categoryAt(1);
  const int before = selectedCategory();
  tap(hiddenCentre);
  wait(0.5);
  const int now = selectedCategory();
  EXPECT_TRUE(now == before || pageOf(now) == 2) << "category " << now << " picked from page 2";
}

TEST_F(GirlDressUpTest, ColourPanelShowsForCategoriesOneAndTwoOnly) {
  start();
  wait(1);
  const int order[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1};
  for (int c : order) {
    chooseCategory(c);
    ASSERT_EQ(selectedCategory(), c);
    const bool shown = c == 1 || c == 2;
    EXPECT_EQ(colourPanel().position(),
              shown ? kColourPanelShown : kColourPanelHidden)
        << c;
    const Vec2 shift = shown ? Vec2{} : Vec2{-550, 0};
    EXPECT_EQ(colourButton(4).position(), colourAt(4) + shift) << c;
    for (int k : {1, 12})
      EXPECT_EQ(optionIcon(k).fileName(),
                "GD_BottomOption" + std::to_string(c) + "_" + std::to_string(k) + ".png");
  }
}

TEST_F(GirlDressUpTest, SelectedCategoryAndCategoriesDuringTheColourSlideIgnoreTaps) {
  start();
  wait(1);
  const size_t taps = count("button_tap_1.mp3");
  tapCategory(1);
  wait(0.5);
  EXPECT_EQ(count("button_tap_1.mp3"), taps);

  tapCategory(3);
  tapCategory(4);  // the colour panel is still sliding out
  EXPECT_EQ(selectedCategory(), 3);
  wait(0.6);
  tapCategory(4);
  EXPECT_EQ(selectedCategory(), 4);
}

TEST_F(GirlDressUpTest, UsedOptionSlotWaitsForAnotherSlotAcrossCategories) {
  start();
  wait(1);
  chooseCategory(5);
  chooseOption(3);
  EXPECT_EQ(picture(Part::Layer5), option(5, 3));
  EXPECT_EQ(opacity(Part::Layer5), 255);

  chooseCategory(6);
  chooseOption(3);  // slot 3 was just used
  EXPECT_EQ(opacity(Part::Layer6), 0);
  EXPECT_EQ(picture(Part::Layer6), "");
  chooseOption(4);
  EXPECT_EQ(picture(Part::Layer6), option(6, 4));
  EXPECT_EQ(opacity(Part::Layer6), 255);
  chooseOption(3);  // free again
  EXPECT_EQ(picture(Part::Layer6), option(6, 3));
  EXPECT_EQ(selectedOption(), 3);
}

TEST_F(GirlDressUpTest, DressTakesOffTopAndBottomAndEitherTakesOffTheDress) {
  start();
  wait(1);
  chooseCategory(5);
  chooseOption(1);
  EXPECT_EQ(opacity(Part::Dress), 0);
  chooseCategory(6);
  chooseOption(2);
  EXPECT_EQ(opacity(Part::Layer5), 255);
  EXPECT_EQ(opacity(Part::Layer6), 255);

  chooseCategory(4);
  chooseOption(5);
  EXPECT_EQ(picture(Part::Dress), option(4, 5));
  EXPECT_EQ(opacity(Part::Dress), 255);
  EXPECT_EQ(opacity(Part::Layer5), 0);
  EXPECT_EQ(opacity(Part::Layer6), 0);

  chooseCategory(6);
  chooseOption(7);
  EXPECT_EQ(opacity(Part::Dress), 0);
  EXPECT_EQ(opacity(Part::Layer6), 255);
  EXPECT_EQ(opacity(Part::Layer5), 0);  // the top stays off until chosen again
}

TEST_F(GirlDressUpTest, HairOptionPutsTheHairPieceBehindOrInFront) {
  start();
  wait(1);
  chooseCategory(2);
  const std::pair<int, bool> cases[] = {{4, true}, {5, false}, {6, true}, {11, true}, {1, false}, {12, true}, {2, false}};
  for (auto [k, behind] : cases) {
    chooseOption(k);
    EXPECT_EQ(picture(Part::Layer2), option(2, k));
    EXPECT_EQ(part(Part::Layer12).localZOrder(), behind ? 2 : 4) << k;
    EXPECT_EQ(drawIndex(Part::Layer12) < drawIndex(Part::Layer2), behind) << k;
  }
}

TEST_F(GirlDressUpTest, ColourTintsBothHairLayersOnceAndStaysThroughNewPictures) {
  start();
  wait(1);
  chooseOption(2);  // category 1
  EXPECT_TRUE(isColourEnabled());
  EXPECT_EQ(picture(Part::Layer1), option(1, 2));

  tapColour(3);
  wait(0.5);
  EXPECT_EQ(part(Part::Layer1).color(), kColours[3]);
  EXPECT_EQ(part(Part::Layer2).color(), kColours[3]);
  const size_t taps = count("button_tap_1.mp3");
  tapColour(3);
  wait(0.5);
  EXPECT_EQ(count("button_tap_1.mp3"), taps);

  chooseCategory(2);
  chooseOption(9);
  tapColour(10);
  wait(0.5);
  EXPECT_EQ(part(Part::Layer1).color(), vel::Color3B(252, 19, 255));
  EXPECT_EQ(part(Part::Layer2).color(), vel::Color3B(252, 19, 255));
  EXPECT_EQ(colourButton(3).tag(), 1);
  chooseOption(5);
  EXPECT_EQ(part(Part::Layer2).color(), kColours[10]);
}

TEST_F(GirlDressUpTest, LevelOneOpensFromTheRouterAndPlaysOnWithoutEnd) {
  ASSERT_NE(LevelRouter::find(1), nullptr);
  EXPECT_EQ(LevelRouter::find(1)->name, "Lvl_GirlDressUp");
  director().runWithScene(vel::Scene::create());
  frames(1);
  whichVelmiraLevelSelected = 1;
  setting_penal::ReDirectToLevel();
  wait(0.4);
  ASSERT_NE(layer<Lvl_GirlDressUp>(), nullptr);
  EXPECT_EQ(hostCalls("showInterstitial").size(), 1u);
  wait(0.7);

  vel::Scene* scene = director().runningScene();
  for (int c : {1, 3, 7, 8, 10, 12, 14, 15}) {
    chooseCategory(c);
    chooseOption(c % 12 + 1);
    EXPECT_EQ(categoryLayer(c).fileName(), option(c, c % 12 + 1)) << c;
  }
  wait(30);
  EXPECT_EQ(director().runningScene(), scene);
  EXPECT_EQ(countPrefix("particles_"), 8u) << "one per option chosen";
}

TEST_F(GirlDressUpTest, AnOptionOrAColourSparklesOverTheFigureAfterAFifthOfASecond) {
  start();
  wait(1);
  struct Case {
    const char* what;
    Vec2 at;
    bool sparkles;
  };
  const Case cases[] = {{"option 2", optionAt(2) + kOff, true},
                        {"option 2 again", optionAt(2) + kOff, false},
                        {"colour 5", colourAt(5) + kOff, true},
                        {"colour 5 again", colourAt(5) + kOff, false},
                        {"option 7", optionAt(7) + kOff, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t before = bursts().size();
    down(c.at);
    frames(1);
    const double tapped = now();
    up(c.at);
    while (now() < tapped + kSparkleDelay - 2 * kFrame) frames(1);
    EXPECT_EQ(bursts().size(), before) << "too early";
    wait(0.5);
    ASSERT_EQ(bursts().size(), before + (c.sparkles ? 1 : 0));
    if (!c.sparkles) continue;
    EXPECT_TRUE(bursts().back().small());
    EXPECT_EQ(bursts().back().at, kSparkleAt);
    EXPECT_NEAR(bursts().back().time, tapped + kSparkleDelay, 2 * kFrame);
  }
}

// The save button, in a window wider than the design so that the margins show the white.
class GirlDressUpSaveTest : public GirlDressUpTest {
 protected:
  static constexpr int kW = 900, kH = 1366;
  struct TimedCall {
    double time;
    std::string method;
    std::vector<std::string> args;
  };

  void SetUp() override {
    GirlDressUpTest::SetUp();
    ASSERT_NE(scenetest::SceneGLEnvironment::renderer(), nullptr);
    vel::setDefaultRenderer(scenetest::SceneGLEnvironment::renderer());
    director().setWindowSize({kW, kH});
    director().setDesignResolution({kW, kH});
    applyScreenFit(kW, kH);
  }
  void TearDown() override {
    vel::MainThreadQueue::instance().waitForWorkers();
    vel::MainThreadQueue::instance().runPending();
    vel::setDefaultRenderer(nullptr);
    GirlDressUpTest::TearDown();
  }
  // Frames with the file writer always done, so the save callback comes in the next frame.
  void step(double seconds) {
    const int n = static_cast<int>(std::lround(seconds * 60));
    for (int i = 0; i < n; ++i) {
      vel::MainThreadQueue::instance().waitForWorkers();
      frames(1);
      const auto& c = host->calls();
      for (size_t k = calls.size(); k < c.size(); ++k) calls.push_back({director().totalTime(), c[k].method, c[k].args});
    }
  }
  std::vector<const TimedCall*> callsTo(const std::string& method) const {
    std::vector<const TimedCall*> out;
    for (const auto& c : calls)
      if (c.method == method) out.push_back(&c);
    return out;
  }
  // Window pixel of a design point, y up.
  static Vec2 window(Vec2 design) { return game().convertToWorldSpace(design); }
  static std::array<int, 3> rgb(const vel::Image& img, Vec2 windowPoint) {
    const uint8_t* p = img.at(static_cast<int>(windowPoint.x), img.height - 1 - static_cast<int>(windowPoint.y));
    return {p[0], p[1], p[2]};
  }
  static std::array<int, 3> pictureRgb(const std::string& name, int x, int yFromTop) {
    auto img = vel::PlaceholderImages::instance().image(name);
    const uint8_t* p = img->at(x, yFromTop);
    return {p[0], p[1], p[2]};
  }
  // The background picture's colour under design point d.
  static std::array<int, 3> background(Vec2 d) {
    // The picture is centred on the screen and may be larger than it.
    auto img = vel::PlaceholderImages::instance().image("GirlDressup-Bg.png");
    return pictureRgb("GirlDressup-Bg.png", static_cast<int>(d.x) + (img->width - 768) / 2,
                      (img->height + 1366) / 2 - 1 - static_cast<int>(d.y));
  }
  static ::testing::AssertionResult near(std::array<int, 3> a, std::array<int, 3> e, int tolerance = 4) {
    for (int i = 0; i < 3; ++i)
      if (std::abs(a[static_cast<size_t>(i)] - e[static_cast<size_t>(i)]) > tolerance)
        return ::testing::AssertionFailure() << "got (" << a[0] << "," << a[1] << "," << a[2] << ") want (" << e[0]
                                             << "," << e[1] << "," << e[2] << ")";
    return ::testing::AssertionSuccess();
  }

  std::vector<TimedCall> calls;
};

TEST_F(GirlDressUpSaveTest, SavesTheFigureOnWhiteWithoutPanelsAndHandsItToTheGallery) {
  start();
  ASSERT_GT(XSpaceToPadding, 40.f);  // margins left and right of the design area
  step(1);
  const vel::Sprite* body = &part(Part::Body);
  const auto bodyTexture = body->texture();

  host->setPermissionGiven(false);
  const double pressed = director().totalTime();
  tap(window(saveButton().position()) + kOff);
  step(0.01);
  ASSERT_EQ(callsTo("RequestPermission").size(), 1u);
  step(0.3);
  EXPECT_FALSE(vel::Files::existsOnDisk(dir.file("Velmira.png")));  // 0.4 s after the press
  step(0.2);
  const std::string path = dir.path() + "/Velmira.png";
  ASSERT_TRUE(vel::Files::existsOnDisk(path));
  EXPECT_EQ(saver().savedPath(), path);
  for (vel::Node* n : saver().hiddenNodes()) EXPECT_TRUE(n->isVisible());
  EXPECT_EQ(body->texture(), bodyTexture);  // the emptied cache left live sprites alone

  // Denied for 2 s after the press, then granted.
  while (director().totalTime() < pressed + 2) step(1.0 / 60);
  host->setPermissionGiven(true);
  step(3);
  const auto polls = callsTo("isPermissionGiven");
  ASSERT_EQ(polls.size(), 2u);
  EXPECT_NEAR(polls[1]->time - polls[0]->time, 1.0, 1e-3);
  const auto saves = callsTo("SaveImageToGallery");
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_NEAR(saves[0]->time - polls[1]->time, 0.3, 1.0 / 60 + 1e-3);
  EXPECT_EQ(saves[0]->args, std::vector<std::string>{"/" + path});
  EXPECT_FALSE(saver().isPolling(game()));
  EXPECT_EQ(callsTo("RequestPermission").size(), 1u);  // asked at the press only

  auto saved = vel::loadImageFile(path);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->width, kW);
  EXPECT_EQ(saved->height, kH);

  // What the player sees, drawn the same way but with the panels in place.
  auto live = vel::RenderTexture::create(kW, kH);
  ASSERT_TRUE(live);
  live->begin(vel::Color4F{1, 1, 1, 1});
  live->visitNode(game());
  live->end();
  const vel::Image screen = live->readPixels();

  // The margins show the background, which covers the whole window.
  for (Vec2 margin : {Vec2{10, 683}, Vec2{kW - 10.f, 400}})
    EXPECT_TRUE(near(rgb(*saved, margin), background(game().convertToNodeSpace(margin))));
  EXPECT_TRUE(near(rgb(*saved, window({384, 80})), background({384, 80})));
  // The figure where it stands: the dress over the body, the hair behind the head still black.
  EXPECT_TRUE(near(rgb(*saved, window({404, 1052})), pictureRgb("GDDress.png", 180, 250)));
  EXPECT_TRUE(near(rgb(*saved, window({324, 1152})), {0, 0, 0}));

  struct Spot {
    const char* what;
    Vec2 design;
    bool inDesignArea;  // else in the margin, where the background reaches too
  };
  const vel::Button& back = game().panel().backButton();
  const Spot spots[] = {
      {"category panel", {670, 810}, true},
      {"option panel", {386, 310}, true},
      {"option slot", optionAt(8) + Vec2{20, 0}, true},
      {"category button", categoryAt(2) + Vec2{20, 0}, true},
      {"page up button", {673, 1120}, true},
      {"save button", saveButton().position(), true},
      {"colour button", colourAt(6) + Vec2{-15, 0}, true},
      {"colour panel", {-30, 875}, false},
      {"back button", back.position() + Vec2{-10, 0}, false},
  };
  for (const Spot& s : spots) {
    const Vec2 w = window(s.design);
    const std::array<int, 3> expected = background(s.design);
    EXPECT_TRUE(near(rgb(*saved, w), expected)) << s.what;
    EXPECT_FALSE(near(rgb(screen, w), expected, 2)) << s.what << " is not on screen there";
  }
}

TEST_F(GirlDressUpSaveTest, PollKeepsGoingWhileThePermissionIsRefused) {
  start();
  host->setPermissionGiven(false);
  tap(window(saveButton().position()) + kOff);
  step(8);
  EXPECT_EQ(callsTo("isPermissionGiven").size(), 7u);
  EXPECT_TRUE(callsTo("SaveImageToGallery").empty());
  EXPECT_TRUE(saver().isPolling(game()));
}

}  // namespace
