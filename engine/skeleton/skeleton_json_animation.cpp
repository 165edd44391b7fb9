// Animations of the JSON skeleton: bone, slot, constraint, deform, sequence, draw order and
// event timelines.
#include <algorithm>
#include <cmath>

#include "engine/skeleton/skeleton_json_reader.h"

namespace vel::skeletonjson {
namespace {

std::vector<const json*> sortedKeys(const json& keys) {
  std::vector<const json*> sorted;
  if (!keys.is_array()) return sorted;
  for (const json& k : keys)
    if (k.is_object()) sorted.push_back(&k);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const json* a, const json* b) { return num(*a, "time", 0) < num(*b, "time", 0); });
  return sorted;
}

SequenceMode sequenceModeOf(const std::string& s) {
  if (s == "once") return SequenceMode::Once;
  if (s == "loop") return SequenceMode::Loop;
  if (s == "pingpong") return SequenceMode::Pingpong;
  if (s == "onceReverse") return SequenceMode::OnceReverse;
  if (s == "loopReverse") return SequenceMode::LoopReverse;
  if (s == "pingpongReverse") return SequenceMode::PingpongReverse;
  return SequenceMode::Hold;
}

}  // namespace

bool Reader::readCurveTimeline(const json& keys, TimelineProperty prop, int target, int channels,
                               const ValueReader& values, float valueScale, bool wrap, CurveTimeline& out,
                               float& duration) {
  std::vector<const json*> sorted = sortedKeys(keys);
  if (sorted.empty()) return false;
  size_t ch = static_cast<size_t>(channels);
  out.property = prop;
  out.target = target;
  out.channels = channels;
  for (const json* k : sorted) {
    out.times.push_back(num(*k, "time", 0));
    float v[CurveTimeline::kMaxChannels] = {};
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

Curve Reader::singleCurve(const json& key, float t0, float t1) {
  Curve cv;
  const json* curve = member(key, "curve");
  if (!curve) return cv;
  if (curve->is_string()) {
    if (curve->get<std::string>() == "stepped") cv.type = Curve::Type::Stepped;
  } else if (curve->is_number()) {
    cv = Curve::normalized(curve->get<float>(), num(key, "c2", 0), num(key, "c3", 1), num(key, "c4", 1), t0, 0, t1, 1);
  } else if (curve->is_array() && curve->size() >= 4) {
    float p[4];
    for (size_t i = 0; i < 4; ++i) p[i] = (*curve)[i].is_number() ? (*curve)[i].get<float>() : 0.f;
    if (major_ == 3) {
      cv = Curve::normalized(p[0], p[1], p[2], p[3], t0, 0, t1, 1);
    } else {
      cv.type = Curve::Type::Bezier;
      cv.cx1 = p[0];
      cv.cy1 = p[1];
      cv.cx2 = p[2];
      cv.cy2 = p[3];
    }
  }
  return cv;
}

std::vector<int> Reader::drawOrderOf(const json& key) {
  const json* offsets = member(key, "offsets");
  if (!offsets || !offsets->is_array() || offsets->empty()) return {};
  int n = static_cast<int>(d_.slots.size());
  std::vector<int> order(static_cast<size_t>(n), -1), unchanged;
  int original = 0;
  for (const json& o : *offsets) {
    int slot = slotIndex(str(o, "slot"));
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

void Reader::readDeform(SkeletonClip& anim, int slot, int attachment, const json& keys) {
  const Attachment& att = d_.attachments[static_cast<size_t>(attachment)];
  const size_t n = att.deformSize();
  std::vector<const json*> sorted = sortedKeys(keys);
  if (sorted.empty() || n == 0) return;
  DeformTimeline tl;
  tl.slot = slot;
  tl.attachment = attachment;
  for (const json* k : sorted) {
    tl.times.push_back(num(*k, "time", 0));
    std::vector<float> offsets(n, 0.f);
    size_t start = static_cast<size_t>(std::max(0, clampedInt(num(*k, "offset", 0))));
    if (const json* v = member(*k, "vertices"); v && v->is_array())
      for (size_t i = 0; i < v->size() && start + i < n; ++i)
        if ((*v)[i].is_number()) offsets[start + i] = (*v)[i].get<float>() * scale_;
    tl.offsets.push_back(std::move(offsets));
  }
  for (size_t i = 0; i < sorted.size(); ++i)
    tl.curves.push_back(i + 1 < sorted.size() ? singleCurve(*sorted[i], tl.times[i], tl.times[i + 1]) : Curve{});
  anim.duration = std::max(anim.duration, tl.times.back());
  anim.deformTimelines.push_back(std::move(tl));
}

void Reader::readSequenceTimeline(SkeletonClip& anim, int slot, int attachment, const json& keys) {
  std::vector<const json*> sorted = sortedKeys(keys);
  if (sorted.empty()) return;
  SequenceTimeline tl;
  tl.slot = slot;
  tl.attachment = attachment;
  for (const json* k : sorted) {
    tl.times.push_back(num(*k, "time", 0));
    tl.modes.push_back(sequenceModeOf(str(*k, "mode", "hold")));
    tl.indices.push_back(std::max(0, clampedInt(num(*k, "index", 0))));
    tl.delays.push_back(std::max(0.f, num(*k, "delay", 0)));
  }
  anim.duration = std::max(anim.duration, tl.times.back());
  anim.sequenceTimelines.push_back(std::move(tl));
}

void Reader::readAttachmentTimelines(SkeletonClip& anim, const json& skins, bool newer) {
  if (!skins.is_object()) return;
  for (auto sk = skins.begin(); sk != skins.end(); ++sk) {
    int skin = d_.findSkin(sk.key());
    if (skin < 0 || !sk->is_object()) continue;
    for (auto sl = sk->begin(); sl != sk->end(); ++sl) {
      int slot = slotIndex(sl.key());
      if (slot < 0 || !sl->is_object()) continue;
      for (auto at = sl->begin(); at != sl->end(); ++at) {
        int attachment = d_.skins[static_cast<size_t>(skin)].find(slot, at.key());
        if (attachment < 0) continue;
        if (!newer) {
          readDeform(anim, slot, attachment, *at);
          continue;
        }
        if (const json* k = member(*at, "deform")) readDeform(anim, slot, attachment, *k);
        if (const json* k = member(*at, "sequence")) readSequenceTimeline(anim, slot, attachment, *k);
      }
    }
  }
}

void Reader::readConstraintTimelines(SkeletonClip& anim, const json& a) {
  float& dur = anim.duration;
  auto index = [](const auto& items, const std::string& n) {
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].name == n) return static_cast<int>(i);
    return -1;
  };
  if (const json* ik = member(a, "ik"); ik && ik->is_object()) {
    for (auto it = ik->begin(); it != ik->end(); ++it) {
      int c = index(d_.ik, it.key());
      if (c < 0) continue;
      CurveTimeline tl;
      float s = scale_;
      auto values = [s](const json& k, float* v) {
        v[0] = num(k, "mix", 1);
        v[1] = num(k, "softness", 0) * s;
      };
      if (!readCurveTimeline(*it, TimelineProperty::Ik, c, 2, values, 1, false, tl, dur)) continue;
      for (const json* k : sortedKeys(*it))
        tl.flags.push_back(static_cast<uint8_t>((flag(*k, "bendPositive", true) ? 1 : 0) |
                                                (flag(*k, "compress", false) ? 2 : 0) |
                                                (flag(*k, "stretch", false) ? 4 : 0)));
      anim.constraintTimelines.push_back(std::move(tl));
    }
  }
  if (const json* tc = member(a, "transform"); tc && tc->is_object()) {
    for (auto it = tc->begin(); it != tc->end(); ++it) {
      int c = index(d_.transform, it.key());
      if (c < 0) continue;
      bool older = major_ == 3;
      auto values = [older](const json& k, float* v) {
        if (older) {
          v[0] = num(k, "rotateMix", 1);
          v[1] = v[2] = num(k, "translateMix", 1);
          v[3] = v[4] = num(k, "scaleMix", 1);
          v[5] = num(k, "shearMix", 1);
        } else {
          v[0] = num(k, "mixRotate", 1);
          v[1] = num(k, "mixX", 1);
          v[2] = num(k, "mixY", v[1]);
          v[3] = num(k, "mixScaleX", 1);
          v[4] = num(k, "mixScaleY", v[3]);
          v[5] = num(k, "mixShearY", 1);
        }
      };
      CurveTimeline tl;
      if (readCurveTimeline(*it, TimelineProperty::Transform, c, 6, values, 1, false, tl, dur))
        anim.constraintTimelines.push_back(std::move(tl));
    }
  }
  if (const json* pc = member(a, "path"); pc && pc->is_object()) {
    for (auto it = pc->begin(); it != pc->end(); ++it) {
      int c = index(d_.path, it.key());
      if (c < 0 || !it->is_object()) continue;
      const PathConstraintData& pd = d_.path[static_cast<size_t>(c)];
      bool older = major_ == 3;
      for (auto t = it->begin(); t != it->end(); ++t) {
        CurveTimeline tl;
        bool ok = false;
        if (t.key() == "position") {
          float s = pd.positionMode == PathPositionMode::Fixed ? scale_ : 1.f;
          ok = readCurveTimeline(*t, TimelineProperty::PathPosition, c, 1, [older](const json& k, float* v) {
            v[0] = num(k, older ? "position" : "value", 0);
          }, s, false, tl, dur);
        } else if (t.key() == "spacing") {
          bool scaled = pd.spacingMode == PathSpacingMode::Length || pd.spacingMode == PathSpacingMode::Fixed;
          ok = readCurveTimeline(*t, TimelineProperty::PathSpacing, c, 1, [older](const json& k, float* v) {
            v[0] = num(k, older ? "spacing" : "value", 0);
          }, scaled ? scale_ : 1.f, false, tl, dur);
        } else if (t.key() == "mix") {
          ok = readCurveTimeline(*t, TimelineProperty::PathMix, c, 3, [older](const json& k, float* v) {
            if (older) {
              v[0] = num(k, "rotateMix", 1);
              v[1] = v[2] = num(k, "translateMix", 1);
            } else {
              v[0] = num(k, "mixRotate", 1);
              v[1] = num(k, "mixX", 1);
              v[2] = num(k, "mixY", v[1]);
            }
          }, 1, false, tl, dur);
        }
        if (ok) anim.constraintTimelines.push_back(std::move(tl));
      }
    }
  }
  if (const json* ph = member(a, "physics"); ph && ph->is_object()) {
    for (auto it = ph->begin(); it != ph->end(); ++it) {
      int c = it.key().empty() ? -1 : index(d_.physics, it.key());
      if ((!it.key().empty() && c < 0) || !it->is_object()) continue;
      for (auto t = it->begin(); t != it->end(); ++t) {
        static const std::pair<const char*, TimelineProperty> kinds[] = {
            {"inertia", TimelineProperty::PhysicsInertia}, {"strength", TimelineProperty::PhysicsStrength},
            {"damping", TimelineProperty::PhysicsDamping}, {"mass", TimelineProperty::PhysicsMass},
            {"wind", TimelineProperty::PhysicsWind},       {"gravity", TimelineProperty::PhysicsGravity},
            {"mix", TimelineProperty::PhysicsMix}};
        if (t.key() == "reset") {
          PhysicsResetTimeline reset;
          reset.constraint = c;
          for (const json* k : sortedKeys(*t)) reset.times.push_back(num(*k, "time", 0));
          if (!reset.times.empty()) {
            dur = std::max(dur, reset.times.back());
            anim.physicsResets.push_back(std::move(reset));
          }
          continue;
        }
        for (const auto& [key, prop] : kinds) {
          if (t.key() != key) continue;
          CurveTimeline tl;
          if (readCurveTimeline(*t, prop, c, 1, [](const json& k, float* v) { v[0] = num(k, "value", 0); }, 1, false,
                                tl, dur))
            anim.constraintTimelines.push_back(std::move(tl));
        }
      }
    }
  }
}

void Reader::readInheritTimeline(SkeletonClip& anim, int bone, const json& keys) {
  InheritTimeline tl;
  tl.bone = bone;
  for (const json* k : sortedKeys(keys)) {
    tl.times.push_back(num(*k, "time", 0));
    tl.modes.push_back(static_cast<uint8_t>(inheritOf(str(*k, "inherit", "normal"))));
  }
  if (tl.times.empty()) return;
  anim.duration = std::max(anim.duration, tl.times.back());
  anim.inheritTimelines.push_back(std::move(tl));
}

void Reader::readEventTimeline(SkeletonClip& anim, const json& keys) {
  for (const json* k : sortedKeys(keys)) {
    int e = d_.findEvent(str(*k, "name"));
    if (e < 0) {
      warn("animation \"" + anim.name + "\" fires an unknown event \"" + str(*k, "name").substr(0, 64) + "\"");
      continue;
    }
    const EventData& data = d_.events[static_cast<size_t>(e)];
    SkeletonEvent ev;
    ev.name = data.name;
    ev.time = num(*k, "time", 0);
    ev.intValue = member(*k, "int") ? clampedInt(num(*k, "int", 0)) : data.intValue;
    ev.floatValue = num(*k, "float", data.floatValue);
    ev.stringValue = str(*k, "string", data.stringValue);
    ev.audioPath = data.audioPath;
    ev.volume = data.audioPath.empty() ? data.volume : num(*k, "volume", data.volume);
    ev.balance = data.audioPath.empty() ? data.balance : num(*k, "balance", data.balance);
    anim.events.times.push_back(ev.time);
    anim.events.events.push_back(std::move(ev));
    anim.duration = std::max(anim.duration, anim.events.times.back());
  }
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
  // Light colour (rgba or rgb) then, when `dark` is set, the dark colour's rgb.
  auto colour = [](const char* field, bool alpha, const char* dark) {
    return [=](const json& k, float* v) {
      Color4F c = hexColor(str(k, field), Color4F{});
      size_t n = 0;
      v[n++] = c.r;
      v[n++] = c.g;
      v[n++] = c.b;
      if (alpha) v[n++] = c.a;
      if (dark) {
        Color4F d = hexColor(str(k, dark), Color4F{0, 0, 0, 1});
        v[n++] = d.r;
        v[n++] = d.g;
        v[n++] = d.b;
      }
    };
  };

  if (const json* bones = member(a, "bones"); bones && bones->is_object()) {
    for (auto b = bones->begin(); b != bones->end(); ++b) {
      int bone = boneIndex(b.key());
      if (bone < 0 || !b->is_object()) {
        if (!bonesCapped_) warn("animation \"" + name + "\" keys an unknown bone \"" + b.key() + "\"");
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
        else if (kind == "inherit") readInheritTimeline(anim, bone, *t);
        if (ok) anim.boneTimelines.push_back(std::move(tl));
      }
    }
  }

  if (const json* slots = member(a, "slots"); slots && slots->is_object()) {
    for (auto s = slots->begin(); s != slots->end(); ++s) {
      int slot = slotIndex(s.key());
      if (slot < 0 || !s->is_object()) {
        if (!slotsCapped_ && !bonesCapped_) warn("animation \"" + name + "\" keys an unknown slot \"" + s.key() + "\"");
        continue;
      }
      for (auto t = s->begin(); t != s->end(); ++t) {
        const std::string& kind = t.key();
        if (kind == "attachment") {
          if (!t->is_array()) continue;
          AttachmentTimeline tl;
          tl.slot = slot;
          for (const json* k : sortedKeys(*t)) {
            tl.times.push_back(num(*k, "time", 0));
            tl.names.push_back(str(*k, "name"));
            dur = std::max(dur, tl.times.back());
          }
          if (!tl.times.empty()) anim.attachmentTimelines.push_back(std::move(tl));
          continue;
        }
        CurveTimeline tl;
        bool ok = false;
        if (kind == "color" || kind == "rgba") ok = readCurveTimeline(*t, TimelineProperty::Rgba, slot, 4, colour("color", true, nullptr), 1, false, tl, dur);
        else if (kind == "twoColor" || kind == "rgba2") ok = readCurveTimeline(*t, TimelineProperty::Rgba2, slot, 7, colour("light", true, "dark"), 1, false, tl, dur);
        else if (kind == "rgb") ok = readCurveTimeline(*t, TimelineProperty::Rgb, slot, 3, colour("color", false, nullptr), 1, false, tl, dur);
        else if (kind == "rgb2") ok = readCurveTimeline(*t, TimelineProperty::Rgb2, slot, 6, colour("light", false, "dark"), 1, false, tl, dur);
        else if (kind == "alpha") ok = readCurveTimeline(*t, TimelineProperty::Alpha, slot, 1, single(1), 1, false, tl, dur);
        if (ok) anim.slotTimelines.push_back(std::move(tl));
      }
    }
  }

  readConstraintTimelines(anim, a);
  if (const json* d = member(a, "deform")) readAttachmentTimelines(anim, *d, false);
  if (const json* d = member(a, "attachments")) readAttachmentTimelines(anim, *d, true);
  if (const json* e = member(a, "events")) readEventTimeline(anim, *e);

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
  // Keys of anything skipped (unknown names, reset keys) still count for the length.
  for (const char* other : {"events", "deform", "attachments", "ik", "transform", "path", "physics"}) {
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

}  // namespace vel::skeletonjson
