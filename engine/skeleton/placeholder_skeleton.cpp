#include "engine/skeleton/placeholder_skeleton.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/skeleton/placeholder_page.h"

namespace vel {
namespace {

using json = nlohmann::json;

struct FigureBone {
  const char* name;
  const char* parent;
  float x, y;
};

struct FigurePart {
  const char* bone;
  float cx, cy, w, h;
  Color4F color;
};

constexpr Color4F kFur{0.86f, 0.66f, 0.42f, 1}, kFurDark{0.68f, 0.48f, 0.28f, 1}, kEar{0.52f, 0.33f, 0.2f, 1};
constexpr Color4F kInk{0.15f, 0.1f, 0.1f, 1}, kSkin{1, 0.84f, 0.7f, 1}, kDress{0.95f, 0.5f, 0.72f, 1};
constexpr Color4F kHair{0.45f, 0.28f, 0.15f, 1};

// A puppy sitting face on, feet at the origin, about 600 units tall.
const std::vector<FigureBone> kDogBones = {
    {"root", nullptr, 0, 0},          {"body", "root", 0, 40},
    {"head", "body", 0, 290},         {"ear_left", "head", -105, 170},
    {"ear_right", "head", 105, 170},  {"leg_front_left", "body", -55, 40},
    {"leg_front_right", "body", 55, 40}, {"leg_back_left", "body", -120, 20},
    {"leg_back_right", "body", 120, 20}, {"tail", "body", 120, 70},
};
const std::vector<std::pair<const char*, FigurePart>> kDogParts = {
    {"tail", {"tail", 20, 50, 34, 110, kFurDark}},
    {"leg_back_left", {"leg_back_left", 0, -10, 70, 80, kFurDark}},
    {"leg_back_right", {"leg_back_right", 0, -10, 70, 80, kFurDark}},
    {"body", {"body", 0, 140, 230, 250, kFur}},
    {"leg_front_left", {"leg_front_left", 0, -30, 56, 100, kFur}},
    {"leg_front_right", {"leg_front_right", 0, -30, 56, 100, kFur}},
    {"ear_left", {"ear_left", 0, -50, 54, 130, kEar}},
    {"ear_right", {"ear_right", 0, -50, 54, 130, kEar}},
    {"head", {"head", 0, 100, 230, 200, kFur}},
    {"eye_left", {"head", -50, 120, 26, 30, kInk}},
    {"eye_right", {"head", 50, 120, 26, 30, kInk}},
    {"nose", {"head", 0, 60, 44, 30, kInk}},
};

// A girl standing, feet at the origin, about 400 units tall.
const std::vector<FigureBone> kGirlBones = {
    {"root", nullptr, 0, 0},       {"body", "root", 0, 130},       {"head", "body", 0, 150},
    {"arm_left", "body", -58, 135}, {"arm_right", "body", 58, 135}, {"leg_left", "body", -24, 0},
    {"leg_right", "body", 24, 0},
};
const std::vector<std::pair<const char*, FigurePart>> kGirlParts = {
    {"leg_left", {"leg_left", 0, -65, 34, 130, kSkin}},
    {"leg_right", {"leg_right", 0, -65, 34, 130, kSkin}},
    {"arm_left", {"arm_left", 0, -55, 26, 120, kSkin}},
    {"arm_right", {"arm_right", 0, -55, 26, 120, kSkin}},
    {"body", {"body", 0, 70, 110, 170, kDress}},
    {"hair_back", {"head", 0, 50, 124, 120, kHair}},
    {"head", {"head", 0, 55, 100, 100, kSkin}},
    {"hair", {"head", 0, 100, 118, 36, kHair}},
    {"eye_left", {"head", -22, 60, 14, 16, kInk}},
    {"eye_right", {"head", 22, 60, 14, 16, kInk}},
};

// Keys of one bone property: (time, values...) with an eased or straight lead to the next key.
struct Key {
  float t;
  float a, b;
  bool ease = true;
  bool stepped = false;
};

enum class Prop { Rotate, Translate, Scale };

struct Motion {
  json bones = json::object();
  bool dog = true;

