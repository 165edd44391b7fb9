#pragma once
// A particle effect in the scene: a ParticleEmitter stepped every frame and drawn as one batch of
// textured quads. Particles start at the node's origin; the node's scale and rotation shape the
// effect (its spread, sizes and direction) and its colour and opacity tint it.
//
// Position types: Free particles stay where they were born in the world when the node (or any
// ancestor) moves; Relative ones stay put in the parent's space, so they follow the parent but not
// the node; Grouped ones move with the node.
//
// A system whose emission duration is finite removes itself from its parent once it has stopped
// and its last particle has died, unless auto-removal was turned off. An endless system that was
// stopped stays a child (drawing nothing) so that it can be reset later.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/node.h"
#include "engine/particles/particle_emitter.h"
#include "engine/render/render_types.h"

namespace vel {

class Texture;

class ParticleSystem : public Node {
 public:
  // Through ParticleLibrary: the file, or a built-in stand-in when it is missing.
  static std::unique_ptr<ParticleSystem> create(std::string_view descriptionName);
  static std::unique_ptr<ParticleSystem> create(std::shared_ptr<const ParticleDescription> description);
  explicit ParticleSystem(std::shared_ptr<const ParticleDescription> description);
  ~ParticleSystem() override;
  const char* typeName() const override { return "ParticleSystem"; }

  // Stops emitting; live particles play out.
  void stopSystem() { emitter_.stop(); }
  // Starts over: no particles, emitting again from time 0.
  void resetSystem() { emitter_.reset(); }
  // Emitting. Hides Node::isActive (running and not paused): use isRunning()/isPaused() for that.
  bool isActive() const { return emitter_.isActive(); }
  // Stopped and no particle left.
  bool isFinished() const { return emitter_.isFinished(); }

  // Seconds of emission from the last reset; -1 emits for ever.
  float duration() const { return emitter_.duration(); }
  void setDuration(float seconds) { emitter_.setDuration(seconds); }
  bool isAutoRemoveOnFinish() const { return autoRemove_; }
  void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
  PositionType positionType() const { return emitter_.positionType(); }
  void setPositionType(PositionType type) { emitter_.setPositionType(type); }
  float emissionRate() const { return emitter_.emissionRate(); }
  void setEmissionRate(float perSecond) { emitter_.setEmissionRate(perSecond); }
  int totalParticles() const { return emitter_.maxParticles(); }
  void setTotalParticles(int n) { emitter_.setMaxParticles(n); }
  size_t particleCount() const { return emitter_.particleCount(); }

  // The description's pair, mapped for premultiplied textures.
  BlendFunc blendFunc() const { return blend_; }
  void setBlendFunc(BlendFunc blend) { blend_ = blend; }
  // File texture, embedded texture or soft dot; loaded at the first draw unless set.
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  void setTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }

  const ParticleEmitter& emitter() const { return emitter_; }
  const ParticleDescription& description() const { return emitter_.description(); }

  void onEnter() override;
  void update(float dt) override;
  void draw(Renderer& r, const Affine& nodeToWorld, const VisitState& self) override;

 private:
  // Where the emitter is, in the frame the current position type tracks (see the .cpp).
  Vec2 emitterPosition() const;

  ParticleEmitter emitter_;
  BlendFunc blend_;
  bool autoRemove_ = true;
  std::shared_ptr<Texture> texture_;
  std::vector<Vertex> vertices_;
  std::vector<uint16_t> indices_;
};

// Texture for a description: embedded or built-in image (cached under its textureKey), else the
// named file through the cache, else the soft dot. Null only without GL.
std::shared_ptr<Texture> particleTexture(const ParticleDescription& description);

}  // namespace vel
