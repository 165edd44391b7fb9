// Vertices of the posed attachments, and the triangles handed to a drawing node.
#include <algorithm>
#include <limits>

#include "engine/skeleton/clipping.h"
#include "engine/skeleton/skeleton.h"

namespace vel {
namespace {

Color4F multiply(Color4F a, Color4F b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

const AttachmentFrame* frameOf(const Attachment& att, const Slot& slot) {
  if (att.sequence.empty()) return nullptr;
  int n = static_cast<int>(att.sequence.size());
  int i = slot.sequenceIndex < 0 ? att.sequenceSetup : slot.sequenceIndex;
  return &att.sequence[static_cast<size_t>(std::clamp(i, 0, n - 1))];
}

}  // namespace

void Skeleton::attachmentVertices(int slotIndex, const Attachment& att, std::vector<Vec2>& out) const {
  out.clear();
  const Slot& slot = slots_[static_cast<size_t>(slotIndex)];
  const Bone& slotBone = bones_[static_cast<size_t>(data_->slots[static_cast<size_t>(slotIndex)].bone)];
  if (att.type == Attachment::Type::Region) {
    const AttachmentFrame* f = frameOf(att, slot);
    for (const Vec2& c : f ? f->corners : att.corners) out.push_back(slotBone.world.apply(c));
    return;
  }
  const SlotDeform& deform = deforms_[static_cast<size_t>(slotIndex)];
  const bool deformed = !deform.offsets.empty() && deform.offsets.size() == att.deformSize() &&
                        deform.attachment == att.timelineAttachment;
  const float* offsets = deformed ? deform.offsets.data() : nullptr;
  if (!att.weighted()) {
    for (size_t i = 0; i < att.positions.size(); ++i) {
      Vec2 p = att.positions[i];
      if (offsets) p += Vec2{offsets[i * 2], offsets[i * 2 + 1]};
      out.push_back(slotBone.world.apply(p));
    }
    return;
  }
  size_t k = 0;
  for (uint8_t count : att.influenceCounts) {
    Vec2 sum;
    for (uint8_t i = 0; i < count; ++i, ++k) {
      const BoneInfluence& inf = att.influences[k];
      Vec2 p{inf.x, inf.y};
      if (offsets) p += Vec2{offsets[k * 2], offsets[k * 2 + 1]};
      sum += bones_[static_cast<size_t>(inf.bone)].world.apply(p) * inf.weight;
    }
    out.push_back(sum);
  }
}

void Skeleton::buildDrawData(SkeletonDrawData& out) const {
  out.clear();
  TriangleClipper clipper;
  int clipEnd = -1;
  for (int s : drawOrder_) {
    const Slot& slot = slots_[static_cast<size_t>(s)];
    if (slot.attachment >= 0) {
      const Attachment& att = data_->attachments[static_cast<size_t>(slot.attachment)];
      if (att.type == Attachment::Type::Region || att.type == Attachment::Type::Mesh) {
        // Hidden slots are common (outfits shown by alpha): leave them before touching more memory.
        const Color4F c = multiply(multiply(color, slot.color), att.color);
        if (c.a > 0) drawAttachment(s, slot, att, c, clipper, out);
      } else if (att.type == Attachment::Type::Clipping && !clipper.active() &&
                 bones_[static_cast<size_t>(data_->slots[static_cast<size_t>(s)].bone)].active) {
        attachmentVertices(s, att, scratch_);
        if (clipper.begin(scratch_)) clipEnd = att.endSlot;
      }
    }
    if (s == clipEnd) {
      clipper.end();
      clipEnd = -1;
    }
  }
}

void Skeleton::drawAttachment(int s, const Slot& slot, const Attachment& att, Color4F c, const TriangleClipper& clipper,
                              SkeletonDrawData& out) const {
  const AttachmentFrame* frame = frameOf(att, slot);
  const int page = frame ? frame->page : att.page;
  const std::vector<Vec2>& uvs = frame ? frame->uvs : att.uvs;
  const bool region = att.type == Attachment::Type::Region;
  if (page < 0 || uvs.size() != static_cast<size_t>(region ? 4 : att.vertexCount)) return;
  const SlotData& sd = data_->slots[static_cast<size_t>(s)];
  if (!bones_[static_cast<size_t>(sd.bone)].active) return;
  attachmentVertices(s, att, scratch_);
  SkeletonDrawItem item;
  item.slot = s;
  item.page = page;
  item.blend = sd.blend;
  item.color = c;
  item.hasDark = sd.hasDark;
  item.dark = darks_[static_cast<size_t>(s)];
  item.firstVertex = static_cast<uint32_t>(out.vertices.size());
  item.firstIndex = static_cast<uint32_t>(out.indices.size());
  if (clipper.active()) {
    static const uint16_t kQuad[6] = {0, 1, 2, 2, 3, 0};
    clipSource_.clear();
    for (size_t i = 0; i < scratch_.size(); ++i) clipSource_.push_back({scratch_[i].x, scratch_[i].y, uvs[i].x, uvs[i].y});
    clipper.clip(clipSource_, region ? kQuad : att.triangles.data(), region ? 6 : att.triangles.size(), out.vertices,
                 out.indices, item.firstVertex);
  } else {
    // Sized once, then filled through plain pointers: push_back per vertex costs more here.
    const size_t n = scratch_.size(), at = out.vertices.size();
    out.vertices.resize(at + n);
    SkeletonVertex* dst = out.vertices.data() + at;
    const Vec2* pos = scratch_.data();
    const Vec2* uv = uvs.data();
    for (size_t i = 0; i < n; ++i) dst[i] = {pos[i].x, pos[i].y, uv[i].x, uv[i].y};
    if (region) out.indices.insert(out.indices.end(), {0, 1, 2, 2, 3, 0});
    else out.indices.insert(out.indices.end(), att.triangles.begin(), att.triangles.end());
  }
  item.vertexCount = static_cast<uint32_t>(out.vertices.size()) - item.firstVertex;
  item.indexCount = static_cast<uint32_t>(out.indices.size()) - item.firstIndex;
  if (item.indexCount > 0) out.items.push_back(item);
}

int Skeleton::hitBoundingBox(Vec2 p) const {
  for (auto it = drawOrder_.rbegin(); it != drawOrder_.rend(); ++it) {
    const Slot& slot = slots_[static_cast<size_t>(*it)];
    if (slot.attachment < 0 || !bones_[static_cast<size_t>(data_->slots[static_cast<size_t>(*it)].bone)].active) continue;
    const Attachment& att = data_->attachments[static_cast<size_t>(slot.attachment)];
    if (att.type != Attachment::Type::BoundingBox) continue;
    attachmentVertices(*it, att, scratch_);
    bool inside = false;  // even-odd crossings of a ray to the right
    for (size_t i = 0, j = scratch_.size() - 1; i < scratch_.size(); j = i++) {
      const Vec2 &a = scratch_[i], &b = scratch_[j];
      if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    if (inside) return *it;
  }
  return -1;
}

bool Skeleton::pointAttachment(std::string_view slotName, Vec2& at, float& rotation) const {
  int s = findSlot(slotName);
  if (s < 0) return false;
  const Slot& slot = slots_[static_cast<size_t>(s)];
  if (slot.attachment < 0) return false;
  const Attachment& att = data_->attachments[static_cast<size_t>(slot.attachment)];
  if (att.type != Attachment::Type::Point) return false;
  const Affine& w = bones_[static_cast<size_t>(data_->slots[static_cast<size_t>(s)].bone)].world;
  at = w.apply(att.corners[0]);
  const float r = att.pointRotation * 3.14159265358979f / 180.f;
  Vec2 dir = w.applyVector({std::cos(r), std::sin(r)});
  rotation = std::atan2(dir.y, dir.x) * 180.f / 3.14159265358979f;
  return true;
}

Rect Skeleton::bounds() const {
  float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
  for (int s : drawOrder_) {
    const Slot& slot = slots_[static_cast<size_t>(s)];
    const SlotData& sd = data_->slots[static_cast<size_t>(s)];
    if (slot.attachment < 0 || !bones_[static_cast<size_t>(sd.bone)].active) continue;
    const Attachment& att = data_->attachments[static_cast<size_t>(slot.attachment)];
    if (att.type != Attachment::Type::Region && att.type != Attachment::Type::Mesh) continue;
    const AttachmentFrame* frame = frameOf(att, slot);
    if ((frame ? frame->page : att.page) < 0 || color.a * slot.color.a * att.color.a <= 0) continue;
    attachmentVertices(s, att, scratch_);
    for (const Vec2& p : scratch_) {
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
  }
  if (x0 > x1) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace vel
