#include "engine/nodes/skeleton_node.h"

#include <algorithm>
#include <map>
#include <span>

#include "engine/base/files.h"
#include "engine/render/image_io.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"

namespace vel {
namespace {

constexpr int kTrackLimit = 64;  // tracks AnimationState accepts

BlendFunc blendFor(SkeletonBlend b) {
  // Factors for premultiplied colour and texels.
  switch (b) {
    case SkeletonBlend::Additive: return BlendFunc::additive();
    // With a premultiplied source this is dst x src + dst x (1 - alpha): white at half alpha gives
    // 0.5 + 0.5 of the destination, so it leaves it unchanged.
    case SkeletonBlend::Multiply: return {BlendFactor::DstColor, BlendFactor::OneMinusSrcAlpha};
    case SkeletonBlend::Screen: return {BlendFactor::One, BlendFactor::OneMinusSrcColor};
    case SkeletonBlend::Normal: break;
  }
  return BlendFunc::normal();
}

// A number per asset instance, so that generated pages of a reloaded placeholder never meet the
// texture of an older one with the same file names. The weak keys keep control blocks, not
// assets, alive, so a number is never handed out twice.
uint64_t assetSerial(const std::shared_ptr<const SkeletonAsset>& asset) {
  static std::map<std::weak_ptr<const SkeletonAsset>, uint64_t, std::owner_less<>> serials;
  static uint64_t next = 1;
  // owner_less compares control blocks, so the order of the keys holds even after an asset has
  // expired. The counter moves on only when an entry was added, which is also when expired entries
  // are swept out.
  auto [it, inserted] = serials.try_emplace(asset, next);
  if (!inserted) return it->second;
  const uint64_t serial = next++;
  std::erase_if(serials, [](const auto& e) { return e.first.expired(); });
  return serial;
}

std::shared_ptr<Texture> premultipliedPageTexture(const std::string& name) {
  TextureCache& cache = TextureCache::instance();
  const std::string full = Files::instance().fullPathForFilename(name);
  if (full.empty()) return cache.addImage(name);  // missing: the cache logs and stands in
  const std::string key = "skeleton-pma:" + full;
  if (auto t = cache.find(key)) return t;
  std::optional<Image> img = loadImageFile(full);
  if (!img) return cache.addImage(name);
  // Uploads premultiply; undo the file's own premultiplication so it is not applied twice.
  unpremultiplyAlpha(*img);
  return cache.addImage(*img, key);
}

}  // namespace

std::unique_ptr<SkeletonNode> SkeletonNode::create(std::string_view jsonName, std::string_view atlasName,
                                                   float scale) {
  return create(SkeletonLibrary::load(jsonName, atlasName, scale));
}

std::unique_ptr<SkeletonNode> SkeletonNode::create(std::shared_ptr<const SkeletonAsset> asset) {
  return std::make_unique<SkeletonNode>(std::move(asset));
}

SkeletonNode::SkeletonNode(std::shared_ptr<const SkeletonAsset> asset) : anim_(std::move(asset)) {
  // Installed once: the animation owns these and dies with the node, and the user callbacks are
  // looked up at call time, so replacing one from inside another is safe.
  anim_.setStartListener([this](int t, std::string_view n) { forward(AnimationEvent::Type::Start, t, n); });
  anim_.setCompleteListener([this](int t, std::string_view n) { forward(AnimationEvent::Type::Complete, t, n); });
  anim_.setEndListener([this](int t, std::string_view n) { forward(AnimationEvent::Type::End, t, n); });
  anim_.setEventListener([this](int t, const SkeletonEvent& e) {
    if (exited_ || !onEvent_) return;
    EventListener call = onEvent_;  // the callback may replace itself
    call(t, e);
  });
}

SkeletonNode::~SkeletonNode() = default;

void SkeletonNode::forward(AnimationEvent::Type type, int track, std::string_view name) {
  if (exited_) return;
  const TrackListener& l = type == AnimationEvent::Type::Start      ? onStart_
                           : type == AnimationEvent::Type::Complete ? onComplete_
                                                                    : onEnd_;
  if (!l) return;
  TrackListener call = l;  // the callback may replace itself
  call(track, name);
}

void SkeletonNode::onEnter() {
  Node::onEnter();
  exited_ = false;
  scheduleUpdate();
}

void SkeletonNode::onExit() {
  // Set before the base call, so that events raised while it runs are already muted.
  exited_ = true;
  Node::onExit();
}

// --- tracks ---------------------------------------------------------------------------------------

bool SkeletonNode::setAnimation(int track, std::string_view name, bool loop) {
  // Delayed entries are dropped only for a known name, so a failed call leaves them waiting. They
  // go before the call because its listeners may add new entries, which must survive.
  if (anim_.asset().data->findAnimation(name)) dropDelayed(track);
  return anim_.setAnimation(track, name, loop);
}

bool SkeletonNode::addAnimation(int track, std::string_view name, bool loop, float delay) {
  const bool known = anim_.asset().data->findAnimation(name) != nullptr;
  // An undelayed entry must also wait here when the track has delayed ones, or it would overtake
  // them: after adding walk with delay 2 and run with delay 0, run has to follow walk. Unknown
  // names and tracks out of range go on to anim_, whose result is returned.
  if (!known || track < 0 || track >= kTrackLimit || (delay <= 0 && !hasDelayed(track)))
    return anim_.addAnimation(track, name, loop);
  delayed_.push_back({track, std::string(name), loop, delay, 0});
  return true;
}

void SkeletonNode::clearTrack(int track) {
  dropDelayed(track);
  anim_.clearTrack(track);
}

std::string_view SkeletonNode::currentAnimationName(int track) const { return anim_.currentAnimationName(track); }

bool SkeletonNode::hasDelayed(int track) const {
  return std::any_of(delayed_.begin(), delayed_.end(), [track](const Delayed& d) { return d.track == track; });
}

void SkeletonNode::dropDelayed(int track) {
  std::erase_if(delayed_, [track](const Delayed& d) { return d.track == track; });
}

// Looks at the first entry of a track only, because a later one is timed from its predecessor's
// start. At most one delayed entry per track starts in a call, even when dt spans several delays.
void SkeletonNode::startDueDelayed(float dt) {
  for (int track = 0; track < kTrackLimit && !delayed_.empty(); ++track) {
    auto head = std::find_if(delayed_.begin(), delayed_.end(), [track](const Delayed& d) { return d.track == track; });
    if (head == delayed_.end()) continue;
    const AnimationState& st = anim_.state();
    bool due = false;
    if (st.current(track)) {
      // The predecessor is whatever plays once the real queue has run dry.
      due = !st.hasQueued(track) && st.trackTime(track) >= head->delay;
    } else {
      // An idle track has no running animation to time against, so the entry sums frame times
      // itself: with delay 0.5 and frames of 0.2 it starts on the third.
      head->waited += dt;
      due = head->waited >= head->delay;
    }
    if (!due) continue;
    // Taken out before the start, because listeners run inside the call may change delayed_ and
    // invalidate head. The call goes to anim_ rather than this class's own setAnimation(), which
    // would drop the entries still waiting on the track.
    Delayed start = std::move(*head);
    delayed_.erase(head);
    anim_.setAnimation(track, start.name, start.loop);
    // Entries behind it without a delay join the real queue; the next delayed one counts from now.
    for (;;) {
      // With delays 2, 0 and 1 waiting, the first starts, the second moves to the real queue, and
      // the third stays until that queue is empty and the second has played for 1 second.
      auto next = std::find_if(delayed_.begin(), delayed_.end(), [track](const Delayed& d) { return d.track == track; });
      if (next == delayed_.end() || next->delay > 0) break;
      Delayed queued = std::move(*next);
      delayed_.erase(next);
      anim_.addAnimation(track, queued.name, queued.loop);
    }
  }
}

void SkeletonNode::update(float dt) {
  // Advancing first lets the due check see this frame's track times, and an animation started by
  // that check is not moved on by dt in the same frame.
  anim_.update(dt);
  if (!delayed_.empty()) startDueDelayed(dt);
}

// --- bounds ---------------------------------------------------------------------------------------

Affine SkeletonNode::flipTransform() const {
  return Affine::scaling(isFlippedX() ? -1.f : 1.f, isFlippedY() ? -1.f : 1.f);
}

Rect SkeletonNode::skeletonBounds() const { return flipTransform().applyRect(anim_.boundingBox()); }

Rect SkeletonNode::boundingBox() const { return nodeToParentTransform().applyRect(skeletonBounds()); }

// --- drawing --------------------------------------------------------------------------------------

void SkeletonNode::resolvePages() {
  // Set up front and not cleared again, so the cache is asked once per node even when a page
  // yields no texture.
  pagesResolved_ = true;
  const SkeletonAsset& asset = anim_.asset();
  const auto& pages = asset.atlas.pages();
  pages_.assign(pages.size(), nullptr);
  TextureCache& cache = TextureCache::instance();
  for (size_t i = 0; i < pages.size(); ++i) {
    const AtlasPage& page = pages[i];
    std::shared_ptr<Texture> tex;
    if (const Image* generated = asset.generatedPage(static_cast<int>(i))) {
      const std::string key = "skeleton-page:" + asset.jsonName + "#" + std::to_string(assetSerial(anim_.assetPtr())) +
                              ":" + std::to_string(i);
      tex = cache.find(key);
      if (!tex) tex = cache.addImage(*generated, key);
    } else if (page.pma) {
      tex = premultipliedPageTexture(page.name);
    } else {
      tex = cache.addImage(page.name);
    }
    if (tex && page.magFilter == AtlasFilter::Nearest) tex->setFilter(Texture::Filter::Nearest);
    pages_[i] = std::move(tex);
  }
}

void SkeletonNode::submit(Renderer& r, const Affine& m, const Texture* texture, BlendFunc blend, bool twoColor,
                          size_t firstVertex, size_t firstIndex) {
  if (indices_.size() == firstIndex) return;
  const auto indices = std::span<const uint16_t>(indices_).subspan(firstIndex);
  if (twoColor)
    r.drawTwoColorTriangles(texture, std::span<const TwoColorVertex>(twoColorVertices_).subspan(firstVertex), indices,
                            m, blend);
  else
    r.drawTriangles(texture, std::span<const Vertex>(vertices_).subspan(firstVertex), indices, m, blend);
}

void SkeletonNode::draw(Renderer& r, const Affine& nodeToWorld, const VisitState& self) {
  if (self.opacity == 0) return;
  const SkeletonDrawData& d = anim_.drawData();
  if (d.items.empty()) return;
  if (!pagesResolved_) resolvePages();

  const Affine m = isFlippedX() || isFlippedY() ? nodeToWorld * flipTransform() : nodeToWorld;
  const float o = self.opacity / 255.f;
  const float tr = self.color.r / 255.f, tg = self.color.g / 255.f, tb = self.color.b / 255.f;

  vertices_.clear();
  twoColorVertices_.clear();
  indices_.clear();
  // A run is a stretch of items with one texture, blend and kind of tint: one submission, which the
  // renderer merges further with neighbouring submissions of the same state.
  size_t runVertex = 0, runIndex = 0;
  const Texture* runTexture = nullptr;
  BlendFunc runBlend;
  bool runTwoColor = false;
  for (const SkeletonDrawItem& item : d.items) {
    const float a = item.color.a * o;
    if (a <= 0 || item.indexCount == 0) continue;  // hidden slot: nothing to blend in any mode
    const Texture* tex =
        item.page >= 0 && static_cast<size_t>(item.page) < pages_.size() ? pages_[static_cast<size_t>(item.page)].get()
                                                                          : nullptr;
    const BlendFunc blend = blendFor(item.blend);
    // A black dark colour adds nothing: such slots keep the plain path and its batching.
    const bool twoColor = item.hasDark && (item.dark.r > 0 || item.dark.g > 0 || item.dark.b > 0);
    const size_t runVertices = twoColor ? twoColorVertices_.size() : vertices_.size();
    const bool sameState = tex == runTexture && blend == runBlend && twoColor == runTwoColor;
    const bool fits = runVertices - runVertex + item.vertexCount <= static_cast<size_t>(Renderer::kMaxVertices) &&
                      indices_.size() - runIndex + item.indexCount <= static_cast<size_t>(Renderer::kMaxIndices);
    if (!sameState || !fits) {
      submit(r, m, runTexture, runBlend, runTwoColor, runVertex, runIndex);
      runVertex = runVertices;
      runIndex = indices_.size();
      runTexture = tex;
      runBlend = blend;
      runTwoColor = twoColor;
    }
    // The node's colour tints the whole picture, so it scales the dark colour as well as the light.
    const uint32_t color = packColor({item.color.r * tr * a, item.color.g * tg * a, item.color.b * tb * a, a});
    const bool flipV = tex && tex->rowsBottomUp();
    // Page uvs are 0..1 over the page picture, which may sit on a shared atlas page.
    const Rect ub = tex ? tex->glUvBounds() : Rect{0, 0, 1, 1};
    const auto base = static_cast<uint16_t>(runVertices - runVertex);
    if (twoColor) {
      // Premultiplied by the light alpha; dark alpha 1 marks the page texels as premultiplied.
      const uint32_t dark = packColor({item.dark.r * tr * a, item.dark.g * tg * a, item.dark.b * tb * a, 1});
      for (uint32_t i = 0; i < item.vertexCount; ++i) {
        const SkeletonVertex& v = d.vertices[item.firstVertex + i];
        const float pv = flipV ? 1.f - v.v : v.v;
        twoColorVertices_.push_back(
            {v.x, v.y, ub.origin.x + v.u * ub.size.width, ub.origin.y + pv * ub.size.height, color, dark});
      }
    } else {
      for (uint32_t i = 0; i < item.vertexCount; ++i) {
        const SkeletonVertex& v = d.vertices[item.firstVertex + i];
        const float pv = flipV ? 1.f - v.v : v.v;
        vertices_.push_back(
            {v.x, v.y, ub.origin.x + v.u * ub.size.width, ub.origin.y + pv * ub.size.height, color});
      }
    }
    for (uint32_t i = 0; i < item.indexCount; ++i)
      indices_.push_back(static_cast<uint16_t>(base + d.indices[item.firstIndex + i]));
  }
  submit(r, m, runTexture, runBlend, runTwoColor, runVertex, runIndex);
}

}  // namespace vel
