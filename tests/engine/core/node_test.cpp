// Node geometry (bounding boxes, space conversions) and draw order.
#include <string>

#include "tests/engine/core/core_fixture.h"

namespace vel {
// Core only forward-declares the renderer; the tests need no more than its name.
class Renderer {};
}  // namespace vel

namespace vel::test {
namespace {

class NodeTest : public CoreTest {};

// Compares the lower corner and the size within 1e-3; the label is printed on failure, which tells
// apart table rows that share one loop.
void expectRect(const Rect& r, const Rect& e, const char* what) {
  EXPECT_NEAR(r.minX(), e.minX(), 1e-3) << what;
  EXPECT_NEAR(r.minY(), e.minY(), 1e-3) << what;
  EXPECT_NEAR(r.size.width, e.size.width, 1e-3) << what;
  EXPECT_NEAR(r.size.height, e.size.height, 1e-3) << what;
}

TEST(NodeGeometry, BoundingBoxCoversTheTransformedContent) {
  // Expected boxes are in the parent's space. For the row scaled by (2, 0.5) about the centred
  // anchor, the size becomes 200 x 25 and the corner is 200 - 0.5 * 200 = 100 and 300 - 0.5 * 25 =
  // 287.5. At 45 degrees each half extent is (50 + 25) / sqrt(2), hence the 75 and 150.
  struct Case { const char* what; Vec2 anchor; float sx, sy, rotation; Rect expected; };
  // Content 100 x 50 at position (200, 300).
  const Case cases[] = {
      {"plain, anchor at origin", {0, 0}, 1, 1, 0, {200, 300, 100, 50}},
      {"centred anchor", {0.5f, 0.5f}, 1, 1, 0, {150, 275, 100, 50}},
      {"scaled about the anchor", {0.5f, 0.5f}, 2, 0.5f, 0, {100, 287.5f, 200, 25}},
      {"negative scale mirrors", {0, 0}, -1, 1, 0, {100, 300, 100, 50}},
      {"quarter turn clockwise about the centre", {0.5f, 0.5f}, 1, 1, 90, {175, 250, 50, 100}},
      {"quarter turn clockwise about the corner", {0, 0}, 1, 1, 90, {200, 200, 50, 100}},
      {"45 degrees gives the enclosing box", {0.5f, 0.5f}, 1, 1, 45,
       {200 - 75 / std::sqrt(2.f), 300 - 75 / std::sqrt(2.f), 150 / std::sqrt(2.f), 150 / std::sqrt(2.f)}},
  };
  for (const auto& c : cases) {
    // A fresh node for each row, so no transform carries over from the row before.
    Node n;
    n.setContentSize({100, 50});
    n.setPosition(200, 300);
    n.setAnchorPoint(c.anchor);
    n.setScale(c.sx, c.sy);
    n.setRotation(c.rotation);
    expectRect(n.boundingBox(), c.expected, c.what);
  }
}

// Angles are in degrees and y points up, so a positive quarter turn takes (10, 0) to (0, -10).
TEST(NodeGeometry, ClockwiseRotationMovesPlusXDown) {
  Node n;
  n.setRotation(90);
  Vec2 p = n.convertToWorldSpace({10, 0});
  EXPECT_NEAR(p.x, 0, 1e-4);
  EXPECT_NEAR(p.y, -10, 1e-4);
}

TEST(NodeGeometry, SpaceConversionsThroughANestedTree) {
  Node root;
  root.setPosition(100, 0);
  root.setScale(2);
  auto& a = root.addChild(Node::create());
  a.setPosition(10, 10);
  a.setRotation(90);
  auto& b = root.addChild(Node::create());
  b.setPosition(-20, 5);
  b.setContentSize({40, 40});
  b.setAnchorPoint({0.5f, 0.5f});

  // The turn gives (0, -5), a's position makes it (10, 5), and root's scale and position make it
  // (120, 10).
  Vec2 w = a.convertToWorldSpace({5, 0});  // in a: +x points down after the turn
  EXPECT_NEAR(w.x, 100 + 2 * 10, 1e-4);
  EXPECT_NEAR(w.y, 2 * (10 - 5), 1e-4);
  Vec2 back = a.convertToNodeSpace(w);
  EXPECT_NEAR(back.x, 5, 1e-4);
  EXPECT_NEAR(back.y, 0, 1e-4);

  // The direct conversion must agree with the detour through world space, although a and b differ
  // in rotation and anchor.
  Vec2 inB = a.convertToOtherNodeSpace({5, 0}, b);
  Vec2 viaWorld = b.convertToNodeSpace(w);
  EXPECT_NEAR(inB.x, viaWorld.x, 1e-4);
  EXPECT_NEAR(inB.y, viaWorld.y, 1e-4);
  // Anchor-relative: b's anchor sits at its position.
  Vec2 ar = b.convertToNodeSpaceAR(root.convertToWorldSpace(b.position()));
  EXPECT_NEAR(ar.x, 0, 1e-4);
  EXPECT_NEAR(ar.y, 0, 1e-4);
}

TEST(NodeGeometry, LayerScalesAboutItsAnchorUnlessItIsAtTheOrigin) {
  // A plain TEST runs no fixture, so the shared Director is reset by hand before and after the
  // body.
  Director::resetInstance();
  auto layer = Layer::create();  // covers the design size, anchor centred but ignored for position
  layer->setScale(0.5f);
  // The centre is the fixed point of the scaling: 384 * 0.5 + 384 * 0.5 = 384.
  Vec2 centre = layer->convertToWorldSpace({384, 683});
  EXPECT_NEAR(centre.x, 384, 1e-3);
  EXPECT_NEAR(centre.y, 683, 1e-3);
  layer->setAnchorPoint({0, 0});
  layer->setPosition(10, 20);
  // With the anchor at the origin the position is simply added: 10 + 0.5 * 100 = 60 and 20 + 0.5 *
  // 100 = 70.
  Vec2 p = layer->convertToWorldSpace({100, 100});
  EXPECT_NEAR(p.x, 60, 1e-3);
  EXPECT_NEAR(p.y, 70, 1e-3);
  Director::resetInstance();
}

// Records label and opacity in a string instead of drawing. The string belongs to the test and
// must outlive the node.
struct Drawn : Node {
  std::string* trace;
  std::string label;
  Drawn(std::string* t, std::string l) : trace(t), label(std::move(l)) {}
  void draw(Renderer&, const Affine&, const VisitState& s) override {
    *trace += label + ":" + std::to_string(s.opacity) + " ";
  }
};

TEST(NodeDrawing, VisitOrderFollowsZThenInsertionAndSkipsInvisible) {
  std::string trace;
  Drawn root(&trace, "root");
  // Cascading is off at first, so this 128 shows up on root alone and the children keep 255.
  root.setOpacity(128);
  root.addChild(std::make_unique<Drawn>(&trace, "a"), 1);
  root.addChild(std::make_unique<Drawn>(&trace, "b"), -1);
  root.addChild(std::make_unique<Drawn>(&trace, "c"), 1);
  auto& d = root.addChild(std::make_unique<Drawn>(&trace, "d"), 0);
  root.addChild(std::make_unique<Drawn>(&trace, "hidden"), 0).setVisible(false);
  Renderer r;
  // Children with a negative z come before their parent, the others after it; a precedes c at z 1
  // because it was added first.
  root.visit(r, Affine::identity(), VisitState{});
  EXPECT_EQ(trace, "b:255 root:128 d:255 a:255 c:255 ");

  trace.clear();
  d.setLocalZOrder(1);  // goes after the others of z 1
  // Now the children inherit 128. Even b, drawn before root, gets it, so the opacity must be
  // worked out before the first child is visited.
  root.setCascadeOpacityEnabled(true);
  root.visit(r, Affine::identity(), VisitState{});
  EXPECT_EQ(trace, "b:128 root:128 a:128 c:128 d:128 ");
}

}  // namespace
}  // namespace vel::test
