/*
 * Steps a particle emitter and draws its live particles as textured quads. Each update passes the
 * emitter an origin that depends on the position type; each draw rebuilds the vertices from the
 * emitter's particles and sends them in batches small enough for one renderer call. The texture is
 * resolved at the first draw that has something to show, and the index buffer is kept and only
 * ever grows.
 */
#include "engine/nodes/particle_system.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/random.h"
#include "engine/particles/builtin_particles.h"
#include "engine/particles/particle_library.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"

namespace vel {
namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.f;
constexpr size_t kQuadsPerCall = Renderer::kMaxVertices / 4;

std::shared_ptr<Texture> cachedImage(const Image& image, const std::string& key) {
  TextureCache& cache = TextureCache::instance();
  if (auto t = cache.find(key)) return t;
  return cache.addImage(image, key);
}

}  // namespace

// Each source is tried in turn, and a null result falls through to the next, ending at the soft
// dot.
std::shared_ptr<Texture> particleTexture(const ParticleDescription& d) {
  if (d.texture && !d.texture->empty()) {
    // The prefix keeps an embedded image from being looked up under the plain name of its file.
    const std::string key = d.textureKey.empty() ? "particles:" + d.textureFileName : d.textureKey;
    if (auto t = cachedImage(*d.texture, key)) return t;
  }
  if (!d.textureFileName.empty()) {
    if (auto t = TextureCache::instance().addImage(d.textureFileName)) return t;
  }
  return cachedImage(*softDotImage(), std::string(kSoftDotKey));
}

// The blend pair is read from emitter_, so emitter_ must stay declared before blend_ in the class.
ParticleSystem::ParticleSystem(std::shared_ptr<const ParticleDescription> description)
    : emitter_(std::move(description), Random::engine()),
      blend_(BlendFunc::fromStraightGL(static_cast<int>(emitter_.description().blendSource),
                                       static_cast<int>(emitter_.description().blendDestination))) {}

ParticleSystem::~ParticleSystem() = default;

std::unique_ptr<ParticleSystem> ParticleSystem::create(std::string_view descriptionName) {
  return create(ParticleLibrary::instance().load(descriptionName));
}

std::unique_ptr<ParticleSystem> ParticleSystem::create(std::shared_ptr<const ParticleDescription> description) {
  return std::make_unique<ParticleSystem>(std::move(description));
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  scheduleUpdate();
}

// The emitter keeps offsets in the node's own frame and subtracts positions; handing it the
// origin expressed through the inverse of the frame's linear part makes "born here, offset there"
// land where it was born once the node transform is applied again at draw time.
Vec2 ParticleSystem::emitterPosition() const {
  if (emitter_.positionType() == PositionType::Grouped) return {};
  const Affine m = emitter_.positionType() == PositionType::Free ? nodeToWorldTransform() : nodeToParentTransform();
  const Vec2 origin{m.tx, m.ty};
  const float det = m.a * m.d - m.b * m.c;
  // A node scaled to zero has no usable inverse, so the plain origin is used.
  if (std::abs(det) < 1e-12f) return origin;
  const Affine linear{m.a, m.b, m.c, m.d, 0, 0};
  // Example with scale 2: at x = 100 the emitter gets 50. After the node moves to 120 it gets 60,
  // so a particle born at 50 has offset -10 and is drawn at 120 + 2 * -10 = 100, where it was
  // born.
  return linear.inverse().apply(origin);
}

void ParticleSystem::update(float dt) {
  emitter_.update(dt, emitterPosition());
  // Removal comes last, so no member is touched once the parent has let go of the node.
  if (autoRemove_ && emitter_.duration() >= 0 && emitter_.isFinished() && parent()) removeFromParent();
}

void ParticleSystem::draw(Renderer& r, const Affine& nodeToWorld, const VisitState& self) {
  const auto& particles = emitter_.particles();
  if (particles.empty() || self.opacity == 0) return;
  if (!texture_) texture_ = particleTexture(emitter_.description());

  const Rect uv = texture_ ? texture_->uvRect() : Rect{0, 0, 1, 1};
  const float u0 = uv.origin.x, v0 = uv.origin.y, u1 = u0 + uv.size.width, v1 = v0 + uv.size.height;
  const float o = self.opacity / 255.f;
  const float tr = self.color.r / 255.f * o, tg = self.color.g / 255.f * o, tb = self.color.b / 255.f * o;

  vertices_.resize(particles.size() * 4);
  Vertex* out = vertices_.data();
  for (const Particle& p : particles) {
    const float h = p.size * 0.5f;
    // Clockwise rotation on a y-up screen.
    float cs = 1, sn = 0;
    if (p.rotation != 0) {
      cs = std::cos(p.rotation * kDegToRad);
      sn = std::sin(p.rotation * kDegToRad);
    }
    // At rotation 90, cs is 0 and sn is 1, so the half edge (h, 0) turns into (0, -h), pointing
    // down.
    const float ax = h * cs, ay = -h * sn;  // half of the quad's x edge
    const float bx = h * sn, by = h * cs;   // half of its y edge
    const float x = p.position.x, y = p.position.y;
    const float a = p.color.a;
    // Colour is premultiplied: with a white node, o = 0.5 and a particle alpha of 0.5, a red of 1
    // is stored as 0.25, and so is the alpha.
    const uint32_t c = packColor({p.color.r * a * tr, p.color.g * a * tg, p.color.b * a * tb, a * o});
    out[0] = {x - ax - bx, y - ay - by, u0, v0, c};
    out[1] = {x + ax - bx, y + ay - by, u1, v0, c};
    out[2] = {x - ax + bx, y - ay + by, u0, v1, c};
    out[3] = {x + ax + bx, y + ay + by, u1, v1, c};
    out += 4;
  }

  const size_t quadsInCall = std::min(particles.size(), kQuadsPerCall);
  // The indices depend only on a quad's place in its batch, so they are rebuilt only when a larger
  // batch than before is needed.
  if (indices_.size() < quadsInCall * 6) {
    indices_.resize(quadsInCall * 6);
    for (size_t q = 0; q < quadsInCall; ++q) {
      const auto b = static_cast<uint16_t>(q * 4);
      uint16_t* i = indices_.data() + q * 6;
      i[0] = b;
      i[1] = static_cast<uint16_t>(b + 1);
      i[2] = static_cast<uint16_t>(b + 2);
      i[3] = static_cast<uint16_t>(b + 2);
      i[4] = static_cast<uint16_t>(b + 1);
      i[5] = static_cast<uint16_t>(b + 3);
    }
  }
  const std::span<const Vertex> all = vertices_;
  // Each batch passes its own slice of vertices, so its indices start again at 0 and the same
  // index buffer serves every call; the last batch uses just its first n * 6 entries.
  for (size_t first = 0; first < particles.size(); first += kQuadsPerCall) {
    const size_t n = std::min(kQuadsPerCall, particles.size() - first);
    r.drawTriangles(texture_.get(), all.subspan(first * 4, n * 4), std::span<const uint16_t>(indices_.data(), n * 6),
                    nodeToWorld, blend_);
  }
}

}  // namespace vel
