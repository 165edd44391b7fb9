#include "bench/scene_suite/micro.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace vel::bench {
namespace {

// The benchmarks the report shows; the description takes its sizes from the run's own counters.
struct Known {
  const char* name;
  std::string (*describe)(const nlohmann::json& run);
};

int counter(const nlohmann::json& run, const char* key) {
  const auto it = run.find(key);
  return it != run.end() && it->is_number() ? static_cast<int>(it->get<double>()) : 0;
}

std::string skeletonCharacter(const nlohmann::json& run) {
  return "Skeleton of " + std::to_string(counter(run, "bones")) + " bones with " + std::to_string(counter(run, "ik")) +
         " two-bone IK chains and " + std::to_string(counter(run, "meshes")) + " weighted meshes (" +
         std::to_string(counter(run, "vertices")) + " vertices): advance, pose, constraints and draw data per frame";
}

constexpr Known kKnown[] = {
    {"BM_HundredBoneCharacterWithIkAndMeshes", skeletonCharacter},
};

std::string timeText(const nlohmann::json& run) {
  const double t = run.value("real_time", 0.0);
  std::string unit = run.value("time_unit", std::string("ns"));
  if (unit == "us") unit = "µs";
  char text[64];
  std::snprintf(text, sizeof text, "%.1f %s", t, unit.c_str());
  return text;
}

}  // namespace

std::string microText(const std::vector<std::string>& jsonPaths) {
  std::string rows;
  for (const Known& known : kKnown) {
    for (const std::string& path : jsonPaths) {
      std::ifstream in(path);
      std::stringstream text;
      text << in.rdbuf();
      const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
      if (!doc.is_object() || !doc.contains("benchmarks") || !doc["benchmarks"].is_array()) continue;
      for (const nlohmann::json& run : doc["benchmarks"]) {
        if (!run.is_object() || run.value("name", std::string()) != known.name) continue;
        if (run.value("run_type", std::string("iteration")) != "iteration") continue;
        rows += "| " + known.describe(run) + " | `" + known.name + "` | " + timeText(run) + " |\n";
      }
    }
  }
  if (rows.empty()) return {};
  return "| Micro-benchmark | Benchmark | Time per iteration (wall) |\n|---|---|---|\n" + rows;
}

}  // namespace vel::bench
