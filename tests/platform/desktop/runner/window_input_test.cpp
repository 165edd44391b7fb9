#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/event_listener.h"
#include "engine/render/gl_context.h"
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
    touches->onTouchesBegan = note("began");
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
