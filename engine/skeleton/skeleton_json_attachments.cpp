// Attachments of the JSON skeleton: regions, meshes, linked meshes, paths, clipping, sequences.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/log.h"
#include "engine/skeleton/bone_math.h"
#include "engine/skeleton/skeleton_json_reader.h"

namespace vel::skeletonjson {

int Reader::bindRegion(const std::string& path, int index) {
  int r = atlas_ ? atlas_->findRegion(path, index) : -1;
  if (r < 0 && atlas_)
    log::warnOnce("skeleton-region:" + d_.name + ":" + path, "skeleton " + d_.name + ": atlas has no region \"" + path + "\"");
  return r;
}

void Reader::placeRegion(const json& a, const std::string& path, int index, AttachmentFrame& frame) {
  float x = num(a, "x", 0) * scale_, y = num(a, "y", 0) * scale_;
  float rot = num(a, "rotation", 0) * bonemath::kDegToRad;
  float sx = num(a, "scaleX", 1), sy = num(a, "scaleY", 1);
  float w = num(a, "width", 32) * scale_, h = num(a, "height", 32) * scale_;
  int region = bindRegion(path, index);
  frame.page = region < 0 ? -1 : atlas_->regions()[static_cast<size_t>(region)].page;
  // Region placement: the packed rectangle sits inside the original picture by its offsets.
  float ox = 0, oy = 0, pw = 1, ph = 1;
  if (region >= 0) {
    const AtlasRegion& r = atlas_->regions()[static_cast<size_t>(region)];
    float origW = r.originalWidth > 0 ? static_cast<float>(r.originalWidth) : 1.f;
    float origH = r.originalHeight > 0 ? static_cast<float>(r.originalHeight) : 1.f;
    ox = r.offsetX / origW;
    oy = r.offsetY / origH;
    pw = static_cast<float>(r.width) / origW;
    ph = static_cast<float>(r.height) / origH;
  }
  float x0 = (-0.5f + ox) * w * sx, y0 = (-0.5f + oy) * h * sy;
  float x1 = x0 + pw * w * sx, y1 = y0 + ph * h * sy;
  float cs = std::cos(rot), sn = std::sin(rot);
  auto place = [&](float px, float py) { return Vec2{px * cs - py * sn + x, px * sn + py * cs + y}; };
  frame.corners = {place(x0, y0), place(x0, y1), place(x1, y1), place(x1, y0)};
  frame.uvs.clear();
  if (region >= 0) {
    const AtlasRegion& r = atlas_->regions()[static_cast<size_t>(region)];
    const AtlasPage& page = atlas_->pages()[static_cast<size_t>(r.page)];
    float rw = static_cast<float>(r.width), rh = static_cast<float>(r.height);
    frame.uvs = {r.uvOfPacked(0, rh, page), r.uvOfPacked(0, 0, page), r.uvOfPacked(rw, 0, page),
                 r.uvOfPacked(rw, rh, page)};
  }
}

void Reader::meshUvs(const Attachment& att, const std::string& path, int index, AttachmentFrame& frame) {
  int region = bindRegion(path, index);
  frame.page = region < 0 ? -1 : atlas_->regions()[static_cast<size_t>(region)].page;
  frame.uvs.clear();
  if (region < 0) return;
  const AtlasRegion& r = atlas_->regions()[static_cast<size_t>(region)];
  const AtlasPage& page = atlas_->pages()[static_cast<size_t>(r.page)];
  for (size_t k = 0; k + 1 < att.regionUvs.size(); k += 2)
    frame.uvs.push_back(r.uvOfOriginal(att.regionUvs[k], att.regionUvs[k + 1], page));
}

void Reader::readSequence(Attachment& att, const json& a, const json& seq) {
  int count = std::clamp(clampedInt(num(seq, "count", 0)), 0, 1000);
  int start = clampedInt(num(seq, "start", 1));
  int digits = std::clamp(clampedInt(num(seq, "digits", 0)), 0, 9);
  att.sequenceSetup = std::clamp(clampedInt(num(seq, "setup", 0)), 0, std::max(count - 1, 0));
  att.sequence.clear();
  for (int i = 0; i < count; ++i) {
    char number[24];
    std::snprintf(number, sizeof number, "%0*d", digits, start + i);
    std::string path = att.path + number;
    // Packers may keep the number as the region's index instead of in its name.
    int index = -1;
    if (atlas_ && atlas_->findRegion(path) < 0 && atlas_->findRegion(att.path, start + i) >= 0) {
      path = att.path;
      index = start + i;
    }
    AttachmentFrame frame;
    if (att.type == Attachment::Type::Region) placeRegion(a, path, index, frame);
    else meshUvs(att, path, index, frame);
    att.sequence.push_back(std::move(frame));
  }
  if (!att.sequence.empty()) {
    const AttachmentFrame& setup = att.sequence[static_cast<size_t>(att.sequenceSetup)];
    att.page = setup.page;
    att.uvs = setup.uvs;
    att.corners = setup.corners;
  }
}

int Reader::readAttachment(const std::string& key, int slot, const json& a) {
  if (!a.is_object()) return -1;
  std::string type = str(a, "type", "region");
  Attachment att;
  att.name = str(a, "name", key);
  att.path = str(a, "path", att.name);
  att.color = hexColor(str(a, "color"), Color4F{});
  const json* seq = member(a, "sequence");
  if (seq && !seq->is_object()) seq = nullptr;
  if (type == "region") {
    att.type = Attachment::Type::Region;
    if (seq) {
      readSequence(att, a, *seq);
    } else {
      AttachmentFrame frame;
      placeRegion(a, att.path, -1, frame);
      att.page = frame.page;
      att.corners = frame.corners;
      att.uvs = std::move(frame.uvs);
    }
  } else if (type == "mesh" || type == "linkedmesh") {
    att.type = Attachment::Type::Mesh;
    if (type == "mesh") {
      if (!readMesh(att, a)) {
        if (att.vertexCount <= SkeletonLimits::kMeshVertices) warn("mesh \"" + att.name + "\" is malformed and is skipped");
        return -1;
      }
      if (seq) {
        readSequence(att, a, *seq);
      } else {
        AttachmentFrame frame;
        meshUvs(att, att.path, -1, frame);
        att.page = frame.page;
        att.uvs = std::move(frame.uvs);
      }
    } else {
      att.page = -1;
      linked_.push_back({static_cast<int>(d_.attachments.size()), slot, str(a, "parent"), str(a, "skin", "default"),
                         flag(a, major_ == 3 ? "deform" : "timelines", true), seq});
    }
  } else if (type == "point") {
    att.type = Attachment::Type::Point;
    att.corners[0] = {num(a, "x", 0) * scale_, num(a, "y", 0) * scale_};
    att.pointRotation = num(a, "rotation", 0);
  } else if (type == "path" || type == "clipping" || type == "boundingbox") {
    att.type = type == "path"       ? Attachment::Type::Path
               : type == "clipping" ? Attachment::Type::Clipping
                                    : Attachment::Type::BoundingBox;
    int count = clampedInt(num(a, "vertexCount", 0));
    int limit = att.type == Attachment::Type::Clipping ? SkeletonLimits::kClipVertices
                : att.type == Attachment::Type::Path   ? SkeletonLimits::kPathVertices
                                                       : SkeletonLimits::kMeshVertices;
    if (count > limit) {
      capped(type + " attachments over " + std::to_string(limit) + " vertices are dropped");
      return -1;
    }
    if (count < (att.type == Attachment::Type::Path ? 6 : 3) || !readVertices(att, a, count)) {
      warn(type + " \"" + att.name + "\" is malformed and is skipped");
      return -1;
    }
    if (att.type == Attachment::Type::Path) {
      att.closed = flag(a, "closed", false);
      att.constantSpeed = flag(a, "constantSpeed", true);
    } else {
      att.endSlot = slotIndex(str(a, "end"));
    }
  } else {
    unsupported(std::string("\"").append(type.substr(0, 32)).append("\" attachments"));
    return -1;
  }
  att.timelineAttachment = static_cast<int>(d_.attachments.size());
  d_.attachments.push_back(std::move(att));
  return static_cast<int>(d_.attachments.size()) - 1;
}

bool Reader::readVertices(Attachment& att, const json& a, int vertexCount) {
  const json* verts = member(a, "vertices");
  if (!verts || !verts->is_array()) return false;
  std::vector<float> v;
  v.reserve(verts->size());
  for (const json& x : *verts) {
    if (!x.is_number()) return false;
    v.push_back(x.get<float>());
  }
  att.vertexCount = vertexCount;
  if (v.size() == static_cast<size_t>(vertexCount) * 2) {
    for (size_t i = 0; i + 1 < v.size(); i += 2) att.positions.push_back({v[i] * scale_, v[i + 1] * scale_});
  } else {
    size_t i = 0;
    while (i < v.size()) {
      int count = clampedInt(v[i++]);
      if (count <= 0 || count > 255 || i + static_cast<size_t>(count) * 4 > v.size()) return false;
      if (att.influences.size() + static_cast<size_t>(count) > static_cast<size_t>(SkeletonLimits::kMeshWeights)) {
        capped("meshes with over " + std::to_string(SkeletonLimits::kMeshWeights) + " bone weights are dropped");
        att.vertexCount = SkeletonLimits::kMeshVertices + 1;  // no second "malformed" line
        return false;
      }
      for (int k = 0; k < count; ++k, i += 4) {
        int bone = clampedInt(v[i]);
        if (bone < 0 || bone >= static_cast<int>(d_.bones.size())) return false;
        att.influences.push_back({bone, v[i + 1] * scale_, v[i + 2] * scale_, v[i + 3]});
      }
      att.influenceCounts.push_back(static_cast<uint8_t>(count));
    }
    if (static_cast<int>(att.influenceCounts.size()) != vertexCount) return false;
  }
  if (const json* lengths = member(a, "lengths"); lengths && lengths->is_array())
    for (const json& l : *lengths)
      if (l.is_number()) att.lengths.push_back(l.get<float>() * scale_);
  return true;
}

bool Reader::readMesh(Attachment& att, const json& a) {
  const json* uvs = member(a, "uvs");
  const json* tris = member(a, "triangles");
  if (!uvs || !tris || !uvs->is_array() || !tris->is_array()) return false;
  const size_t vertexCount = uvs->size() / 2;
  if (vertexCount > static_cast<size_t>(SkeletonLimits::kMeshVertices)) {
    capped("meshes over " + std::to_string(SkeletonLimits::kMeshVertices) + " vertices are dropped");
    att.vertexCount = SkeletonLimits::kMeshVertices + 1;
    return false;
  }
  if (tris->size() > static_cast<size_t>(SkeletonLimits::kMeshTriangles) * 3) {
    capped("meshes over " + std::to_string(SkeletonLimits::kMeshTriangles) + " triangles are dropped");
    att.vertexCount = SkeletonLimits::kMeshVertices + 1;
    return false;
  }
  if (totalMeshVertices_ + static_cast<int>(vertexCount) > SkeletonLimits::kTotalMeshVertices) {
    capped("more than " + std::to_string(SkeletonLimits::kTotalMeshVertices) +
           " mesh vertices in all; the meshes past them are dropped");
    att.vertexCount = SkeletonLimits::kMeshVertices + 1;
    return false;
  }
  for (const json& x : *uvs) {
    if (!x.is_number()) return false;
    att.regionUvs.push_back(x.get<float>());
  }
  if (att.regionUvs.size() % 2 != 0 || !readVertices(att, a, static_cast<int>(vertexCount))) return false;
  for (const json& t : *tris) {
    if (!t.is_number_integer()) return false;
    int idx = t.get<int>();
    if (idx < 0 || idx >= att.vertexCount) return false;
    att.triangles.push_back(static_cast<uint16_t>(idx));
  }
  if (att.triangles.size() % 3 != 0) return false;
  att.hullLength = clampedInt(num(a, "hull", 0));
  totalMeshVertices_ += att.vertexCount;
  return true;
}

void Reader::resolveLinkedMeshes() {
  // A linked mesh may name another linked mesh, so repeat until nothing more resolves.
  bool progress = true;
  while (!linked_.empty() && progress) {
    progress = false;
    for (auto it = linked_.begin(); it != linked_.end();) {
      int skin = d_.findSkin(it->skin);
      int parent = skin < 0 ? -1 : d_.skins[static_cast<size_t>(skin)].find(it->slot, it->parent);
      bool parentPending = std::any_of(linked_.begin(), linked_.end(), [&](const LinkedMesh& l) {
        return l.attachment == parent;
      });
      if (parent < 0 || parentPending) {
        ++it;
        continue;
      }
      const Attachment& p = d_.attachments[static_cast<size_t>(parent)];
      Attachment& att = d_.attachments[static_cast<size_t>(it->attachment)];
      att.vertexCount = p.vertexCount;
      att.hullLength = p.hullLength;
      att.positions = p.positions;
      att.influenceCounts = p.influenceCounts;
      att.influences = p.influences;
      att.triangles = p.triangles;
      att.regionUvs = p.regionUvs;
      if (it->inheritTimelines) att.timelineAttachment = p.timelineAttachment;
      if (it->sequence) {
        readSequence(att, json::object(), *it->sequence);
      } else {
        AttachmentFrame frame;
        meshUvs(att, att.path, -1, frame);
        att.page = frame.page;
        att.uvs = std::move(frame.uvs);
      }
      it = linked_.erase(it);
      progress = true;
    }
  }
  for (const LinkedMesh& l : linked_) {
    warn("linked mesh \"" + d_.attachments[static_cast<size_t>(l.attachment)].name + "\" has no parent mesh");
    d_.attachments[static_cast<size_t>(l.attachment)].page = -1;
  }
  linked_.clear();
}

}  // namespace vel::skeletonjson
