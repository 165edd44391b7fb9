#include "engine/skeleton/skeleton_json.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"

namespace vel {
namespace {

using json = nlohmann::json;
constexpr float kDegToRad = 3.14159265358979323846f / 180.f;

float num(const json& j, const char* key, float def) {
  if (!j.is_object()) return def;
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<float>() : def;
}

std::string str(const json& j, const char* key, std::string def = {}) {
  if (!j.is_object()) return def;
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : def;
}

// Counts and indices read as floats: converting one beyond int's range (1e39 reads as
// infinity) is undefined, so clamp first; the callers reject what is out of their range.
int clampedInt(float f) { return std::isnan(f) ? 0 : static_cast<int>(std::clamp(f, -1e9f, 1e9f)); }

const json* member(const json& j, const char* key) {
  if (!j.is_object()) return nullptr;
  auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "RRGGBBAA" or "RRGGBB"; anything else keeps `def`.
Color4F hexColor(const std::string& s, Color4F def) {
  if (s.size() != 8 && s.size() != 6) return def;
  float c[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < s.size() / 2; ++i) {
    int hi = hexDigit(s[i * 2]), lo = hexDigit(s[i * 2 + 1]);
    if (hi < 0 || lo < 0) return def;
    c[i] = static_cast<float>(hi * 16 + lo) / 255.f;
  }
  return {c[0], c[1], c[2], c[3]};
}

BoneInherit inheritOf(const std::string& s) {
  if (s == "onlyTranslation") return BoneInherit::OnlyTranslation;
  if (s == "noRotationOrReflection") return BoneInherit::NoRotationOrReflection;
  if (s == "noScale") return BoneInherit::NoScale;
  if (s == "noScaleOrReflection") return BoneInherit::NoScaleOrReflection;
  return BoneInherit::Normal;
}

SkeletonBlend blendOf(const std::string& s) {
  if (s == "additive") return SkeletonBlend::Additive;
  if (s == "multiply") return SkeletonBlend::Multiply;
  if (s == "screen") return SkeletonBlend::Screen;
  return SkeletonBlend::Normal;
}

struct LinkedMesh {
  int attachment;
  int slot;
  std::string parent, skin;
};

class Reader {
 public:
  Reader(const Atlas* atlas, float scale, std::string_view name) : atlas_(atlas), scale_(scale) { d_.name = name; }

  bool read(const json& root);
  SkeletonData take() { return std::move(d_); }

 private:
  void warn(const std::string& what) { log::warn("skeleton " + d_.name + ": " + what); }
  void readBones(const json& bones);
  void readSlots(const json& slots);
  void readSkins(const json& skins);
  void readSkin(const std::string& name, const json& attachments);
  int readAttachment(const std::string& name, int slot, const json& a);
  bool readMesh(Attachment& att, const json& a);
  void bindRegion(Attachment& att);
  void resolveLinkedMeshes();
  void readAnimation(const std::string& name, const json& a);
  using ValueReader = std::function<void(const json& key, float* out)>;
  bool readCurveTimeline(const json& keys, TimelineProperty prop, int target, int channels, const ValueReader& values,
                         float valueScale, bool wrap, CurveTimeline& out, float& duration);
  std::vector<int> drawOrderOf(const json& key);

  const Atlas* atlas_;
  float scale_;
  int major_ = 4;
  SkeletonData d_;
  std::vector<LinkedMesh> linked_;
};

bool Reader::read(const json& root) {
  if (!root.is_object()) return false;
  if (const json* s = member(root, "skeleton")) {
    d_.version = str(*s, "spine");
    if (!d_.version.empty() && d_.version[0] >= '0' && d_.version[0] <= '3') major_ = 3;
    d_.x = num(*s, "x", 0) * scale_;
    d_.y = num(*s, "y", 0) * scale_;
    d_.width = num(*s, "width", 0) * scale_;
    d_.height = num(*s, "height", 0) * scale_;
  }
  if (const json* b = member(root, "bones"); b && b->is_array()) readBones(*b);
  if (const json* s = member(root, "slots"); s && s->is_array()) readSlots(*s);
  if (const json* s = member(root, "skins")) readSkins(*s);
  resolveLinkedMeshes();
  if (const json* a = member(root, "animations"); a && a->is_object())
    for (auto it = a->begin(); it != a->end(); ++it) readAnimation(it.key(), it.value());
  return true;
}

void Reader::readBones(const json& bones) {
  for (const json& b : bones) {
    BoneData bone;
    bone.name = str(b, "name");
    if (bone.name.empty()) {
      warn("a bone without a name is skipped");
      continue;
    }
    std::string parent = str(b, "parent");
    if (!parent.empty()) {
      bone.parent = d_.findBone(parent);
      if (bone.parent < 0) {
        warn("bone \"" + bone.name + "\" has an unknown parent \"" + parent + "\" and is skipped");
        continue;
      }
    }
    bone.length = num(b, "length", 0) * scale_;
    bone.x = num(b, "x", 0) * scale_;
    bone.y = num(b, "y", 0) * scale_;
    bone.rotation = num(b, "rotation", 0);
    bone.scaleX = num(b, "scaleX", 1);
    bone.scaleY = num(b, "scaleY", 1);
    bone.shearX = num(b, "shearX", 0);
    bone.shearY = num(b, "shearY", 0);
    bone.inherit = inheritOf(str(b, "inherit", str(b, "transform", "normal")));
    d_.bones.push_back(std::move(bone));
  }
}

void Reader::readSlots(const json& slots) {
  for (const json& s : slots) {
    SlotData slot;
    slot.name = str(s, "name");
    slot.bone = d_.findBone(str(s, "bone"));
    if (slot.name.empty() || slot.bone < 0) {
      warn("slot \"" + slot.name + "\" names an unknown bone \"" + str(s, "bone") + "\" and is skipped");
      continue;
    }
    slot.color = hexColor(str(s, "color"), Color4F{});
    slot.attachment = str(s, "attachment");
    slot.blend = blendOf(str(s, "blend"));
    d_.slots.push_back(std::move(slot));
  }
}

void Reader::readSkins(const json& skins) {
  if (skins.is_array()) {
    for (const json& s : skins)
      if (const json* a = member(s, "attachments")) readSkin(str(s, "name", "default"), *a);
      else if (s.is_object()) readSkin(str(s, "name", "default"), json::object());
  } else if (skins.is_object()) {
    for (auto it = skins.begin(); it != skins.end(); ++it) readSkin(it.key(), it.value());
  }
  d_.defaultSkin = d_.findSkin("default");
}

void Reader::readSkin(const std::string& name, const json& attachments) {
  int index = d_.findSkin(name);
  if (index < 0) {
    d_.skins.push_back(Skin{name, {}});
    index = static_cast<int>(d_.skins.size()) - 1;
  }
  if (!attachments.is_object()) return;
  for (auto s = attachments.begin(); s != attachments.end(); ++s) {
    int slot = d_.findSlot(s.key());
    if (slot < 0 || !s->is_object()) {
      warn("skin \"" + name + "\" names an unknown slot \"" + s.key() + "\"");
      continue;
    }
    for (auto a = s->begin(); a != s->end(); ++a) {
      int att = readAttachment(a.key(), slot, a.value());
      if (att >= 0) d_.skins[static_cast<size_t>(index)].add(slot, a.key(), att);
    }
  }
}

int Reader::readAttachment(const std::string& key, int slot, const json& a) {
  if (!a.is_object()) return -1;
  std::string type = str(a, "type", "region");
  Attachment att;
  att.name = str(a, "name", key);
  att.path = str(a, "path", att.name);
  att.color = hexColor(str(a, "color"), Color4F{});
  if (type == "region") {
    att.type = Attachment::Type::Region;
    float x = num(a, "x", 0) * scale_, y = num(a, "y", 0) * scale_;
    float rot = num(a, "rotation", 0) * kDegToRad;
    float sx = num(a, "scaleX", 1), sy = num(a, "scaleY", 1);
    float w = num(a, "width", 32) * scale_, h = num(a, "height", 32) * scale_;
    bindRegion(att);
    // Region placement: the packed rectangle sits inside the original picture by its offsets.
    float ox = 0, oy = 0, pw = 1, ph = 1, origW = 1, origH = 1;
    if (att.page >= 0) {
      const AtlasRegion& r = atlas_->regions()[static_cast<size_t>(atlas_->findRegion(att.path))];
      origW = r.originalWidth > 0 ? static_cast<float>(r.originalWidth) : 1.f;
      origH = r.originalHeight > 0 ? static_cast<float>(r.originalHeight) : 1.f;
      ox = r.offsetX / origW;
      oy = r.offsetY / origH;
      pw = static_cast<float>(r.width) / origW;
      ph = static_cast<float>(r.height) / origH;
    }
    float x0 = (-0.5f + ox) * w * sx, y0 = (-0.5f + oy) * h * sy;
    float x1 = x0 + pw * w * sx, y1 = y0 + ph * h * sy;
    float cs = std::cos(rot), sn = std::sin(rot);
    auto place = [&](float px, float py) { return Vec2{px * cs - py * sn + x, px * sn + py * cs + y}; };
    att.corners = {place(x0, y0), place(x0, y1), place(x1, y1), place(x1, y0)};
    if (att.page >= 0) {
      const AtlasRegion& r = atlas_->regions()[static_cast<size_t>(atlas_->findRegion(att.path))];
      const AtlasPage& page = atlas_->pages()[static_cast<size_t>(r.page)];
      float rw = static_cast<float>(r.width), rh = static_cast<float>(r.height);
      att.uvs = {r.uvOfPacked(0, rh, page), r.uvOfPacked(0, 0, page), r.uvOfPacked(rw, 0, page),
                 r.uvOfPacked(rw, rh, page)};
    }
  } else if (type == "mesh" || type == "linkedmesh") {
    att.type = Attachment::Type::Mesh;
    bindRegion(att);
    if (type == "mesh" && !readMesh(att, a)) {
      warn("mesh \"" + att.name + "\" is malformed and is skipped");
      return -1;
    }
    if (type == "linkedmesh") linked_.push_back({static_cast<int>(d_.attachments.size()), slot, str(a, "parent"),
                                                 str(a, "skin", "default")});
  } else {
    return -1;  // bounding boxes, paths, points and clipping are not drawn
  }
  d_.attachments.push_back(std::move(att));
  return static_cast<int>(d_.attachments.size()) - 1;
}

void Reader::bindRegion(Attachment& att) {
  int r = atlas_ ? atlas_->findRegion(att.path) : -1;
  if (r < 0) {
    if (atlas_)
      log::warnOnce("skeleton-region:" + d_.name + ":" + att.path,
                    "skeleton " + d_.name + ": atlas has no region \"" + att.path + "\"");
    att.page = -1;
    return;
  }
  att.page = atlas_->regions()[static_cast<size_t>(r)].page;
}

bool Reader::readMesh(Attachment& att, const json& a) {
  const json* uvs = member(a, "uvs");
  const json* verts = member(a, "vertices");
  const json* tris = member(a, "triangles");
  if (!uvs || !verts || !tris || !uvs->is_array() || !verts->is_array() || !tris->is_array()) return false;
  auto numbersOf = [](const json& arr, std::vector<float>& out) {
    for (const json& v : arr) {
      if (!v.is_number()) return false;
      out.push_back(v.get<float>());
    }
    return true;
  };
  std::vector<float> v;
  if (!numbersOf(*uvs, att.regionUvs) || att.regionUvs.size() % 2 != 0 || !numbersOf(*verts, v)) return false;
  att.vertexCount = static_cast<int>(att.regionUvs.size() / 2);
  if (att.vertexCount > 65535) return false;  // indices are 16-bit
  if (v.size() == att.regionUvs.size()) {
    for (size_t i = 0; i + 1 < v.size(); i += 2) att.positions.push_back({v[i] * scale_, v[i + 1] * scale_});
  } else {
    size_t i = 0;
    while (i < v.size()) {
      int count = clampedInt(v[i++]);
      if (count <= 0 || count > 255 || i + static_cast<size_t>(count) * 4 > v.size()) return false;
      for (int k = 0; k < count; ++k, i += 4) {
        int bone = clampedInt(v[i]);
        if (bone < 0 || bone >= static_cast<int>(d_.bones.size())) return false;
        att.influences.push_back({bone, v[i + 1] * scale_, v[i + 2] * scale_, v[i + 3]});
      }
      att.influenceCounts.push_back(static_cast<uint8_t>(count));
    }
    if (static_cast<int>(att.influenceCounts.size()) != att.vertexCount) return false;
  }
  for (const json& t : *tris) {
    if (!t.is_number_integer()) return false;
    int idx = t.get<int>();
    if (idx < 0 || idx >= att.vertexCount) return false;
    att.triangles.push_back(static_cast<uint16_t>(idx));
  }
  if (att.triangles.size() % 3 != 0) return false;
  att.hullLength = clampedInt(num(a, "hull", 0));
  if (att.page >= 0) {
    const AtlasRegion& r = atlas_->regions()[static_cast<size_t>(atlas_->findRegion(att.path))];
    const AtlasPage& page = atlas_->pages()[static_cast<size_t>(r.page)];
    for (size_t k = 0; k + 1 < att.regionUvs.size(); k += 2)
      att.uvs.push_back(r.uvOfOriginal(att.regionUvs[k], att.regionUvs[k + 1], page));
  }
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
      att.uvs.clear();
      if (att.page >= 0) {
        const AtlasRegion& r = atlas_->regions()[static_cast<size_t>(atlas_->findRegion(att.path))];
        const AtlasPage& page = atlas_->pages()[static_cast<size_t>(r.page)];
        for (size_t k = 0; k + 1 < att.regionUvs.size(); k += 2)
          att.uvs.push_back(r.uvOfOriginal(att.regionUvs[k], att.regionUvs[k + 1], page));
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

bool Reader::readCurveTimeline(const json& keys, TimelineProperty prop, int target, int channels,
                               const ValueReader& values, float valueScale, bool wrap, CurveTimeline& out,
                               float& duration) {
  if (!keys.is_array() || keys.empty()) return false;
  std::vector<const json*> sorted;
  for (const json& k : keys)
    if (k.is_object()) sorted.push_back(&k);
  if (sorted.empty()) return false;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const json* a, const json* b) { return num(*a, "time", 0) < num(*b, "time", 0); });
  size_t ch = static_cast<size_t>(channels);
  out.property = prop;
  out.target = target;
  out.channels = channels;
  for (const json* k : sorted) {
    out.times.push_back(num(*k, "time", 0));
    float v[4] = {0, 0, 0, 0};
    values(*k, v);
    for (size_t c = 0; c < ch; ++c) out.values.push_back(v[c] * valueScale);
  }
  size_t n = out.times.size();
  if (wrap) {
    // The older format turns the short way between keys.
    for (size_t i = 1; i < n; ++i) {
      float diff = out.values[i] - out.values[i - 1];
      diff -= 360.f * std::round(diff / 360.f);
      out.values[i] = out.values[i - 1] + diff;
    }
  }
  out.curves.assign(n * ch, Curve{});
  for (size_t i = 0; i + 1 < n; ++i) {
    const json* curve = member(*sorted[i], "curve");
    if (!curve) continue;
    float t0 = out.times[i], t1 = out.times[i + 1];
    for (size_t c = 0; c < ch; ++c) {
      Curve& cv = out.curves[i * ch + c];
      float v0 = out.values[i * ch + c], v1 = out.values[(i + 1) * ch + c];
      if (curve->is_string()) {
        if (curve->get<std::string>() == "stepped") cv.type = Curve::Type::Stepped;
      } else if (curve->is_number()) {
        cv = Curve::normalized(curve->get<float>(), num(*sorted[i], "c2", 0), num(*sorted[i], "c3", 1),
                               num(*sorted[i], "c4", 1), t0, v0, t1, v1);
      } else if (curve->is_array()) {
        std::vector<float> p;
        for (const json& x : *curve) p.push_back(x.is_number() ? x.get<float>() : 0.f);
        if (major_ == 3 && p.size() >= 4) {
          cv = Curve::normalized(p[0], p[1], p[2], p[3], t0, v0, t1, v1);
        } else if (p.size() >= c * 4 + 4) {
          cv.type = Curve::Type::Bezier;
          cv.cx1 = p[c * 4];
          cv.cy1 = p[c * 4 + 1] * valueScale;
          cv.cx2 = p[c * 4 + 2];
          cv.cy2 = p[c * 4 + 3] * valueScale;
        }
      }
    }
  }
  duration = std::max(duration, out.times.back());
  return true;
}

std::vector<int> Reader::drawOrderOf(const json& key) {
  const json* offsets = member(key, "offsets");
  if (!offsets || !offsets->is_array() || offsets->empty()) return {};
  int n = static_cast<int>(d_.slots.size());
  std::vector<int> order(static_cast<size_t>(n), -1), unchanged;
  int original = 0;
  for (const json& o : *offsets) {
    int slot = d_.findSlot(str(o, "slot"));
    int offset = clampedInt(num(o, "offset", 0));
    if (slot < original) return {};  // unknown slot or out of order
    while (original != slot) unchanged.push_back(original++);
    int to = original + offset;
    if (to < 0 || to >= n || order[static_cast<size_t>(to)] != -1) return {};
    order[static_cast<size_t>(to)] = original++;
  }
  while (original < n) unchanged.push_back(original++);
  for (int i = n - 1; i >= 0; --i)
    if (order[static_cast<size_t>(i)] == -1) {
      if (unchanged.empty()) return {};
      order[static_cast<size_t>(i)] = unchanged.back();
      unchanged.pop_back();
    }
  return order;
}

void Reader::readAnimation(const std::string& name, const json& a) {
  SkeletonClip anim;
  anim.name = name;
  if (!a.is_object()) {
    d_.animations.push_back(std::move(anim));
    return;
  }
  float& dur = anim.duration;
  auto pair = [](const char* kx, const char* ky, float def) {
    return [=](const json& k, float* v) {
      v[0] = num(k, kx, def);
      v[1] = num(k, ky, def);
    };
  };
  auto single = [](float def) {
    return [=](const json& k, float* v) { v[0] = num(k, "value", num(k, "angle", def)); };
  };
  auto colour = [](const char* field) {
    return [=](const json& k, float* v) {
      Color4F c = hexColor(str(k, field), Color4F{});
      v[0] = c.r;
      v[1] = c.g;
      v[2] = c.b;
      v[3] = c.a;
    };
  };

  if (const json* bones = member(a, "bones"); bones && bones->is_object()) {
    for (auto b = bones->begin(); b != bones->end(); ++b) {
      int bone = d_.findBone(b.key());
      if (bone < 0 || !b->is_object()) {
        warn("animation \"" + name + "\" keys an unknown bone \"" + b.key() + "\"");
        continue;
      }
      for (auto t = b->begin(); t != b->end(); ++t) {
        const std::string& kind = t.key();
        CurveTimeline tl;
        bool ok = false;
        if (kind == "rotate") ok = readCurveTimeline(*t, TimelineProperty::Rotate, bone, 1, single(0), 1, major_ == 3, tl, dur);
        else if (kind == "translate") ok = readCurveTimeline(*t, TimelineProperty::Translate, bone, 2, pair("x", "y", 0), scale_, false, tl, dur);
        else if (kind == "translatex") ok = readCurveTimeline(*t, TimelineProperty::TranslateX, bone, 1, single(0), scale_, false, tl, dur);
        else if (kind == "translatey") ok = readCurveTimeline(*t, TimelineProperty::TranslateY, bone, 1, single(0), scale_, false, tl, dur);
        else if (kind == "scale") ok = readCurveTimeline(*t, TimelineProperty::Scale, bone, 2, pair("x", "y", 1), 1, false, tl, dur);
        else if (kind == "scalex") ok = readCurveTimeline(*t, TimelineProperty::ScaleX, bone, 1, single(1), 1, false, tl, dur);
        else if (kind == "scaley") ok = readCurveTimeline(*t, TimelineProperty::ScaleY, bone, 1, single(1), 1, false, tl, dur);
        else if (kind == "shear") ok = readCurveTimeline(*t, TimelineProperty::Shear, bone, 2, pair("x", "y", 0), 1, false, tl, dur);
        else if (kind == "shearx") ok = readCurveTimeline(*t, TimelineProperty::ShearX, bone, 1, single(0), 1, false, tl, dur);
        else if (kind == "sheary") ok = readCurveTimeline(*t, TimelineProperty::ShearY, bone, 1, single(0), 1, false, tl, dur);
        if (ok) anim.boneTimelines.push_back(std::move(tl));
      }
    }
  }

  if (const json* slots = member(a, "slots"); slots && slots->is_object()) {
    for (auto s = slots->begin(); s != slots->end(); ++s) {
      int slot = d_.findSlot(s.key());
      if (slot < 0 || !s->is_object()) {
        warn("animation \"" + name + "\" keys an unknown slot \"" + s.key() + "\"");
        continue;
      }
      for (auto t = s->begin(); t != s->end(); ++t) {
        const std::string& kind = t.key();
        if (kind == "attachment") {
          if (!t->is_array()) continue;
          AttachmentTimeline tl;
          tl.slot = slot;
          std::vector<const json*> keys;
          for (const json& k : *t)
            if (k.is_object()) keys.push_back(&k);
          std::stable_sort(keys.begin(), keys.end(),
                           [](const json* x, const json* y) { return num(*x, "time", 0) < num(*y, "time", 0); });
          for (const json* k : keys) {
            tl.times.push_back(num(*k, "time", 0));
            tl.names.push_back(str(*k, "name"));
            dur = std::max(dur, tl.times.back());
          }
          if (!tl.times.empty()) anim.attachmentTimelines.push_back(std::move(tl));
          continue;
        }
        CurveTimeline tl;
        bool ok = false;
        if (kind == "color" || kind == "rgba") ok = readCurveTimeline(*t, TimelineProperty::Rgba, slot, 4, colour("color"), 1, false, tl, dur);
        else if (kind == "twoColor" || kind == "rgba2") ok = readCurveTimeline(*t, TimelineProperty::Rgba, slot, 4, colour("light"), 1, false, tl, dur);
        else if (kind == "rgb") ok = readCurveTimeline(*t, TimelineProperty::Rgb, slot, 3, colour("color"), 1, false, tl, dur);
        else if (kind == "rgb2") ok = readCurveTimeline(*t, TimelineProperty::Rgb, slot, 3, colour("light"), 1, false, tl, dur);
        else if (kind == "alpha") ok = readCurveTimeline(*t, TimelineProperty::Alpha, slot, 1, single(1), 1, false, tl, dur);
        if (ok) anim.slotTimelines.push_back(std::move(tl));
      }
    }
  }

  const json* order = member(a, "drawOrder");
  if (!order) order = member(a, "draworder");
  if (order && order->is_array()) {
    for (const json& k : *order) {
      if (!k.is_object()) continue;
      anim.drawOrder.times.push_back(num(k, "time", 0));
      anim.drawOrder.orders.push_back(drawOrderOf(k));
      dur = std::max(dur, anim.drawOrder.times.back());
    }
    if (!std::is_sorted(anim.drawOrder.times.begin(), anim.drawOrder.times.end())) {
      warn("animation \"" + name + "\" has draw order keys out of time order; they are dropped");
      anim.drawOrder = {};
    }
  }
  // Events, deforms and constraint timelines are not used; their keys still count for the length.
  for (const char* other : {"events", "deform", "attachments", "ik", "transform", "path"}) {
    if (const json* o = member(a, other)) {
      std::function<void(const json&)> scan = [&](const json& j) {
        if (j.is_object()) {
          float t = num(j, "time", -1);
          if (t > dur) dur = t;
          for (const auto& [k, v] : j.items()) scan(v);
        } else if (j.is_array()) {
          for (const json& v : j) scan(v);
        }
      };
      scan(*o);
    }
  }
  d_.animations.push_back(std::move(anim));
}

}  // namespace

SkeletonData parseSkeletonJson(std::string_view text, const Atlas* atlas, float scale, std::string_view name) {
  json root = json::parse(text.begin(), text.end(), nullptr, false);
  Reader reader(atlas, scale, name);
  if (root.is_discarded() || !reader.read(root)) {
    log::warn("skeleton " + std::string(name) + " is malformed or truncated; it stays empty");
    SkeletonData empty;
    empty.name = name;
    return empty;
  }
  return reader.take();
}

}  // namespace vel
