// Per-frame CPU of one 100-bone character with two-bone IK and weighted meshes: advance, pose,
// solve the constraints and build draw data.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/base/log.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/skeleton/skeleton_json.h"

namespace {

// Nine limbs of ten bones and a target under a root (100 bones); every limb's first two bones reach for an animated
// target, and each limb wears a 40-vertex mesh weighted to four of its bones.
constexpr int kLimbs = 9;

std::string characterJson() {
  std::string bones = R"({"name": "root"})", ik, slots, skins, anim;
  int index = 1;
  for (int limb = 0; limb < kLimbs; ++limb) {
    const std::string l = std::to_string(limb);
    for (int k = 0; k < 10; ++k, ++index) {
      std::string parent = k == 0 ? "root" : "l" + l + "_" + std::to_string(k - 1);
      bones += R"(, {"name": "l)" + l + "_" + std::to_string(k) + R"(", "parent": ")" + parent +
               R"(", "length": 20, "x": )" + (k == 0 ? "0" : "20") + R"(, "rotation": )" +
               (k == 0 ? std::to_string(limb * 40) : "5") + "}";
    }
    bones += R"(, {"name": "t)" + l + R"(", "parent": "root", "x": )" + std::to_string(30 * (limb % 3)) +
             R"(, "y": )" + std::to_string(20 + 10 * (limb / 3)) + "}";
    ++index;
    ik += std::string(limb ? ", " : "") + R"({"name": "ik)" + l + R"(", "bones": ["l)" + l + R"(_0", "l)" + l +
          R"(_1"], "target": "t)" + l + R"(", "softness": 4})";
    slots += std::string(limb ? ", " : "") + R"({"name": "s)" + l + R"(", "bone": "l)" + l + R"(_0", "attachment": "m"})";
    // 20 x 2 vertices along the limb, each on four consecutive bones.
    std::string uvs, verts, tris;
    for (int v = 0; v < 40; ++v) {
      int along = v / 2;
      uvs += std::string(v ? "," : "") + std::to_string(along / 19.0) + "," + std::to_string(v % 2);
      verts += std::string(v ? "," : "") + "4";
      for (int b = 0; b < 4; ++b) {
        int bone = 1 + limb * 11 + std::min(9, along / 2 + b);
        verts.append(",").append(std::to_string(bone)).append(v % 2 ? ",0,4,0.25" : ",0,-4,0.25");
      }
      if (v >= 2 && v % 2 == 1)
        tris += std::string(tris.empty() ? "" : ",") + std::to_string(v - 3) + "," + std::to_string(v - 2) + "," +
                std::to_string(v - 1) + "," + std::to_string(v - 1) + "," + std::to_string(v - 2) + "," +
                std::to_string(v);
    }
    skins += std::string(limb ? ", " : "") + R"("s)" + l + R"(": {"m": {"type": "mesh", "path": "skin", "uvs": [)" +
             uvs + R"(], "vertices": [)" + verts + R"(], "triangles": [)" + tris + "]}}";
    anim += std::string(limb ? ", " : "") + R"("t)" + l + R"(": {"translate": [{"x": 0, "y": 0, "curve": [0.3, 0, 0.7, 20, 0.3, 0, 0.7, -15]},
      {"time": 1, "x": 20, "y": -15}, {"time": 2, "x": 0, "y": 0}]})";
    for (int k = 2; k < 10; ++k)
      anim += R"(, "l)" + l + "_" + std::to_string(k) +
              R"(": {"rotate": [{"value": 0, "curve": [0.3, 0, 0.7, 10]}, {"time": 1, "value": 10}, {"time": 2, "value": 0}]})";
  }
  return R"({"skeleton": {"spine": "4.1.20"}, "bones": [)" + bones + R"(], "ik": [)" + ik + R"(], "slots": [)" + slots +
         R"(], "skins": [{"name": "default", "attachments": {)" + skins + R"(}}], "animations": {"run": {"bones": {)" +
         anim + "}}}}";
}

