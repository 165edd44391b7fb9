#include "engine/skeleton/skeleton_json.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/skeleton/skeleton_json_reader.h"

namespace vel {
namespace skeletonjson {

float num(const json& j, const char* key, float def) {
  if (!j.is_object()) return def;
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<float>() : def;
}

bool flag(const json& j, const char* key, bool def) {
  if (!j.is_object()) return def;
  auto it = j.find(key);
  return it != j.end() && it->is_boolean() ? it->get<bool>() : def;
}

std::string str(const json& j, const char* key, std::string def) {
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

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

SkeletonBlend blendOf(const std::string& s) {
  if (s == "additive") return SkeletonBlend::Additive;
  if (s == "multiply") return SkeletonBlend::Multiply;
  if (s == "screen") return SkeletonBlend::Screen;
  return SkeletonBlend::Normal;
}

}  // namespace

BoneInherit inheritOf(const std::string& s) {
  if (s == "onlyTranslation") return BoneInherit::OnlyTranslation;
  if (s == "noRotationOrReflection") return BoneInherit::NoRotationOrReflection;
  if (s == "noScale") return BoneInherit::NoScale;
  if (s == "noScaleOrReflection") return BoneInherit::NoScaleOrReflection;
  return BoneInherit::Normal;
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

void Reader::warn(const std::string& what) { log::warn("skeleton " + d_.name + ": " + what); }

void Reader::capped(const std::string& what) {
  if (capped_.insert(what).second) warn(what);
}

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
  if (const json* c = member(root, "ik"); c && c->is_array()) readIk(*c);
  if (const json* c = member(root, "transform"); c && c->is_array()) readTransform(*c);
  if (const json* c = member(root, "path"); c && c->is_array()) readPath(*c);
  if (const json* c = member(root, "physics"); c && c->is_array()) readPhysics(*c);
  if (member(root, "slider")) unsupported("slider constraints");
  if (const json* e = member(root, "events"); e && e->is_object()) readEvents(*e);
  if (const json* s = member(root, "skins")) readSkins(*s);
  resolveLinkedMeshes();
  if (const json* a = member(root, "animations"); a && a->is_object())
    for (auto it = a->begin(); it != a->end(); ++it) readAnimation(it.key(), it.value());
  if (!unsupported_.empty()) {
    std::string line;
    for (const std::string& f : unsupported_) {
      line += line.empty() ? "" : ", ";
      line += f;
      d_.unsupported.push_back(f);
    }
    warn("drawn without what this runtime does not support: " + line);
  }
  return true;
}

void Reader::readBones(const json& bones) {
  for (const json& b : bones) {
    if (d_.bones.size() >= static_cast<size_t>(SkeletonLimits::kBones)) {
      bonesCapped_ = true;
      capped("more than " + std::to_string(SkeletonLimits::kBones) + " bones; the rest and what hangs on them are dropped");
      break;
    }
    BoneData bone;
    bone.name = str(b, "name");
    if (bone.name.empty()) {
      warn("a bone without a name is skipped");
      continue;
    }
    std::string parent = str(b, "parent");
    if (!parent.empty()) {
      bone.parent = boneIndex(parent);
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
    bone.skinRequired = flag(b, "skin", false);
    bones_.emplace(bone.name, static_cast<int>(d_.bones.size()));
    d_.bones.push_back(std::move(bone));
  }
}

void Reader::readSlots(const json& slots) {
  for (const json& s : slots) {
    if (d_.slots.size() >= static_cast<size_t>(SkeletonLimits::kSlots)) {
      slotsCapped_ = true;
      capped("more than " + std::to_string(SkeletonLimits::kSlots) + " slots; the rest are dropped");
      break;
    }
    SlotData slot;
    slot.name = str(s, "name");
    slot.bone = boneIndex(str(s, "bone"));
    if (slot.name.empty() || slot.bone < 0) {
      if (!bonesCapped_)
        warn("slot \"" + slot.name + "\" names an unknown bone \"" + str(s, "bone") + "\" and is skipped");
      continue;
    }
    slot.color = hexColor(str(s, "color"), Color4F{});
    std::string dark = str(s, "dark");
    if (!dark.empty()) {
      slot.dark = hexColor(dark, Color4F{0, 0, 0, 1});
      slot.dark.a = 1;
      slot.hasDark = true;
    }
    slot.attachment = str(s, "attachment");
    slot.blend = blendOf(str(s, "blend"));
    slots_.emplace(slot.name, static_cast<int>(d_.slots.size()));
    d_.slots.push_back(std::move(slot));
  }
}

std::vector<int> Reader::boneList(const json& c, const std::string& what) {
  std::vector<int> out;
  const json* bones = member(c, "bones");
  if (!bones || !bones->is_array()) return out;
  for (const json& b : *bones) {
    int i = b.is_string() ? boneIndex(b.get<std::string>()) : -1;
    if (i < 0) {
      if (!bonesCapped_) warn(what + " names an unknown bone and is skipped");
      return {};
    }
    out.push_back(i);
  }
  return out;
}

void Reader::readIk(const json& list) {
  for (const json& c : list) {
    if (d_.ik.size() + d_.transform.size() + d_.path.size() >= static_cast<size_t>(SkeletonLimits::kConstraints)) {
      capped("more than " + std::to_string(SkeletonLimits::kConstraints) + " constraints; the rest are dropped");
      return;
    }
    IkConstraintData k;
    k.name = str(c, "name");
    k.order = clampedInt(num(c, "order", 0));
    k.skinRequired = flag(c, "skin", false);
    k.bones = boneList(c, "IK constraint \"" + k.name + "\"");
    k.target = boneIndex(str(c, "target"));
    bool chain = k.bones.size() == 2 && d_.bones[static_cast<size_t>(k.bones[1])].parent == k.bones[0];
    if (k.target < 0 || (k.bones.size() != 1 && !chain)) {
      if (!bonesCapped_)
        warn("IK constraint \"" + k.name + "\" needs one bone or a bone and its child, and a target; it is skipped");
      continue;
    }
    k.mix = num(c, "mix", 1);
    k.softness = num(c, "softness", 0) * scale_;
    k.bendDirection = flag(c, "bendPositive", true) ? 1 : -1;
    k.compress = flag(c, "compress", false);
    k.stretch = flag(c, "stretch", false);
    k.uniform = flag(c, "uniform", false);
    d_.ik.push_back(std::move(k));
  }
}

void Reader::readTransform(const json& list) {
  for (const json& c : list) {
    if (d_.ik.size() + d_.transform.size() + d_.path.size() >= static_cast<size_t>(SkeletonLimits::kConstraints)) {
      capped("more than " + std::to_string(SkeletonLimits::kConstraints) + " constraints; the rest are dropped");
      return;
    }
    TransformConstraintData t;
    t.name = str(c, "name");
    t.order = clampedInt(num(c, "order", 0));
    t.skinRequired = flag(c, "skin", false);
    t.bones = boneList(c, "transform constraint \"" + t.name + "\"");
    t.target = boneIndex(str(c, "target"));
    if (t.target < 0 || t.bones.empty()) {
      if (!bonesCapped_) warn("transform constraint \"" + t.name + "\" has no bones or no target; it is skipped");
      continue;
    }
    t.offsetRotation = num(c, "rotation", 0);
    t.offsetX = num(c, "x", 0) * scale_;
    t.offsetY = num(c, "y", 0) * scale_;
    t.offsetScaleX = num(c, "scaleX", 0);
    t.offsetScaleY = num(c, "scaleY", 0);
    t.offsetShearY = num(c, "shearY", 0);
    if (major_ == 3) {
      t.mixRotate = num(c, "rotateMix", 1);
      t.mixX = t.mixY = num(c, "translateMix", 1);
      t.mixScaleX = t.mixScaleY = num(c, "scaleMix", 1);
      t.mixShearY = num(c, "shearMix", 1);
    } else {
      t.mixRotate = num(c, "mixRotate", 1);
      t.mixX = num(c, "mixX", 1);
      t.mixY = num(c, "mixY", t.mixX);
      t.mixScaleX = num(c, "mixScaleX", 1);
      t.mixScaleY = num(c, "mixScaleY", t.mixScaleX);
      t.mixShearY = num(c, "mixShearY", 1);
    }
    t.local = flag(c, "local", false);
    t.relative = flag(c, "relative", false);
    d_.transform.push_back(std::move(t));
  }
}

void Reader::readPath(const json& list) {
  for (const json& c : list) {
    if (d_.ik.size() + d_.transform.size() + d_.path.size() >= static_cast<size_t>(SkeletonLimits::kConstraints)) {
      capped("more than " + std::to_string(SkeletonLimits::kConstraints) + " constraints; the rest are dropped");
      return;
    }
    PathConstraintData p;
    p.name = str(c, "name");
    p.order = clampedInt(num(c, "order", 0));
    p.skinRequired = flag(c, "skin", false);
    p.bones = boneList(c, "path constraint \"" + p.name + "\"");
    p.target = slotIndex(str(c, "target"));
    if (p.target < 0 || p.bones.empty()) {
      if (!bonesCapped_ && !slotsCapped_)
        warn("path constraint \"" + p.name + "\" has no bones or no target slot; it is skipped");
      continue;
    }
    p.positionMode = str(c, "positionMode", "percent") == "fixed" ? PathPositionMode::Fixed : PathPositionMode::Percent;
    std::string spacing = str(c, "spacingMode", "length");
    p.spacingMode = spacing == "fixed"          ? PathSpacingMode::Fixed
                    : spacing == "percent"      ? PathSpacingMode::Percent
                    : spacing == "proportional" ? PathSpacingMode::Proportional
                                                : PathSpacingMode::Length;
    std::string rotate = str(c, "rotateMode", "tangent");
    p.rotateMode = rotate == "chain"        ? PathRotateMode::Chain
                   : rotate == "chainScale" ? PathRotateMode::ChainScale
                                            : PathRotateMode::Tangent;
    p.offsetRotation = num(c, "rotation", 0);
    p.position = num(c, "position", 0);
    if (p.positionMode == PathPositionMode::Fixed) p.position *= scale_;
    p.spacing = num(c, "spacing", 0);
    if (p.spacingMode == PathSpacingMode::Length || p.spacingMode == PathSpacingMode::Fixed) p.spacing *= scale_;
    if (major_ == 3) {
      p.mixRotate = num(c, "rotateMix", 1);
      p.mixX = p.mixY = num(c, "translateMix", 1);
    } else {
      p.mixRotate = num(c, "mixRotate", 1);
      p.mixX = num(c, "mixX", 1);
      p.mixY = num(c, "mixY", p.mixX);
    }
    d_.path.push_back(std::move(p));
  }
}

void Reader::readPhysics(const json& list) {
  for (const json& c : list) {
    if (d_.physics.size() >= static_cast<size_t>(SkeletonLimits::kConstraints)) {
      capped("more than " + std::to_string(SkeletonLimits::kConstraints) + " physics constraints; the rest are dropped");
      return;
    }
    PhysicsConstraintData p;
    p.name = str(c, "name");
    p.order = clampedInt(num(c, "order", 0));
    p.skinRequired = flag(c, "skin", false);
    p.bone = boneIndex(str(c, "bone"));
    if (p.bone < 0) {
      if (!bonesCapped_) warn("physics constraint \"" + p.name + "\" names an unknown bone; it is skipped");
      continue;
    }
    p.x = num(c, "x", 0);
    p.y = num(c, "y", 0);
    p.rotate = num(c, "rotate", 0);
    p.scaleX = num(c, "scaleX", 0);
    p.shearX = num(c, "shearX", 0);
    p.limit = num(c, "limit", 5000) * scale_;
    float fps = num(c, "fps", 60);
    p.step = fps > 0 ? 1.f / std::min(fps, 1000.f) : 1.f / 60;
    p.inertia = num(c, "inertia", 1);
    p.strength = num(c, "strength", 100);
    p.damping = num(c, "damping", 1);
    float mass = num(c, "mass", 1);
    p.massInverse = mass > 0 ? 1 / mass : 1;
    p.wind = num(c, "wind", 0);
    p.gravity = num(c, "gravity", 0);
    p.mix = num(c, "mix", 1);
    d_.physics.push_back(std::move(p));
  }
}

void Reader::readEvents(const json& events) {
  for (auto it = events.begin(); it != events.end(); ++it) {
    EventData e;
    e.name = it.key();
    e.intValue = clampedInt(num(*it, "int", 0));
    e.floatValue = num(*it, "float", 0);
    e.stringValue = str(*it, "string");
    e.audioPath = str(*it, "audio");
    e.volume = num(*it, "volume", 1);
    e.balance = num(*it, "balance", 0);
    d_.events.push_back(std::move(e));
  }
}

void Reader::readSkins(const json& skins) {
  if (skins.is_array()) {
    for (const json& s : skins) {
      if (!s.is_object()) continue;
      const json* a = member(s, "attachments");
      readSkin(str(s, "name", "default"), s, a ? *a : json::object());
    }
  } else if (skins.is_object()) {
    for (auto it = skins.begin(); it != skins.end(); ++it) readSkin(it.key(), json::object(), it.value());
  }
  d_.defaultSkin = d_.findSkin("default");
}

int Reader::boneIndex(const std::string& name) const {
  auto it = bones_.find(name);
  return it == bones_.end() ? -1 : it->second;
}

int Reader::slotIndex(const std::string& name) const {
  auto it = slots_.find(name);
  return it == slots_.end() ? -1 : it->second;
}

int Reader::findConstraint(const std::vector<std::string>& names, const std::string& name) const {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

void Reader::readSkin(const std::string& name, const json& skin, const json& attachments) {
  int index = d_.findSkin(name);
  if (index < 0) {
    d_.skins.push_back(Skin{name, {}, {}, {}, {}, {}, {}});
    index = static_cast<int>(d_.skins.size()) - 1;
  }
  auto names = [&](const char* key, auto lookup, std::vector<int>& out) {
    const json* list = member(skin, key);
    if (!list || !list->is_array()) return;
    for (const json& n : *list) {
      int i = n.is_string() ? lookup(n.get<std::string>()) : -1;
      if (i >= 0) out.push_back(i);
    }
  };
  auto byName = [](const auto& items) {
    return [&items](const std::string& n) {
      for (size_t i = 0; i < items.size(); ++i)
        if (items[i].name == n) return static_cast<int>(i);
      return -1;
    };
  };
  Skin& s = d_.skins[static_cast<size_t>(index)];
  names("bones", [this](const std::string& n) { return boneIndex(n); }, s.bones);
  names("ik", byName(d_.ik), s.ik);
  names("transform", byName(d_.transform), s.transform);
  names("path", byName(d_.path), s.path);
  names("physics", byName(d_.physics), s.physics);
  if (!attachments.is_object()) return;
  for (auto sl = attachments.begin(); sl != attachments.end(); ++sl) {
    int slot = slotIndex(sl.key());
    if (slot < 0 || !sl->is_object()) {
      if (!slotsCapped_ && !bonesCapped_) warn("skin \"" + name + "\" names an unknown slot \"" + sl.key() + "\"");
      continue;
    }
    for (auto a = sl->begin(); a != sl->end(); ++a) {
      int att = readAttachment(a.key(), slot, a.value());
      if (att >= 0) d_.skins[static_cast<size_t>(index)].add(slot, a.key(), att);
    }
  }
}

}  // namespace skeletonjson

SkeletonData parseSkeletonJson(std::string_view text, const Atlas* atlas, float scale, std::string_view name) {
  using skeletonjson::json;
  json root = json::parse(text.begin(), text.end(), nullptr, false);
  skeletonjson::Reader reader(atlas, scale, name);
  if (root.is_discarded() || !reader.read(root)) {
    log::warn("skeleton " + std::string(name) + " is malformed or truncated; it stays empty");
    SkeletonData empty;
    empty.name = name;
    return empty;
  }
  return reader.take();
}

}  // namespace vel
