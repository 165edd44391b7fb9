#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/event_listener.h"
#include "engine/render/gl_context.h"
#include "engine/widgets/scroll_view.h"
#include "platform/desktop/runner/display_check.h"
#include "platform/desktop/runner/window_input.h"

namespace vel::runner {
namespace {

// A 100 x 200 window; the scene writes down what reaches the game, in window pixels (y up).
class WindowInputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    GLContextOptions o;
    o.width = 100;
    o.height = 200;
    o.headless = true;
    context = GLContext::create(o).release();
  }
  static void TearDownTestSuite() {
    delete context;  // NOLINT: suite-wide object
    context = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(context);
    Director::resetInstance();
    Director& d = Director::instance();
    d.setWindowSize({100, 200});
    auto scene = Scene::create();
    auto touches = TouchAllAtOnceListener::create();
    auto note = [this](const char* what) {
      return [this, what](std::span<const Touch> ts, Event&) {
        for (const Touch& t : ts)
          seen.push_back(std::string(what) + " " + std::to_string(t.id) + " " +
                         std::to_string(static_cast<int>(t.windowLocation.x)) + "," +
                         std::to_string(static_cast<int>(t.windowLocation.y)));
      };
    };
    touches->onTouchesBegan = [this, began = note("began")](std::span<const Touch> ts, Event& e) {
      ++beganEvents;
      began(ts, e);
    };
    touches->onTouchesMoved = note("moved");
    touches->onTouchesEnded = note("ended");
    touches->onTouchesCancelled = note("cancelled");
    scene->addEventListener(std::move(touches));
    auto keys = KeyboardListener::create();
    keys->onKeyPressed = [this](KeyCode k, Event&) { seen.push_back("key " + std::to_string(static_cast<int>(k))); };
    keys->onTextInput = [this](const std::string& s, Event&) { seen.push_back("text " + s); };
    scene->addEventListener(std::move(keys));
    d.runWithScene(std::move(scene));
    input = std::make_unique<WindowInput>(context->window(),
                                          WindowInput::Callbacks{[this] { seen.push_back("background"); },
                                                                 [this] { seen.push_back("foreground"); }});
    SDL_SetModState(KMOD_NONE);
    SDL_StopTextInput();
  }
  void TearDown() override {
    SDL_SetModState(KMOD_NONE);
    input.reset();
    Director::resetInstance();
  }

  void mouse(uint32_t type, int x, int y, uint32_t which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      e.motion.which = which;
    } else {
      e.button.x = x;
      e.button.y = y;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.which = which;
    }
    input->handle(e);
  }
  void finger(uint32_t type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    input->handle(e);
  }
  void key(SDL_Keycode sym, bool down = true) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    input->handle(e);
  }
  std::vector<std::string> frame() {
    Director::instance().mainLoopStep(1.f / 60);
    return std::exchange(seen, {});
  }

  static inline GLContext* context = nullptr;
  std::unique_ptr<WindowInput> input;
  std::vector<std::string> seen;
  int beganEvents = 0;
};

static std::string keyName(KeyCode k) { return "key " + std::to_string(static_cast<int>(k)); }

TEST_F(WindowInputTest, TheMouseIsFingerZeroWithYFlipped) {
  mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
  EXPECT_EQ(frame(), std::vector<std::string>{"began 0 10,180"});
  mouse(SDL_MOUSEMOTION, 30, 50);
  EXPECT_EQ(frame(), std::vector<std::string>{"moved 0 30,150"});
  mouse(SDL_MOUSEBUTTONUP, 30, 50);
  EXPECT_EQ(frame(), std::vector<std::string>{"ended 0 30,150"});
  // Moving with no button down, and SDL's mouse copies of touches, are not touches.
  mouse(SDL_MOUSEMOTION, 40, 40);
  mouse(SDL_MOUSEBUTTONDOWN, 40, 40, SDL_TOUCH_MOUSEID);
  EXPECT_TRUE(frame().empty());
}

