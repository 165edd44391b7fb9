#include "platform/desktop/automation/json_text.h"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

namespace vel::automation {
namespace {

// Three decimals, without a sign on zero.
std::string fixed3(double value) {
  if (!std::isfinite(value)) return "0.000";
  double rounded = std::round(value * 1000.0) / 1000.0;
  if (rounded == 0) rounded = 0;  // -0 becomes 0
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", rounded);
  return buf;
}

}  // namespace

std::string jsonString(std::string_view text) {
  return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string jsonNumber(double value) {
  std::string s = fixed3(value);
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

std::string jsonTime(double seconds) { return fixed3(seconds); }

}  // namespace vel::automation
