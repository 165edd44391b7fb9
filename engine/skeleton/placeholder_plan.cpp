/*
 * Reads the plan for a placeholder skeleton from a JSON manifest. placeholderPlanFor() finds the
 * entry for one file name under "skeletons" and gives nullopt when the manifest or the entry is
 * unusable. Inside an entry it is lenient: optional values that are absent or rejected by its
 * checks keep their defaults, and the helpers write their outputs only on success to make that
 * work.
 */
#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/skeleton/placeholder_skeleton.h"

namespace vel {
namespace {

using json = nlohmann::json;

// "#rrggbb" or "#rrggbbaa", as the rest of the manifest writes colours.
bool parseColor(const json& j, Color4F& out) {
  if (!j.is_string()) return false;
  std::string s = j.get<std::string>();
  if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return false;
  // Alpha stays 1 when the text has six digits.
  float c[4] = {1, 1, 1, 1};
  // Seven characters give three passes, nine give four.
  for (size_t i = 0; i * 2 + 2 < s.size(); ++i) {
    char* end = nullptr;
    std::string byte = s.substr(1 + i * 2, 2);
    long v = std::strtol(byte.c_str(), &end, 16);
    // strtol stops at the first character that is not a hex digit, so "1g" is refused.
    if (end != byte.c_str() + 2) return false;
    c[i] = static_cast<float>(v) / 255.f;
  }
  out = {c[0], c[1], c[2], c[3]};
  return true;
}

// Leaves a and b alone on failure, which lets the caller ignore the result and keep its defaults.
bool pairOf(const json& j, float& a, float& b) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  a = j[0].get<float>();
  b = j[1].get<float>();
  return true;
}

// "names" may be a list, one plain name, or a pattern with %d that is counted out; a missing key
// gives no names.
std::vector<std::string> namesOf(const json& g) {
  std::vector<std::string> out;
  auto it = g.find("names");
  if (it == g.end()) return out;
  if (it->is_array()) {
    for (const json& n : *it)
      if (n.is_string()) out.push_back(n.get<std::string>());
    return out;
  }
  if (!it->is_string()) return out;
  std::string pattern = it->get<std::string>();
  size_t at = pattern.find("%d");
  if (at == std::string::npos) return {pattern};
  // `to` defaults to `from`, so a pattern with neither gives the single number 1.
  int from = g.value("from", 1), to = g.value("to", from);
  std::vector<int> except;
  if (auto e = g.find("except"); e != g.end() && e->is_array())
    for (const json& n : *e)
      if (n.is_number_integer()) except.push_back(n.get<int>());
  // "arm%d" from 1 to 4 except 3 gives arm1, arm2 and arm4. The span is capped at 1000 numbers,
  // skipped ones included, so a huge `to` cannot flood the plan.
  for (int i = from; i <= to && i - from < 1000; ++i) {
    if (std::find(except.begin(), except.end(), i) != except.end()) continue;
    out.push_back(pattern.substr(0, at) + std::to_string(i) + pattern.substr(at + 2));
  }
  return out;
}

}  // namespace

// Names come in group order, and repeated ones are kept.
std::vector<std::string> PlaceholderPlan::slotNames() const {
  std::vector<std::string> out;
  for (const auto& g : slots) out.insert(out.end(), g.names.begin(), g.names.end());
  return out;
}

PlaceholderPlan defaultPlaceholderPlan() {
  PlaceholderPlan plan;
  plan.animations = {"idle"};
  return plan;
}

std::optional<PlaceholderPlan> placeholderPlanFor(std::string_view manifestText, std::string_view jsonName) {
  // The last argument turns exceptions off; bad JSON comes back as a discarded value instead.
  json root = json::parse(manifestText.begin(), manifestText.end(), nullptr, false);
  if (root.is_discarded() || !root.is_object()) return std::nullopt;
  auto section = root.find("skeletons");
  if (section == root.end() || !section->is_object()) return std::nullopt;
  auto entry = section->find(std::string(jsonName));
  if (entry == section->end() || !entry->is_object()) return std::nullopt;
  const json& e = *entry;
  PlaceholderPlan plan;
  if (auto f = e.find("figure"); f != e.end() && f->is_string()) plan.figure = f->get<std::string>();
  // A scale of zero or less is ignored.
  if (auto s = e.find("scale"); s != e.end() && s->is_number() && s->get<float>() > 0) plan.scale = s->get<float>();
  if (auto a = e.find("animations"); a != e.end() && a->is_array())
    for (const json& n : *a)
      if (n.is_string()) plan.animations.push_back(n.get<std::string>());
  if (auto s = e.find("slots"); s != e.end() && s->is_array()) {
    for (const json& g : *s) {
      if (!g.is_object()) continue;
      PlaceholderSlotGroup group;
      if (auto b = g.find("bone"); b != g.end() && b->is_string()) group.bone = b->get<std::string>();
      if (auto at = g.find("at"); at != g.end()) pairOf(*at, group.at.x, group.at.y);
      if (auto sz = g.find("size"); sz != g.end()) pairOf(*sz, group.size.width, group.size.height);
      if (auto c = g.find("color"); c != g.end()) parseColor(*c, group.color);
      group.names = namesOf(g);
      // A group without names is kept, though it adds nothing to slotNames().
      plan.slots.push_back(std::move(group));
    }
  }
  // Also covers a list that held no strings, so a plan has at least one animation, as in
  // defaultPlaceholderPlan().
  if (plan.animations.empty()) plan.animations = {"idle"};
  return plan;
}

}  // namespace vel