std::shared_ptr<const vel::SkeletonAsset> character() {
  vel::log::setMinLevel(vel::log::Level::Error);
  auto asset = std::make_shared<vel::SkeletonAsset>();
  asset->jsonName = "bench character";
  asset->atlas = vel::Atlas::parse("skin.png\nsize: 64,64\nskin\n  bounds: 0,0,64,64\n").value_or(vel::Atlas{});
  asset->data = std::make_shared<const vel::SkeletonData>(
      vel::parseSkeletonJson(characterJson(), &asset->atlas, 1, asset->jsonName));
  return asset;
}

void BM_HundredBoneCharacterWithIkAndMeshes(benchmark::State& state) {
  vel::SkeletonAnimation c(character());
  c.setAnimation(0, "run", true);
  size_t vertices = 0;
  for (auto _ : state) {
    c.update(1.f / 60.f);
    vertices = c.drawData().vertices.size();
    benchmark::DoNotOptimize(vertices);
  }
  state.counters["bones"] = static_cast<double>(c.skeleton().bones().size());
  state.counters["ik"] = static_cast<double>(c.skeleton().data().ik.size());
  state.counters["vertices"] = static_cast<double>(vertices);
  state.counters["meshes"] = kLimbs;
}
BENCHMARK(BM_HundredBoneCharacterWithIkAndMeshes)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// A hostile file: 200,000 bones in one chain, each with a slot and a key. Loading reads at most
// the capped part; a frame then costs what the cap allows.
std::string hostileChainJson() {
  constexpr int kBones = 200000;
  std::string bones = R"({"name": "b0"})", slots = R"({"name": "s0", "bone": "b0"})", keys;
  bones.reserve(kBones * 48);
  slots.reserve(kBones * 36);
  for (int i = 1; i < kBones; ++i) {
    const std::string n = std::to_string(i), p = std::to_string(i - 1);
    bones.append(R"(, {"name": "b)").append(n).append(R"(", "parent": "b)").append(p).append(R"(", "x": 1})");
    slots.append(R"(, {"name": "s)").append(n).append(R"(", "bone": "b)").append(n).append(R"("})");
    if (i % 10 == 0) keys.append(keys.empty() ? "" : ", ").append(R"("b)").append(n).append(R"(": {"rotate": [{"value": 1}]})");
  }
  return R"({"skeleton": {"spine": "4.1.20"}, "bones": [)" + bones + R"(], "slots": [)" + slots +
         R"(], "animations": {"wave": {"bones": {)" + keys + "}}}}";
}

void BM_HostileChainLoad(benchmark::State& state) {
  vel::log::setMinLevel(vel::log::Level::Error);
  const std::string json = hostileChainJson();
  size_t bones = 0;
  for (auto _ : state) {
    vel::SkeletonData d = vel::parseSkeletonJson(json, nullptr, 1, "hostile");
    bones = d.bones.size();
    benchmark::DoNotOptimize(bones);
  }
  state.counters["bones kept"] = static_cast<double>(bones);
  state.counters["MB"] = static_cast<double>(json.size()) / 1e6;
}
BENCHMARK(BM_HostileChainLoad)->Unit(benchmark::kMillisecond);

void BM_HostileChainFrame(benchmark::State& state) {
  vel::log::setMinLevel(vel::log::Level::Error);
  auto asset = std::make_shared<vel::SkeletonAsset>();
  asset->jsonName = "hostile";
  asset->data = std::make_shared<const vel::SkeletonData>(vel::parseSkeletonJson(hostileChainJson(), nullptr, 1, "hostile"));
  vel::SkeletonAnimation c(asset);
  c.setAnimation(0, "wave", true);
  for (auto _ : state) {
    c.update(1.f / 60.f);
    benchmark::DoNotOptimize(c.drawData().vertices.size());
  }
  state.counters["bones"] = static_cast<double>(c.skeleton().bones().size());
}
BENCHMARK(BM_HostileChainFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
