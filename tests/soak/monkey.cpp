/*
 * Plays at random like a child: each call of gesture rolls one action, sends it to the Director as
 * touches, keys or text, and steps the game through the frame hook so that the action takes effect
 * over several frames. Touches use window pixels while nodes live in world units, so the helpers
 * search the running scene and convert boxes and centres before a finger is aimed. The choices
 * draw on one generator, so an added or reordered draw changes everything that follows it. Notes
 * describe the actions as they happen, and the counters tally them.
 */
#include "tests/soak/monkey.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/director.h"
#include "engine/nodes/sprite.h"
#include "engine/widgets/text_field.h"
#include "engine/widgets/widget.h"
#include "furniture/exit_pop_up.h"

namespace vel::soak {
namespace {

void touchDown(std::span<const TouchPoint> p) { Director::instance().touchesBegan(p); }
void touchMove(std::span<const TouchPoint> p) { Director::instance().touchesMoved(p); }
void touchUp(std::span<const TouchPoint> p) { Director::instance().touchesEnded(p); }

// Depth first, a node before its children. Visibility is not asked about here, unlike in the other
// searches. The pointer owns nothing and lasts only as long as the scene keeps the node.
ExitPopUp* findPopUp(Node& node) {
  if (auto* p = dynamic_cast<ExitPopUp*>(&node); p && p->isRunning()) return p;
  for (const auto& child : node.children())
    if (ExitPopUp* p = findPopUp(*child)) return p;
  return nullptr;
}

// A hidden or stopped node ends the search for its whole subtree, since its children cannot be
// seen either.
Sprite* findPicture(Node& node, const std::string& fileName) {
  if (!node.isRunning() || !node.isVisible()) return nullptr;
  if (auto* s = dynamic_cast<Sprite*>(&node); s && s->fileName() == fileName) return s;
  for (const auto& child : node.children())
    if (Sprite* s = findPicture(*child, fileName)) return s;
  return nullptr;
}

// World (design units) to window pixels: the inverse of the director's fit, read off two points.
Vec2 worldToWindow(Vec2 world) {
  // Takes the fit to be a scale and an offset per axis, without rotation. If window 0 maps to
  // world -10 and window 1 to -8, the scale is 2, and world 30 is window (30 + 10) / 2 = 20.
  const Director& d = Director::instance();
  Vec2 o = d.windowToWorld({0, 0});
  Vec2 u = d.windowToWorld({1, 1});
  float sx = u.x - o.x, sy = u.y - o.y;
  return {(world.x - o.x) / sx, (world.y - o.y) / sy};
}

std::string at(Vec2 p) { return log::format("(%.0f, %.0f)", static_cast<double>(p.x), static_cast<double>(p.y)); }

// The node's box in window pixels.
Rect windowBox(const Node& node) {
  const Size cs = node.contentSize();
  const Rect world = node.nodeToWorldTransform().applyRect({0, 0, cs.width, cs.height});
  // Taking the minimum and the absolute difference keeps the size from going negative if an axis
  // is flipped between world and window.
  const Vec2 a = worldToWindow({world.minX(), world.minY()}), b = worldToWindow({world.maxX(), world.maxY()});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// What a child would aim at: touch-enabled widgets, nodes with listeners and the pictures under
// them (games hit-test their sprites from a layer's listener), visible and on screen, smaller
// than half the window (a full-screen layer is "anywhere").
void collectTargets(const Node& node, bool underListener, Size window, std::vector<Rect>& out) {
  if (!node.isRunning() || !node.isVisible()) return;
  const bool listens = node.listenerCount() > 0;
  const bool under = underListener || listens;
  const auto* widget = dynamic_cast<const Widget*>(&node);
  // A sprite alone is no target; it needs a listener on itself or on some node above it.
  const bool candidate = (widget && widget->isTouchEnabled()) || listens || (under && dynamic_cast<const Sprite*>(&node));
  if (candidate && node.opacity() > 0) {
    const Rect box = windowBox(node);
    const float area = box.size.width * box.size.height;
    const Rect screen{0, 0, window.width, window.height};
    // The area is measured before clipping, so a huge layer that is mostly off screen still counts
    // as too large. In a 100 x 200 window a box must cover at least 16 and less than 10000 square
    // pixels.
    if (area >= 16 && area < 0.5f * window.width * window.height && box.intersectsRect(screen)) {
      const float x0 = std::max(box.minX(), 0.f), y0 = std::max(box.minY(), 0.f);
      const float x1 = std::min(box.maxX(), window.width), y1 = std::min(box.maxY(), window.height);
      out.push_back({x0, y0, x1 - x0, y1 - y0});
    }
  }
  // Children are visited even if this node was rejected, because a full-screen layer often holds
  // the small things worth aiming at.
  for (const auto& child : node.children()) collectTargets(*child, under, window, out);
}

TextField* findField(Node& node) {
  if (!node.isRunning() || !node.isVisible()) return nullptr;
  if (auto* f = dynamic_cast<TextField*>(&node); f && f->isTouchEnabled()) return f;
  for (const auto& child : node.children())
    if (TextField* f = findField(*child)) return f;
  return nullptr;
}

// The pop-up's buttons have popped in (they grow from nothing over a second).
bool buttonsUp(const ExitPopUp& popUp) {
  for (const Sprite* b : {&popUp.yesButton(), &popUp.noButton()})
    if (!b->isVisible() || b->scaleX() < 0.85f || b->scaleY() < 0.85f) return false;
  return true;
}

}  // namespace

// The run seed fills the high 32 bits and the level the low 32, so run 1, level 2 starts from
// 0x100000002. The cast to uint32_t keeps a negative level from spreading its sign bits over the
// run seed.
uint32_t Monkey::seedFor(uint32_t runSeed, int level) {
  // splitmix64 of both: nearby seeds and levels give unrelated streams.
  uint64_t z = (static_cast<uint64_t>(runSeed) << 32 | static_cast<uint32_t>(level)) + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>(z ^ (z >> 31));
}

// The frame and note hooks are called without a check and must be set; the two background hooks
// may be left empty.
Monkey::Monkey(uint32_t seed, Size window, Hooks hooks) : rng_(seed), window_(window), hooks_(std::move(hooks)) {}

Vec2 Monkey::anyPoint() {
  // Mostly on screen, sometimes just past an edge, where children's fingers slide off.
  std::uniform_real_distribution<float> x(-20, window_.width + 20), y(-20, window_.height + 20);
  // Values in braces are evaluated left to right, so x is drawn before y.
  return {x(rng_), y(rng_)};
}

// Half the calls try to aim; they fall back to any point if there is no scene, no target or a
// transition is running. Each call raises exactly one of the two counters.
Vec2 Monkey::startPoint() {
  if (frames(0, 1) == 0) {
    Scene* scene = Director::instance().runningScene();
    std::vector<Rect> targets;
    if (scene && !Director::instance().transition()) collectTargets(*scene, false, window_, targets);
    // An empty list must not reach the pick below, where frames(0, -1) would be an invalid range.
    if (!targets.empty()) {
      const Rect& box = targets[static_cast<size_t>(frames(0, static_cast<int>(targets.size()) - 1))];
      // Inside the middle four fifths: a child's finger is not precise, but it is aimed.
      std::uniform_real_distribution<float> fx(0.1f, 0.9f);
      ++counts_.aimed;
      return {box.minX() + box.size.width * fx(rng_), box.minY() + box.size.height * fx(rng_)};
    }
  }
  ++counts_.unaimed;
  return anyPoint();
}

// Both ends are included, and lo must not exceed hi.
int Monkey::frames(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

// Asks about quitting before each frame, so a gesture under way winds down without stepping a game
// that has ended.
void Monkey::run(int count) {
  for (int i = 0; i < count && !Director::instance().shouldQuit(); ++i) hooks_.frame();
}

// Ids 0 to 5: whichever finger comes down, ids go back to the pool and come again.
int Monkey::fingerId() { return frames(0, 5); }

// The final frame lets the game handle the release before the next action begins.
void Monkey::tap(Vec2 p, int holdFrames, int id) {
  TouchPoint t{id, p};
  touchDown(std::span(&t, 1));
  run(holdFrames);
  touchUp(std::span(&t, 1));
  run(1);
  counts_.maxFingers = std::max(counts_.maxFingers, 1);
}

void Monkey::drag() {
  Vec2 a = startPoint(), b = anyPoint();
  const int n = frames(2, 40);
  const int id = fingerId();
  hooks_.note("drag " + at(a) + " -> " + at(b) + " over " + std::to_string(n) + " frames, finger " + std::to_string(id));
  TouchPoint t{id, a};
  touchDown(std::span(&t, 1));
  run(1);
  // Starting at 1 avoids repeating the touch-down point, and the last step arrives at b: from 10
  // to 50 in 4 steps gives 20, 30, 40, 50.
  for (int i = 1; i <= n; ++i) {
    float f = static_cast<float>(i) / static_cast<float>(n);
    t.location = {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
    touchMove(std::span(&t, 1));
    run(1);
  }
  touchUp(std::span(&t, 1));
  run(1);
  counts_.maxFingers = std::max(counts_.maxFingers, 1);
}

// The count must be 1 to 6: the note reads the first finger, and there are six ids to hand out.
// Shuffling them keeps ids distinct within the gesture.
void Monkey::fingers(int count) {
  std::array<int, 6> ids = {0, 1, 2, 3, 4, 5};
  std::shuffle(ids.begin(), ids.end(), rng_);
  std::vector<TouchPoint> down;
  for (int i = 0; i < count; ++i) down.push_back({ids[static_cast<size_t>(i)], i == 0 ? startPoint() : anyPoint()});
  hooks_.note(std::to_string(count) + " fingers from " + at(down[0].location));
  counts_.maxFingers = std::max(counts_.maxFingers, count);
  // Fingers land together or one after another, wander, and lift in any order.
  if (frames(0, 1) == 0) {
    touchDown(down);
  } else {
    for (const TouchPoint& p : down) {
      touchDown(std::span(&p, 1));
      run(frames(0, 3));
    }
  }
  const int n = frames(1, 30);
  // Each finger takes a random walk with a spread of 12 pixels per axis and frame. Nothing clamps
  // it, so fingers may wander off the window.
  std::normal_distribution<float> jitter(0, 12);
  for (int i = 0; i < n; ++i) {
    for (TouchPoint& p : down) p.location += Vec2{jitter(rng_), jitter(rng_)};
    touchMove(down);
    run(1);
  }
  std::shuffle(down.begin(), down.end(), rng_);
  for (const TouchPoint& p : down) {
    // About one finger in ten is cancelled instead of lifted, so games meet both endings.
    if (frames(0, 9) == 0) Director::instance().touchesCancelled(std::span(&p, 1));
    else touchUp(std::span(&p, 1));
    run(frames(0, 2));
  }
  run(1);
}

void Monkey::pinch() {
  Vec2 c = anyPoint();
  std::uniform_real_distribution<float> r(10, window_.width * 0.4f), turn(-1.5f, 1.5f);
  float r0 = r(rng_), r1 = r(rng_), a0 = turn(rng_), a1 = a0 + turn(rng_);
  hooks_.note("pinch at " + at(c));
  // The two fingers sit on opposite sides of c, so the centre stays put while radius and angle
  // change.
  auto pair = [&](float radius, float angle) {
    Vec2 d{radius * std::cos(angle), radius * std::sin(angle)};
    return std::array<TouchPoint, 2>{TouchPoint{1, c + d}, TouchPoint{2, c - d}};
  };
  auto pts = pair(r0, a0);
  touchDown(pts);
  run(1);
  const int n = frames(5, 40);
  for (int i = 1; i <= n; ++i) {
    float f = static_cast<float>(i) / static_cast<float>(n);
    pts = pair(r0 + (r1 - r0) * f, a0 + (a1 - a0) * f);
    touchMove(pts);
    run(1);
  }
  touchUp(pts);
  run(1);
  counts_.maxFingers = std::max(counts_.maxFingers, 2);
}

void Monkey::backKey() {
  hooks_.note("back key");
  Director::instance().keyPressed(KeyCode::Back);
  Director::instance().keyReleased(KeyCode::Back);
  run(1);
  // The pop-up, if this scene has one, once its buttons have popped in (a second or so).
  ExitPopUp* popUp = nullptr;
  // Waits up to 180 frames for the buttons, but gives up after 20 if no pop-up shows. The search
  // is repeated on each pass because a frame can replace the scene.
  for (int i = 0; i < 3 * 60 && !Director::instance().shouldQuit(); ++i) {
    Scene* scene = Director::instance().runningScene();
    popUp = scene && !Director::instance().transition() ? findPopUp(*scene) : nullptr;
    if (popUp ? buttonsUp(*popUp) : i >= 20) break;
    run(1);
  }
  if (!popUp || !buttonsUp(*popUp)) return;
  // No more often than Yes, so visits last; now and then it stays open under the next gestures.
  const int answer = frames(0, 19);
  // Of the twenty equal rolls, 0 to 10 press No, 11 to 15 press Yes and 16 to 19 leave the pop-up
  // open: 55, 25 and 20 percent.
  if (answer >= 16) {
    ++counts_.popUpLeftOpen;
    hooks_.note("exit pop-up left open");
    return;
  }
  const bool yes = answer >= 11;
  Sprite& button = yes ? popUp->yesButton() : popUp->noButton();
  Size s = button.contentSize();
  Vec2 p = worldToWindow(button.convertToWorldSpace({s.width / 2, s.height / 2}));
  hooks_.note(std::string("exit pop-up: ") + (yes ? "yes" : "no") + " at " + at(p));
  Scene* before = Director::instance().runningScene();
  tap(p, 1, fingerId());
  // Counts the press itself; one that has no effect is also counted as missed below.
  ++(yes ? counts_.popUpYes : counts_.popUpNo);
  // An answer closes the pop-up (No) or leaves the scene (Yes, half a second later).
  for (int i = 0; i < 60; ++i) {
    // The scene is compared first, so the pop-up is searched for only in the scene that was
    // running before the tap.
    Scene* now = Director::instance().runningScene();
    // Yes on the main screen ends the game.
    if (Director::instance().shouldQuit() || now != before || Director::instance().transition() || !findPopUp(*now))
      return;
    run(1);
  }
  ++counts_.popUpMissed;
  hooks_.note("exit pop-up: the answer was not taken");
}

// True means that the tap was sent, not that the game reacted; false means nothing was sent.
bool Monkey::tapPicture(const std::string& fileName) {
  Scene* scene = Director::instance().runningScene();
  Sprite* sprite = scene ? findPicture(*scene, fileName) : nullptr;
  if (!sprite) return false;
  Size s = sprite->contentSize();
  Vec2 p = worldToWindow(sprite->convertToWorldSpace({s.width / 2, s.height / 2}));
  hooks_.note("tap " + fileName + " at " + at(p));
  tap(p, 1, 0);
  return true;
}

void Monkey::text() {
  if (!TextField::focused()) {
    // Typing needs a focused field: the child taps one first, if the scene shows any.
    Scene* scene = Director::instance().runningScene();
    TextField* field = scene ? findField(*scene) : nullptr;
    if (!field) return;
    const Rect box = windowBox(*field);
    const Vec2 p{box.midX(), box.midY()};
    hooks_.note("tap the text field at " + at(p));
    tap(p, 1, fingerId());
    // The tap may fail to give focus, for instance when something covers the field; then no text
    // is sent or counted.
    if (!TextField::focused()) return;
  }
  static const std::array<const char*, 8> kTexts = {
      "a", "Hello", "\xC3\xA9t\xC3\xA9", "\xF0\x9F\x98\x80\xF0\x9F\x90\xB1", "1234567890",
      "a very long line of typing that goes on well past any field's maximum length, and on", " ", "\xE4\xBD\xA0\xE5\xA5\xBD"};
  const char* t = kTexts[static_cast<size_t>(frames(0, static_cast<int>(kTexts.size()) - 1))];
  hooks_.note(std::string("text \"") + t + "\"");
  Director::instance().textInput(t);
  ++counts_.texts;
  run(1);
}

void Monkey::background() {
  if (!hooks_.toBackground || !hooks_.toForeground) return;
  const int away = frames(5, 120);
  hooks_.note("to the background for " + std::to_string(away) + " frames");
  hooks_.toBackground();
  // Frames keep being stepped while away, so the game's behaviour in the background is exercised
  // too.
  run(away);
  hooks_.toForeground();
  ++counts_.backgrounds;
  run(1);
}

void Monkey::gesture() {
  ++counts_.gestures;
  // The limits add up, so the gap between neighbours is the percentage: 32 taps, 8 long presses,
  // 16 drags, 21 for two to five fingers, 5 pinches, 5 back keys, 3 texts, 2 backgrounds and 8
  // idle. Moving one limit changes the share on both sides of it.
  const int kind = frames(0, 99);
  if (kind < 32) {
    Vec2 p = startPoint();
    const int id = fingerId();
    hooks_.note("tap " + at(p) + ", finger " + std::to_string(id));
    tap(p, frames(1, 4), id);
  } else if (kind < 40) {
    Vec2 p = startPoint();
    hooks_.note("long press " + at(p));
    tap(p, frames(40, 90), fingerId());
  } else if (kind < 56) {
    drag();
  } else if (kind < 66) {
    fingers(2);
  } else if (kind < 72) {
    fingers(3);
  } else if (kind < 75) {
    fingers(4);
  } else if (kind < 77) {
    fingers(5);
  } else if (kind < 82) {
    pinch();
  } else if (kind < 87) {
    backKey();
  } else if (kind < 90) {
    text();
  } else if (kind < 92) {
    background();
  } else {
    const int n = frames(1, 40);
    hooks_.note("idle " + std::to_string(n) + " frames");
    run(n);
  }
}

}  // namespace vel::soak