TEST_F(WindowInputTest, CtrlDragAddsAFingerMirroredAroundTheCentre) {
  SDL_SetModState(KMOD_LCTRL);
  mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
  EXPECT_EQ(frame(), (std::vector<std::string>{"began 0 10,180", "began 1 90,20"}));
  EXPECT_EQ(beganEvents, 1) << "both fingers begin in one touch event";
  mouse(SDL_MOUSEMOTION, 20, 40);
  EXPECT_EQ(frame(), (std::vector<std::string>{"moved 0 20,160", "moved 1 80,40"}));
  // Letting go of Ctrl mid-drag lifts the mirrored finger only.
  SDL_SetModState(KMOD_NONE);
  mouse(SDL_MOUSEMOTION, 25, 40);
  EXPECT_EQ(frame(), (std::vector<std::string>{"ended 1 75,40", "moved 0 25,160"}));
  SDL_SetModState(KMOD_RCTRL);
  mouse(SDL_MOUSEMOTION, 30, 40);
  mouse(SDL_MOUSEBUTTONUP, 30, 40);
  EXPECT_EQ(frame(), (std::vector<std::string>{"began 1 70,40", "moved 0 30,160", "moved 1 70,40",
                                               "ended 0 30,160", "ended 1 70,40"}));
}

TEST_F(WindowInputTest, TouchFingersGetSmallReusedIds) {
  finger(SDL_FINGERDOWN, 7001, 0.5f, 0.25f);
  finger(SDL_FINGERDOWN, 9002, 0.1f, 0.5f);
  EXPECT_EQ(frame(), (std::vector<std::string>{"began 1 50,150", "began 2 10,100"}));
  finger(SDL_FINGERUP, 7001, 0.5f, 0.25f);
  finger(SDL_FINGERDOWN, 1234, 0.2f, 1.0f);
  finger(SDL_FINGERMOTION, 9002, 0.2f, 0.5f);
  // A moved event carries every finger that is down.
  EXPECT_EQ(frame(), (std::vector<std::string>{"ended 1 50,150", "began 1 20,0", "moved 2 20,100", "moved 1 20,0"}));
  // Motion of a finger that never went down is dropped.
  finger(SDL_FINGERMOTION, 5555, 0.2f, 0.5f);
  EXPECT_EQ(frame(), (std::vector<std::string>{}));
}

TEST_F(WindowInputTest, EscapeAndBackspaceAreBackUnlessTextIsBeingTyped) {
  key(SDLK_ESCAPE);
  key(SDLK_BACKSPACE);
  EXPECT_EQ(frame(), (std::vector<std::string>{keyName(KeyCode::Back), keyName(KeyCode::Back)}));
  SDL_StartTextInput();
  key(SDLK_BACKSPACE);
  key(SDLK_ESCAPE);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "h\xc3\xa9");
  input->handle(text);
  EXPECT_EQ(frame(), (std::vector<std::string>{keyName(KeyCode::Backspace), keyName(KeyCode::Back), "text h\xc3\xa9"}));
  SDL_StopTextInput();
}

TEST_F(WindowInputTest, FocusAndAppEventsMoveTheGameToTheBackgroundAndBack) {
  mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  input->handle(e);
  e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  input->handle(e);
  SDL_Event app{};
  app.type = SDL_APP_WILLENTERBACKGROUND;
  input->handle(app);
  app.type = SDL_APP_DIDENTERFOREGROUND;
  input->handle(app);
  // The finger that was down when focus went is cancelled, not left hanging.
  EXPECT_EQ(frame(), (std::vector<std::string>{"background", "foreground", "background", "foreground",
                                               "began 0 10,180", "cancelled 0 10,180"}));
}

}  // namespace
}  // namespace vel::runner

