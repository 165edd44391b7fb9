/*
 * Sorts each SDL event by type, converts its position to y-up logical pixels and passes it to the
 * director as touches, keys or text, or to the wheel scroller. The mouse keeps a small state of
 * its own (button down, mirror finger down, last position), so every press it reports is later
 * matched by an end or a cancel. Real touches go through a map from SDL's finger ids to small
 * numbers. Losing the focus or going to the background cancels the mouse touch before the callback
 * runs.
 */
#include "platform/desktop/runner/window_input.h"

#include <array>
#include <utility>

#include "engine/core/director.h"

namespace vel::runner {
namespace {

// The span points at a local, so it is valid only for the length of the call; the three helpers
// below work the same way.
void began(int id, Vec2 p) {
  TouchPoint t{id, p};
  Director::instance().touchesBegan(std::span(&t, 1));
}
void moved(int id, Vec2 p) {
  TouchPoint t{id, p};
  Director::instance().touchesMoved(std::span(&t, 1));
}
void ended(int id, Vec2 p) {
  TouchPoint t{id, p};
  Director::instance().touchesEnded(std::span(&t, 1));
}
void cancelled(int id, Vec2 p) {
  TouchPoint t{id, p};
  Director::instance().touchesCancelled(std::span(&t, 1));
}

bool ctrlHeld() { return (SDL_GetModState() & KMOD_CTRL) != 0; }

}  // namespace

WindowInput::WindowInput(SDL_Window* window, Callbacks callbacks) : window_(window), callbacks_(std::move(callbacks)) {}

Size WindowInput::drawable() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

// Before a resize sets a view, the logical window is simply the drawable. The mirror finger is
// reflected within this size.
Size WindowInput::logical() const { return view_ ? view_->logical : drawable(); }

// Window points and drawable pixels differ on high-density displays, so the point is scaled first
// and then flipped. With an 800x600 window and a 1600x1200 drawable, (100, 50) becomes (200,
// 1100). A window of zero size uses a scale of 1 instead of dividing by zero.
Vec2 WindowInput::toPixels(float windowX, float windowY) const {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  Size px = drawable();
  float sx = ww > 0 ? px.width / static_cast<float>(ww) : 1;
  float sy = wh > 0 ? px.height / static_cast<float>(wh) : 1;
  const Vec2 pixel{windowX * sx, px.height - windowY * sy};
  return view_ ? view_->toLogical(pixel) : pixel;
}

void WindowInput::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      // Touches arrive as finger events; SDL's mouse copies of them are dropped.
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        mouseDown(toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), ctrlHeld());
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID)
        mouseMove(toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)), ctrlHeld());
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        mouseUp(toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      finger(e.tfinger, e.type);
      break;
    case SDL_KEYDOWN:
      key(e.key, true);
      break;
    case SDL_KEYUP:
      key(e.key, false);
      break;
    case SDL_MOUSEWHEEL: {
      // While the button is held the drag owns the content, so the wheel is ignored.
      if (e.wheel.which == SDL_TOUCH_MOUSEID || mouseDown_) break;
      // SDL negates the amounts of a flipped wheel; multiplying by -1 undoes that, so a flipped -1
      // reaches the scroller as 1.
      const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
      wheel_.scroll(toPixels(static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY)),
                    {e.wheel.preciseX * flip, e.wheel.preciseY * flip});
      break;
    }
    case SDL_TEXTINPUT:
      Director::instance().textInput(e.text.text);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // The release may never reach this window once the focus is gone, so the touch is
        // cancelled here, ahead of the background callback.
        cancelMouse();
        if (callbacks_.background) callbacks_.background();
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        if (callbacks_.foreground) callbacks_.foreground();
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      cancelMouse();
      if (callbacks_.background) callbacks_.background();
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      if (callbacks_.foreground) callbacks_.foreground();
      break;
    default:
      break;
  }
}

void WindowInput::mouseDown(Vec2 p, bool ctrl) {
  if (mouseDown_) return;
  mouseDown_ = true;
  mouseAt_ = p;
  if (ctrl) {
    // One event for both, so the scene sees a two-finger touch, not a second finger of its own.
    mirrorDown_ = true;
    // The mirror is a half turn about the centre: in an 800x600 logical window, (100, 200) pairs
    // with (700, 400).
    std::array<TouchPoint, 2> both{{{kMouseFinger, p}, {kMirrorFinger, mirrored(p, logical())}}};
    Director::instance().touchesBegan(both);
    return;
  }
  began(kMouseFinger, p);
}

