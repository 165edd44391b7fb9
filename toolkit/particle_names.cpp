#include "toolkit/particle_names.h"

std::string particleFileName(std::string_view name) {
  std::string out(name);
  if (name.find(".plist", 1) == std::string_view::npos) out += ".plist";
  return out;
}
