#include "platform/desktop/automation/json_tree.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace vel::automation {
namespace {

bool isScalar(const OrderedJson& v) { return !v.is_object() && !v.is_array(); }

std::string scalar(const OrderedJson& v) {
  return v.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

void write(const OrderedJson& v, int depth, std::string& out) {
  const std::string pad(static_cast<size_t>(depth + 1) * 2, ' ');
  const std::string closePad(static_cast<size_t>(depth) * 2, ' ');
  if (v.is_object()) {
    if (v.empty()) {
      out += "{}";
      return;
    }
    out += "{\n";
    bool first = true;
    for (const auto& [key, member] : v.items()) {
      if (!first) out += ",\n";
      first = false;
      out += pad + scalar(OrderedJson(key)) + ": ";
      write(member, depth + 1, out);
    }
    out += "\n" + closePad + "}";
  } else if (v.is_array()) {
    bool flat = true;
    for (const auto& e : v) flat = flat && isScalar(e);
    if (v.empty() || flat) {
      out += "[";
      for (size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + scalar(v[i]);
      out += "]";
      return;
    }
    out += "[\n";
    for (size_t i = 0; i < v.size(); ++i) {
      if (i) out += ",\n";
      out += pad;
      write(v[i], depth + 1, out);
    }
    out += "\n" + closePad + "]";
  } else {
    out += scalar(v);
  }
}

}  // namespace

std::string writeTree(const OrderedJson& value) {
  std::string out;
  write(value, 0, out);
  out += "\n";
  return out;
}

double exactFloat(float value) {
  if (!std::isfinite(value)) return 0;
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf - 1, value);
  *res.ptr = '\0';
  double d = std::strtod(buf, nullptr);
  return d == 0 ? 0 : d;
}

double rounded3(double value) {
  if (!std::isfinite(value)) return 0;
  double r = std::round(value * 1000.0) / 1000.0;
  return r == 0 ? 0 : r;
}

}  // namespace vel::automation