void WindowInput::mouseMove(Vec2 p, bool ctrl) {
  if (!mouseDown_) return;
  // Kept for cancelMouse, whose events carry no pointer position.
  mouseAt_ = p;
  // Ctrl may be pressed or let go in the middle of a drag.
  if (ctrl && !mirrorDown_) {
    mirrorDown_ = true;
    began(kMirrorFinger, mirrored(p, logical()));
  } else if (!ctrl && mirrorDown_) {
    mirrorDown_ = false;
    ended(kMirrorFinger, mirrored(p, logical()));
  }
  // The flag is already up to date, so a mirror finger begun just above is part of this move and
  // one just ended is not.
  if (mirrorDown_) {
    std::array<TouchPoint, 2> both{{{kMouseFinger, p}, {kMirrorFinger, mirrored(p, logical())}}};
    Director::instance().touchesMoved(both);
  } else {
    moved(kMouseFinger, p);
  }
}

void WindowInput::mouseUp(Vec2 p) {
  if (!mouseDown_) return;
  mouseDown_ = false;
  // The flag decides, not the Ctrl key: if Ctrl was let go without a further motion, the mirror
  // finger is still down and has to end here.
  if (mirrorDown_) {
    mirrorDown_ = false;
    std::array<TouchPoint, 2> both{{{kMouseFinger, p}, {kMirrorFinger, mirrored(p, logical())}}};
    Director::instance().touchesEnded(both);
  } else {
    ended(kMouseFinger, p);
  }
}

void WindowInput::cancelMouse() {
  // Makes a repeated cancel harmless, as when focus loss and a background event both arrive.
  if (!mouseDown_) return;
  mouseDown_ = false;
  cancelled(kMouseFinger, mouseAt_);
  if (mirrorDown_) cancelled(kMirrorFinger, mirrored(mouseAt_, logical()));
  mirrorDown_ = false;
}

void WindowInput::finger(const SDL_TouchFingerEvent& f, uint32_t type) {
  Size px = drawable();
  Vec2 p{f.x * px.width, px.height - f.y * px.height};  // normalised, y down
  if (view_) p = view_->toLogical(p);
  auto it = fingers_.find(f.fingerId);
  if (type == SDL_FINGERDOWN) {
    // A second down for a finger already held keeps its number and sends nothing.
    if (it != fingers_.end()) return;
    // The smallest free number keeps ids small and reused, as on a phone.
    for (int id = 1; id <= kMaxTouchFinger; ++id) {
      bool used = false;
      // With 1 and 3 held, the next finger gets 2.
      for (const auto& [sdlId, ours] : fingers_) used = used || ours == id;
      if (used) continue;
      fingers_[f.fingerId] = id;
      began(id, p);
      return;
    }
    return;  // a tenth finger is ignored
  }
  // Motion and lift of a finger that was never given a number are dropped here.
  if (it == fingers_.end()) return;
  if (type == SDL_FINGERMOTION) {
    moved(it->second, p);
  } else {
    // The number is read before the erase, which invalidates the iterator and frees the number for
    // reuse.
    ended(it->second, p);
    fingers_.erase(it);
  }
}

void WindowInput::key(const SDL_KeyboardEvent& k, bool down) {
  auto send = [down](KeyCode code) {
    if (down) Director::instance().keyPressed(code);
    else Director::instance().keyReleased(code);
  };
  const bool typing = SDL_IsTextInputActive() == SDL_TRUE;
  switch (k.keysym.sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      // Holding the key sends one Back press; the release has no repeat flag and passes.
      if (!k.repeat) send(KeyCode::Back);
      break;
    case SDLK_BACKSPACE:
      // A focused text field takes Backspace for deleting; otherwise it is the back key.
      if (typing) send(KeyCode::Backspace);
      else if (!k.repeat) send(KeyCode::Back);
      break;
    // From here on repeats go through, so a held Delete or arrow key keeps acting.
    case SDLK_DELETE: send(KeyCode::Delete); break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: send(KeyCode::Enter); break;
    case SDLK_TAB: send(KeyCode::Tab); break;
    case SDLK_LEFT: send(KeyCode::Left); break;
    case SDLK_RIGHT: send(KeyCode::Right); break;
    case SDLK_UP: send(KeyCode::Up); break;
    case SDLK_DOWN: send(KeyCode::Down); break;
    case SDLK_HOME: send(KeyCode::Home); break;
    case SDLK_END: send(KeyCode::End); break;
    case SDLK_MENU: send(KeyCode::Menu); break;
    default: break;
  }
}

}  // namespace vel::runner
