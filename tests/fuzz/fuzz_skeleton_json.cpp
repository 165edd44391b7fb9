// JSON skeletons against a fixed atlas, then posed and drawn the way a skeleton node does:
// whatever the reader accepts must be safe to animate and to draw.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_json.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using namespace vel;

// tests/fixtures/skeleton/rig4.atlas: the regions the seed skeletons name, on two pages.
constexpr std::string_view kAtlas = R"(rig.png
  size: 128, 64
  filter: Linear, Linear
  pma: true
box
  bounds: 2, 2, 20, 10
  offsets: 1, 2, 24, 16
armbox
  bounds: 30, 2, 40, 8
  rotate: 90
hat
  bounds: 2, 20, 16, 16
hat2
  bounds: 20, 20, 16, 16
hat_alt
  bounds: 40, 20, 16, 16
band
  bounds: 60, 20, 32, 32

rig2.png
  size: 64, 64
  filter: Nearest, Nearest
  repeat: xy
extra
  index: 3
  bounds: 0, 0, 8, 8
  split: 1, 1, 1, 1
)";

const Atlas& atlas() {
  static const Atlas a = *Atlas::parse(kAtlas, "fuzz.atlas");
  return a;
}

void checkData(const SkeletonData& d) {
  for (size_t i = 0; i < d.bones.size(); ++i)
    fuzz::check(d.bones[i].parent < static_cast<int>(i), "parents come before their children");
  for (const SlotData& s : d.slots)
    fuzz::check(s.bone >= 0 && s.bone < static_cast<int>(d.bones.size()), "a slot hangs on a real bone");
  for (const Skin& skin : d.skins) {
    fuzz::check(skin.slots.size() <= d.slots.size(), "a skin has no more slots than the skeleton");
    for (const auto& list : skin.slots)
      for (const auto& [name, index] : list)
        fuzz::check(index >= 0 && index < static_cast<int>(d.attachments.size()), "a skin entry is an attachment");
  }
  for (const Attachment& a : d.attachments) {
    if (a.type == Attachment::Type::Region) {
      if (a.page >= 0) fuzz::check(a.uvs.size() == 4, "a drawn region has four uvs");
      continue;
    }
    fuzz::check(a.weighted() || a.positions.size() == static_cast<size_t>(a.vertexCount), "one position per vertex");
    if (a.weighted())
      fuzz::check(a.influenceCounts.size() == static_cast<size_t>(a.vertexCount), "one influence count per vertex");
    if (a.page >= 0) fuzz::check(a.uvs.size() == static_cast<size_t>(a.vertexCount), "a drawn mesh has its uvs");
    for (uint16_t t : a.triangles) fuzz::check(t < a.vertexCount, "triangles index real vertices");
  }
  for (const auto& anim : d.animations) {
    for (const auto* list : {&anim.boneTimelines, &anim.slotTimelines})
      for (const CurveTimeline& tl : *list) {
        size_t limit = list == &anim.boneTimelines ? d.bones.size() : d.slots.size();
        fuzz::check(tl.target >= 0 && static_cast<size_t>(tl.target) < limit, "a timeline keys a real target");
        fuzz::check(tl.values.size() == tl.times.size() * static_cast<size_t>(tl.channels), "values per key");
        fuzz::check(std::is_sorted(tl.times.begin(), tl.times.end()), "keys are in time order");
      }
    for (const AttachmentTimeline& tl : anim.attachmentTimelines)
      fuzz::check(tl.slot >= 0 && static_cast<size_t>(tl.slot) < d.slots.size(), "an attachment key names a slot");
    for (const auto& order : anim.drawOrder.orders)
      fuzz::check(order.empty() || order.size() == d.slots.size(), "a draw order covers every slot");
  }
}

void checkDraw(const Skeleton& sk) {
  SkeletonDrawData draw;
  sk.buildDrawData(draw);
  for (const SkeletonDrawItem& item : draw.items)
    for (uint32_t i = item.firstIndex; i < item.firstIndex + item.indexCount; ++i)
      fuzz::check(draw.indices[i] < item.vertexCount, "draw indices stay within their item");
  (void)sk.bounds();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietLogs();
  log::resetWarnOnce();  // its keys would pile up over a run
  auto parsed = std::make_shared<const SkeletonData>(
      parseSkeletonJson(fuzz::textOf(data, size), &atlas(), 0.5f, "fuzz.json"));
  checkData(*parsed);

  Skeleton sk(parsed);
  checkDraw(sk);
  for (const Skin& skin : parsed->skins) sk.setSkin(skin.name);
  size_t count = std::min<size_t>(parsed->animations.size(), 8);
  for (size_t i = 0; i < count; ++i) {
    const auto& anim = parsed->animations[i];
    for (float t : {-1.f, 0.f, anim.duration * 0.5f, anim.duration, anim.duration + 1}) {
      anim.apply(sk, t);
      sk.updateWorldTransform();
      checkDraw(sk);
    }
    anim.resetSlots(sk);
  }
  // Tracks with mixes, events and physics time, the way a node plays them.
  AnimationState state(parsed);
  state.setDefaultMix(0.2f);
  state.setListener([](const AnimationEvent& e) {
    if (e.type == AnimationEvent::Type::Event) fuzz::check(e.event != nullptr, "an event carries its key");
  });
  for (size_t i = 0; i < count; ++i) {
    state.setAnimation(static_cast<int>(i % 2), parsed->animations[i].name, i % 3 != 0);
    for (int f = 0; f < 3; ++f) {
      state.update(0.1f);
      state.apply(sk);
      sk.update(0.1f);
      sk.updateWorldTransform();
      checkDraw(sk);
    }
  }
  (void)sk.hitBoundingBox({0, 0});
  return 0;
}