namespace vel::runner {
namespace {

// The window grown to 300 x 300 after the game was fitted to 100 x 200: the picture is 150 x 300
// in the middle, and a click lands where the picture shows that point.
TEST_F(WindowInputTest, AfterAResizeTouchesLandWhereTheyAreDrawn) {
  const WindowView view = letterbox({100, 200}, {300, 300});
  EXPECT_EQ(view.viewport, Rect(75, 0, 150, 300));
  input->setView(view);
  SDL_SetWindowSize(context->window(), 300, 300);
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(context->window(), &w, &h);
  EXPECT_EQ(w, 300);
  EXPECT_EQ(h, 300);
  mouse(SDL_MOUSEBUTTONDOWN, 150, 150);  // the middle of the window is the middle of the picture
  mouse(SDL_MOUSEBUTTONUP, 75 + 15, 300 - 30);
  EXPECT_EQ(frame(), (std::vector<std::string>{"began 0 50,100", "ended 0 10,20"}));
  SDL_SetWindowSize(context->window(), 100, 200);
  EXPECT_EQ(view.toLogical({75, 0}), Vec2(0, 0));
  EXPECT_EQ(view.toLogical({225, 300}), Vec2(100, 200));
  EXPECT_LT(view.toLogical({10, 150}).x, 0);  // on the left bar: outside the picture
}

TEST(WindowView, LetterboxKeepsTheFittedPictureWhole) {
  struct Case {
    Size logical, drawable;
    Rect viewport;
  };
  const Case cases[] = {
      {{540, 960}, {540, 960}, {0, 0, 540, 960}},       // unchanged
      {{540, 960}, {1080, 1920}, {0, 0, 1080, 1920}},   // same ratio, larger
      {{540, 960}, {1000, 960}, {230, 0, 540, 960}},    // wider: bars left and right
      {{540, 960}, {540, 1400}, {0, 220, 540, 960}},    // taller: bars above and below
      {{540, 960}, {270, 300}, {50, 0, 169, 300}},      // smaller and wider
  };
  for (const Case& c : cases) {
    const WindowView v = letterbox(c.logical, c.drawable);
    EXPECT_EQ(v.viewport.origin.y, c.viewport.origin.y) << c.drawable.width << "x" << c.drawable.height;
    EXPECT_EQ(v.viewport.size.height, c.viewport.size.height);
    EXPECT_NEAR(v.viewport.origin.x, c.viewport.origin.x, 1);
    EXPECT_NEAR(v.viewport.size.width, c.viewport.size.width, 1);
  }
}

TEST(DisplayCheck, AWindowNeedsADisplay) {
  EXPECT_TRUE(displayAvailable(nullptr, ":0", nullptr));
  EXPECT_TRUE(displayAvailable(nullptr, nullptr, "wayland-0"));
  EXPECT_TRUE(displayAvailable("x11", ":1", nullptr));
  EXPECT_FALSE(displayAvailable(nullptr, nullptr, nullptr));
  EXPECT_FALSE(displayAvailable(nullptr, "", ""));
  EXPECT_FALSE(displayAvailable("offscreen", ":0", nullptr));  // a window nobody can see
  EXPECT_FALSE(displayAvailable("dummy", ":0", nullptr));
  const std::string says = noDisplayMessage();
  EXPECT_EQ(says.find('\n'), std::string::npos);
  EXPECT_NE(says.find("--tour DIR"), std::string::npos);
  EXPECT_NE(says.find("--headless --script"), std::string::npos);
}

// The wheel moves the scroll view under the pointer the way a finger dragging up would.
TEST_F(WindowInputTest, TheWheelScrollsTheScrollViewUnderThePointer) {
  frame();
  Scene* scene = Director::instance().runningScene();
  ASSERT_TRUE(scene);
  auto& list = scene->addChild(ScrollView::create({100, 100}, ScrollDirection::Vertical));
  list.setPosition(0, 0);  // the window's lower half; SDL's y runs down, so rows 100 to 200
  list.setInnerContainerSize({100, 1000});
  frame();
  auto wheel = [&](int x, int y, float steps) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.mouseX = x;
    e.wheel.mouseY = y;
    e.wheel.y = static_cast<Sint32>(steps);
    e.wheel.preciseY = steps;
    input->handle(e);
    for (int i = 0; i < 20; ++i) frame();
  };
  const float top = list.container().position().y;
  wheel(50, 150, -1);  // towards the user: the content moves up, showing what lies below
  const float once = list.container().position().y;
  EXPECT_NEAR(once - top, WheelScroll::kStep, 0.5);
  EXPECT_TRUE(seen.empty()) << "no touch reaches the game";
  wheel(50, 150, -0.5f);  // a touchpad's part of a notch
  EXPECT_NEAR(list.container().position().y - once, WheelScroll::kStep / 2, 0.5);
  wheel(50, 50, -1);  // above the list: nothing under the pointer
  EXPECT_NEAR(list.container().position().y - once, WheelScroll::kStep / 2, 0.5);
  wheel(50, 150, 3);  // back up, no further than the top
  EXPECT_NEAR(list.container().position().y, top, 0.5);
  Director::instance().setInputEnabled(false);  // TouchOff holds for the wheel too
  wheel(50, 150, -1);
  EXPECT_NEAR(list.container().position().y, top, 0.5);
  Director::instance().setInputEnabled(true);
}

}  // namespace
}  // namespace vel::runner
