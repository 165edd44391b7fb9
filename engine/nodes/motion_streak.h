#pragma once
// A fading trail behind a moving node: each update it looks at its own position and, once that
// has moved at least `minSegment` from the last recorded point, records a new one. Points fade out
// over `fadeTime` seconds and are drawn as a textured strip `strokeWidth` wide, tinted by the
// node's colour (and opacity).
//
// Points are kept in the parent's space, so the trail stays where it was traced while the streak
// moves on; the streak's own scale and rotation do not apply to it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"
#include "engine/render/render_types.h"

namespace vel {

class Texture;

class MotionStreak : public Node {
 public:
  // `textureFile` through the texture cache (placeholders included); empty or unloadable: plain.
  static std::unique_ptr<MotionStreak> create(float fadeTime, float minSegment, float strokeWidth, Color3B color,
                                              std::string_view textureFile);
  MotionStreak(float fadeTime, float minSegment, float strokeWidth, Color3B color, std::string textureFile);
  ~MotionStreak() override;
  const char* typeName() const override { return "MotionStreak"; }

  // Drops the whole trail; the next update starts a new one at the current position.
  void reset() { points_.clear(); }
  size_t pointCount() const { return points_.size(); }

  float fadeTime() const { return fadeTime_; }
  float minSegment() const { return minSegment_; }
  float strokeWidth() const { return strokeWidth_; }
  void setStrokeWidth(float width) { strokeWidth_ = width; }

  BlendFunc blendFunc() const { return blend_; }
  void setBlendFunc(BlendFunc blend) { blend_ = blend; }
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  void setTexture(std::shared_ptr<Texture> texture);

  void onEnter() override;
  void update(float dt) override;
  void draw(Renderer& r, const Affine& nodeToWorld, const VisitState& self) override;

 private:
  struct Point {
    Vec2 position;  // parent space
    float age = 0;
  };
  // The oldest points at the front.
  std::vector<Point> points_;
  float fadeTime_;
  float minSegment_;
  float strokeWidth_;
  std::string textureFile_;
  bool textureTried_ = false;
  std::shared_ptr<Texture> texture_;
  BlendFunc blend_ = BlendFunc::normal();
  std::vector<Vertex> vertices_;
  std::vector<uint16_t> indices_;
};

}  // namespace vel