  void add(const std::string& bone, Prop prop, std::vector<Key> keys, float amount = 1) {
    const char* name = prop == Prop::Rotate ? "rotate" : prop == Prop::Translate ? "translate" : "scale";
    json list = json::array();
    for (size_t i = 0; i < keys.size(); ++i) {
      Key k = keys[i];
      if (prop != Prop::Scale) {
        k.a *= amount;
        k.b *= amount;
      }
      json key = {{"time", k.t}};
      if (prop == Prop::Rotate) key["value"] = k.a;
      else key["x"] = k.a, key["y"] = k.b;
      if (i + 1 < keys.size() && k.stepped) {
        key["curve"] = "stepped";
      } else if (i + 1 < keys.size() && k.ease) {
        Key n = keys[i + 1];
        if (prop != Prop::Scale) {
          n.a *= amount;
          n.b *= amount;
        }
        float t1 = k.t + (n.t - k.t) / 3, t2 = k.t + (n.t - k.t) * 2 / 3;
        json curve = {t1, k.a, t2, n.a};
        if (prop != Prop::Rotate) curve.insert(curve.end(), {t1, k.b, t2, n.b});
        key["curve"] = curve;
      }
      list.push_back(key);
    }
    bones[bone][name] = list;
  }
};

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool has(const std::string& s, std::initializer_list<const char*> words) {
  return std::any_of(words.begin(), words.end(), [&](const char* w) { return s.find(w) != std::string::npos; });
}

// One or two seconds of visible motion, picked by the animation's name.
json motionFor(const std::string& animName, int idleIndex, bool dog) {
  Motion m;
  m.dog = dog;
  std::string n = lower(animName);
  const char* limb = dog ? "tail" : "arm_right";
  const char* limb2 = dog ? "ear_left" : "arm_left";
  if (has(n, {"fall"})) {
    m.add("root", Prop::Rotate, {{0, 0, 0}, {0.45f, 82, 0}, {0.6f, 74, 0}, {0.75f, 80, 0}, {1.5f, 80, 0}});
    m.add("root", Prop::Translate, {{0, 0, 0}, {0.45f, -40, -10}, {1.5f, -40, -10}});
    m.add("head", Prop::Rotate, {{0, 0, 0}, {0.5f, 18, 0}, {1.5f, 18, 0}});
  } else if (has(n, {"get up", "getup"})) {
    m.add("root", Prop::Rotate, {{0, 80, 0}, {0.8f, 0, 0}, {1.0f, 0, 0}});
    m.add("root", Prop::Translate, {{0, -40, -10}, {0.8f, 0, 0}, {1.0f, 0, 0}});
  } else if (has(n, {"jump"})) {
    m.add("root", Prop::Translate, {{0, 0, 0}, {0.35f, 0, 130}, {0.7f, 0, 0}, {1.0f, 0, 0}});
    m.add("body", Prop::Scale, {{0, 1, 1}, {0.1f, 1.08f, 0.9f}, {0.35f, 0.95f, 1.06f}, {0.7f, 1.1f, 0.88f},
                                {0.85f, 1, 1}, {1.0f, 1, 1}});
  } else if (has(n, {"sleep"})) {
    m.add("body", Prop::Scale, {{0, 1, 1}, {1.0f, 1.04f, 0.95f}, {2.0f, 1, 1}});
    m.add("head", Prop::Rotate, {{0, -14, 0}, {1.0f, -18, 0}, {2.0f, -14, 0}});
    m.add("head", Prop::Translate, {{0, 0, 0, false, true}, {1.0f, 0, -6, false, true}, {2.0f, 0, 0}});
  } else if (has(n, {"sad"})) {
    m.add("head", Prop::Rotate, {{0, -10, 0}, {1.0f, -18, 0}, {2.0f, -10, 0}});
    m.add("body", Prop::Translate, {{0, 0, -6}, {1.0f, 0, -12}, {2.0f, 0, -6}});
  } else if (has(n, {"happy"})) {
    m.add("body", Prop::Translate, {{0, 0, 0}, {0.4f, 0, 16}, {0.8f, 0, 0}});
    m.add("head", Prop::Rotate, {{0, 0, 0}, {0.2f, 8, 0}, {0.6f, -8, 0}, {0.8f, 0, 0}});
    m.add(limb, Prop::Rotate, {{0, 0, 0}, {0.2f, 25, 0}, {0.6f, -25, 0}, {0.8f, 0, 0}});
  } else if (has(n, {"eat"})) {
    m.add("head", Prop::Rotate, {{0, 0, 0}, {0.3f, -16, 0}, {0.6f, 0, 0}, {0.9f, -16, 0}, {1.2f, 0, 0}});
  } else if (has(n, {"ball", "toy", "balo", "ballo", "play"})) {
    m.add("root", Prop::Translate, {{0, 0, 0}, {0.4f, 0, 50}, {0.8f, 0, 0}, {1.2f, 0, 50}, {1.6f, 0, 0}});
    m.add("head", Prop::Rotate, {{0, 0, 0}, {0.8f, 10, 0}, {1.6f, 0, 0}});
    m.add(limb, Prop::Rotate, {{0, 0, 0}, {0.4f, 30, 0}, {1.2f, -30, 0}, {1.6f, 0, 0}});
  } else if (has(n, {"bath", "soap", "shower", "towel", "wash"})) {
    float amount = 1 + 0.4f * static_cast<float>(idleIndex % 3);
    m.add("body", Prop::Rotate, {{0, 0, 0}, {0.2f, 6, 0}, {0.5f, -6, 0}, {0.8f, 6, 0}, {1.0f, 0, 0}}, amount);
    m.add("head", Prop::Rotate, {{0, 0, 0}, {0.2f, -5, 0}, {0.5f, 5, 0}, {0.8f, -5, 0}, {1.0f, 0, 0}}, amount);
  } else {
    switch (idleIndex % 4) {
      case 0:  // bob
        m.add("body", Prop::Translate, {{0, 0, 0}, {0.6f, 0, -12}, {1.2f, 0, 0}});
        m.add("head", Prop::Rotate, {{0, 0, 0}, {0.6f, 4, 0}, {1.2f, 0, 0}});
        break;
      case 1:  // tilt
        m.add("head", Prop::Rotate, {{0, 0, 0}, {0.4f, 12, 0}, {1.2f, -12, 0}, {1.6f, 0, 0}});
        m.add("body", Prop::Rotate, {{0, 0, 0}, {0.8f, 3, 0}, {1.6f, 0, 0}});
        break;
      case 2:  // squash
        m.add("body", Prop::Scale, {{0, 1, 1}, {0.5f, 1.06f, 0.92f}, {1.0f, 1, 1}});
        m.add("head", Prop::Translate, {{0, 0, 0}, {0.5f, 0, -14}, {1.0f, 0, 0}});
        break;
      default:  // wag
        m.add(limb, Prop::Rotate, {{0, 0, 0, false}, {0.25f, 25, 0, false}, {0.75f, -25, 0, false}, {1.0f, 0, 0}});
        m.add(limb2, Prop::Rotate, {{0, 0, 0}, {0.5f, -10, 0}, {1.0f, 0, 0}});
        m.add("body", Prop::Translate, {{0, 0, 0}, {0.5f, 0, -6}, {1.0f, 0, 0}});
        break;
    }
  }
  return json{{"bones", m.bones}};
}

int pixels(float units, int perPixel) { return std::max(4, static_cast<int>(std::ceil(units / static_cast<float>(perPixel)))); }

}  // namespace

GeneratedSkeleton generatePlaceholderSkeleton(const PlaceholderPlan& plan, std::string_view pageName) {
  bool dog = plan.figure != "girl";
  const auto& bones = dog ? kDogBones : kGirlBones;
  const auto& parts = dog ? kDogParts : kGirlParts;
  float k = plan.scale;

  json root;
  root["skeleton"] = {{"spine", "4.1.00"}, {"hash", "placeholder"}};
  json jb = json::array();
  for (const auto& b : bones) {
    json e = {{"name", b.name}, {"x", b.x * k}, {"y", b.y * k}};
    if (b.parent) e["parent"] = b.parent;
    jb.push_back(e);
  }
  root["bones"] = jb;

  auto hasBone = [&](const std::string& n) {
    return std::any_of(bones.begin(), bones.end(), [&](const FigureBone& b) { return n == b.name; });
  };

  json slots = json::array(), skin = json::object();
  std::vector<PageBox> boxes;
  std::vector<std::string> used;
  auto addSlot = [&](const std::string& slot, const std::string& bone, float cx, float cy, float w, float h,
                     Color4F color, const std::string& region, int perPixel, const std::string& label) {
    if (std::find(used.begin(), used.end(), slot) != used.end()) return;
    used.push_back(slot);
    slots.push_back({{"name", slot}, {"bone", bone}, {"attachment", slot}});
    skin[slot][slot] = {{"path", region}, {"x", cx * k}, {"y", cy * k}, {"width", w * k}, {"height", h * k}};
    if (std::none_of(boxes.begin(), boxes.end(), [&](const PageBox& b) { return b.name == region; }))
      boxes.push_back({region, pixels(w, perPixel), pixels(h, perPixel), color, label});
  };
  for (const auto& [slot, p] : parts)
    addSlot(slot, p.bone, p.cx, p.cy, p.w, p.h, p.color, std::string("ph_") + slot, 4, {});
  for (const auto& g : plan.slots) {
    std::string bone = hasBone(g.bone) ? g.bone : "body";
    for (const auto& name : g.names) {
      // Each design gets its own shade so neighbours in a cycle look different.
      size_t h = std::hash<std::string>{}(name);
      float shade = 0.8f + 0.2f * static_cast<float>(h % 5) / 4.f;
      Color4F c{g.color.r * shade, g.color.g * shade, g.color.b * shade, g.color.a};
      addSlot(name, bone, g.at.x, g.at.y, g.size.width, g.size.height, c, name, 2, name);
    }
  }
  root["slots"] = slots;
  root["skins"] = json::array({json{{"name", "default"}, {"attachments", skin}}});

  json anims = json::object();
  int idle = 0, other = 0;
  for (const auto& a : plan.animations) {
    if (anims.contains(a)) continue;
    std::string n = lower(a);
    bool special = has(n, {"fall", "get up", "getup", "jump", "sleep", "sad", "happy", "eat", "ball", "toy", "balo",
                           "play"});
    bool wash = has(n, {"bath", "soap", "shower", "towel", "wash"});
    anims[a] = motionFor(a, wash ? other++ : special ? 0 : idle++, dog);
  }
  root["animations"] = anims;

  GeneratedSkeleton out;
  out.page = paintBoxPage(boxes);
  out.json = root.dump();
  out.atlas = std::string(pageName) + "\nsize: " + std::to_string(out.page.width) + ", " +
              std::to_string(out.page.height) + "\nformat: RGBA8888\nfilter: Linear, Linear\nrepeat: none\n";
  for (const auto& b : boxes) {
    out.atlas += b.name + "\n  rotate: false\n  xy: " + std::to_string(b.x) + ", " + std::to_string(b.y) +
                 "\n  size: " + std::to_string(b.width) + ", " + std::to_string(b.height) + "\n  orig: " +
                 std::to_string(b.width) + ", " + std::to_string(b.height) + "\n  offset: 0, 0\n  index: -1\n";
  }
  return out;
}

}  // namespace vel
