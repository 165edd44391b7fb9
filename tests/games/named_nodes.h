#pragma once
// Finding a game's nodes the way a test should: through the scene tree, by the names its layout
// gives them (or by picture), never through the game's members. A node that is not there fails
// the test that asked for it and only that test.
#include <gtest/gtest.h>

#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"
#include "engine/nodes/particle_system.h"
#include "engine/nodes/sprite.h"

namespace scenetest {

// Thrown by the reference-returning finders after they have recorded the failure; GoogleTest
// ends the current test with it and goes on with the next one.
struct MissingNode : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The first node called `name` under `root`, depth first; null when there is none.
inline vel::Node* findNamed(const vel::Node& root, std::string_view name) {
  for (const auto& child : root.children()) {
    if (child->name() == name) return child.get();
    if (vel::Node* found = findNamed(*child, name)) return found;
  }
  return nullptr;
}
inline vel::Node* findNamed(const vel::Node* root, std::string_view name) {
  return root ? findNamed(*root, name) : nullptr;
}

// Typed and null-safe: null when there is no such node or it is of another type.
template <class T>
T* findAs(const vel::Node* root, std::string_view name) {
  return dynamic_cast<T*>(findNamed(root, name));
}
template <class T>
T* findAs(const vel::Node& root, std::string_view name) {
  return findAs<T>(&root, name);
}

// Typed, for nodes a test needs: a missing node (or one of another type) fails the test, at the
// line that asked for it.
template <class T>
T& named(const vel::Node* root, std::string_view name, std::source_location at = std::source_location::current()) {
  if (!root) {
    ADD_FAILURE_AT(at.file_name(), static_cast<int>(at.line())) << "no scene to look for \"" << name << "\" in";
    throw MissingNode(std::string(name));
  }
  vel::Node* found = findNamed(*root, name);
  T* typed = dynamic_cast<T*>(found);
  if (!typed) {
    ADD_FAILURE_AT(at.file_name(), static_cast<int>(at.line()))
        << (found ? "node \"" + std::string(name) + "\" is a " + found->typeName()
                  : "no node \"" + std::string(name) + "\" under \"" + root->name() + "\"");
    throw MissingNode(std::string(name));
  }
  return *typed;
}
template <class T>
T& named(const vel::Node& root, std::string_view name, std::source_location at = std::source_location::current()) {
  return named<T>(&root, name, at);
}

// Every sprite under root showing `picture`, depth first.
inline void collectPictures(const vel::Node& root, std::string_view picture, std::vector<vel::Sprite*>& out) {
  for (const auto& child : root.children()) {
    if (auto* s = dynamic_cast<vel::Sprite*>(child.get()); s && s->fileName() == picture) out.push_back(s);
    collectPictures(*child, picture, out);
  }
}
inline std::vector<vel::Sprite*> spritesShowing(const vel::Node& root, std::string_view picture) {
  std::vector<vel::Sprite*> out;
  collectPictures(root, picture, out);
  return out;
}

// On screen as far as the tree says: it and every parent visible and not scaled to nothing,
// itself not fully transparent.
inline bool isShown(const vel::Node& node) {
  if (node.opacity() == 0) return false;
  for (const vel::Node* n = &node; n; n = n->parent())
    if (!n->isVisible() || n->scaleX() == 0 || n->scaleY() == 0) return false;
  return true;
}

// Where the child sees the node: its anchor point, and the middle of its picture, in the window
// (design units in the test window).
inline vel::Vec2 worldPosition(const vel::Node& node) { return node.convertToWorldSpaceAR({0, 0}); }
inline vel::Vec2 worldCentre(const vel::Node& node) {
  const vel::Size s = node.contentSize();
  return node.convertToWorldSpace({s.width / 2, s.height / 2});
}

// The nodes under root in the order they are drawn (children below zero, the node, the rest).
// The hint and particle layers are left out: touches go through them to what lies below.
inline void drawOrder(const vel::Node& root, std::vector<const vel::Node*>& out) {
  if (!root.isVisible() || root.name() == "Hint" || root.name() == "Particle") return;
  const auto& children = root.children();
  size_t i = 0;
  for (; i < children.size() && children[i]->localZOrder() < 0; ++i) drawOrder(*children[i], out);
  out.push_back(&root);
  for (; i < children.size(); ++i) drawOrder(*children[i], out);
}

// The topmost shown sprite whose picture covers `worldPoint`: what a child sees there. With
// namedOnly, unnamed decorations (a button's label) are looked through.
inline const vel::Sprite* spriteSeenAt(const vel::Node& root, vel::Vec2 worldPoint, bool namedOnly = false) {
  std::vector<const vel::Node*> order;
  drawOrder(root, order);
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    if (auto* s = dynamic_cast<const vel::Sprite*>(*it); s && !s->fileName().empty() &&
                                                         (!namedOnly || !s->name().empty()) && isShown(*s) &&
                                                         s->hitTest(worldPoint))
      return s;
  return nullptr;
}

// Whether the topmost named picture at `worldPoint` is `node` or one on it (its sticker).
inline ::testing::AssertionResult seenAt(const vel::Node& root, vel::Vec2 worldPoint, const vel::Node& node) {
  const vel::Sprite* seen = spriteSeenAt(root, worldPoint, true);
  for (const vel::Node* n = seen; n; n = n->parent())
    if (n == &node) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "at (" << worldPoint.x << ", " << worldPoint.y << ") the child sees "
                                       << (seen ? "\"" + seen->name() + "\" showing " + seen->fileName()
                                                : std::string("no picture"))
                                       << ", not \"" << node.name() << "\"";
}

// Where the celebration bursts of a particle layer went off, oldest first.
inline std::vector<vel::Vec2> burstPoints(const vel::Node& particleLayer) {
  std::vector<vel::Vec2> out;
  for (const auto& child : particleLayer.children())
    if (dynamic_cast<const vel::ParticleSystem*>(child.get())) out.push_back(child->position());
  return out;
}

}  // namespace scenetest
