#include "tests/soak/monkey.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/director.h"
#include "engine/nodes/sprite.h"
#include "furniture/exit_pop_up.h"

namespace vel::soak {
namespace {

void touchDown(std::span<const TouchPoint> p) { Director::instance().touchesBegan(p); }
void touchMove(std::span<const TouchPoint> p) { Director::instance().touchesMoved(p); }
void touchUp(std::span<const TouchPoint> p) { Director::instance().touchesEnded(p); }

ExitPopUp* findPopUp(Node& node) {
  if (auto* p = dynamic_cast<ExitPopUp*>(&node); p && p->isRunning()) return p;
  for (const auto& child : node.children())
    if (ExitPopUp* p = findPopUp(*child)) return p;
  return nullptr;
}

Sprite* findPicture(Node& node, const std::string& fileName) {
  if (!node.isRunning() || !node.isVisible()) return nullptr;
  if (auto* s = dynamic_cast<Sprite*>(&node); s && s->fileName() == fileName) return s;
  for (const auto& child : node.children())
    if (Sprite* s = findPicture(*child, fileName)) return s;
  return nullptr;
}

// World (design units) to window pixels: the inverse of the director's fit, read off two points.
Vec2 worldToWindow(Vec2 world) {
  const Director& d = Director::instance();
  Vec2 o = d.windowToWorld({0, 0});
  Vec2 u = d.windowToWorld({1, 1});
  float sx = u.x - o.x, sy = u.y - o.y;
  return {(world.x - o.x) / sx, (world.y - o.y) / sy};
}

std::string at(Vec2 p) { return log::format("(%.0f, %.0f)", static_cast<double>(p.x), static_cast<double>(p.y)); }

}  // namespace

Monkey::Monkey(uint32_t seed, Size window, std::function<void()> frame, std::function<void(const std::string&)> note)
    : rng_(seed), window_(window), frame_(std::move(frame)), note_(std::move(note)) {}

Vec2 Monkey::anyPoint() {
  // Mostly on screen, sometimes just past an edge, where children's fingers slide off.
  std::uniform_real_distribution<float> x(-20, window_.width + 20), y(-20, window_.height + 20);
  return {x(rng_), y(rng_)};
}

int Monkey::frames(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

void Monkey::run(int count) {
  for (int i = 0; i < count && !Director::instance().shouldQuit(); ++i) frame_();
}

void Monkey::tap(Vec2 p, int holdFrames) {
  TouchPoint t{0, p};
  touchDown(std::span(&t, 1));
  run(holdFrames);
  touchUp(std::span(&t, 1));
  run(1);
}

void Monkey::drag() {
  Vec2 a = anyPoint(), b = anyPoint();
  const int n = frames(2, 40);
  note_("drag " + at(a) + " -> " + at(b) + " over " + std::to_string(n) + " frames");
  TouchPoint t{0, a};
  touchDown(std::span(&t, 1));
  run(1);
  for (int i = 1; i <= n; ++i) {
    float f = static_cast<float>(i) / static_cast<float>(n);
    t.location = {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
    touchMove(std::span(&t, 1));
    run(1);
  }
  touchUp(std::span(&t, 1));
  run(1);
}

void Monkey::fingers(int count) {
  std::vector<TouchPoint> down;
  for (int i = 0; i < count; ++i) down.push_back({i + 1, anyPoint()});
  note_(std::to_string(count) + " fingers");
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
  std::normal_distribution<float> jitter(0, 12);
  for (int i = 0; i < n; ++i) {
    for (TouchPoint& p : down) p.location += Vec2{jitter(rng_), jitter(rng_)};
    touchMove(down);
    run(1);
  }
  std::shuffle(down.begin(), down.end(), rng_);
  for (const TouchPoint& p : down) {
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
  note_("pinch at " + at(c));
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
}

void Monkey::backKey() {
  note_("back key");
  Director::instance().keyPressed(KeyCode::Back);
  Director::instance().keyReleased(KeyCode::Back);
  run(frames(1, 20));
  Scene* scene = Director::instance().runningScene();
  ExitPopUp* popUp = scene ? findPopUp(*scene) : nullptr;
  if (!popUp) return;
  const int answer = frames(0, 9);
  if (answer >= 8) return;  // left open: the next gestures land on the pop-up
  Sprite& button = answer < 4 ? popUp->yesButton() : popUp->noButton();
  Size s = button.contentSize();
  Vec2 p = worldToWindow(button.convertToWorldSpace({s.width / 2, s.height / 2}));
  note_(std::string("exit pop-up: ") + (answer < 4 ? "yes" : "no") + " at " + at(p));
  tap(p, 1);
}

bool Monkey::tapPicture(const std::string& fileName) {
  Scene* scene = Director::instance().runningScene();
  Sprite* sprite = scene ? findPicture(*scene, fileName) : nullptr;
  if (!sprite) return false;
  Size s = sprite->contentSize();
  Vec2 p = worldToWindow(sprite->convertToWorldSpace({s.width / 2, s.height / 2}));
  note_("tap " + fileName + " at " + at(p));
  tap(p, 1);
  return true;
}

void Monkey::text() {
  static const std::array<const char*, 8> kTexts = {
      "a", "Hello", "\xC3\xA9t\xC3\xA9", "\xF0\x9F\x98\x80\xF0\x9F\x90\xB1", "1234567890",
      "a very long line of typing that goes on well past any field's maximum length, and on", " ", "\xE4\xBD\xA0\xE5\xA5\xBD"};
  const char* t = kTexts[static_cast<size_t>(frames(0, static_cast<int>(kTexts.size()) - 1))];
  note_(std::string("text \"") + t + "\"");
  Director::instance().textInput(t);
  run(1);
}

void Monkey::gesture() {
  const int kind = frames(0, 99);
  if (kind < 35) {
    Vec2 p = anyPoint();
    note_("tap " + at(p));
    tap(p, frames(1, 4));
  } else if (kind < 45) {
    Vec2 p = anyPoint();
    note_("long press " + at(p));
    tap(p, frames(40, 90));
  } else if (kind < 63) {
    drag();
  } else if (kind < 73) {
    fingers(2);
  } else if (kind < 80) {
    fingers(3);
  } else if (kind < 86) {
    pinch();
  } else if (kind < 91) {
    backKey();
  } else if (kind < 95) {
    text();
  } else {
    const int n = frames(1, 40);
    note_("idle " + std::to_string(n) + " frames");
    run(n);
  }
}

}  // namespace vel::soak
