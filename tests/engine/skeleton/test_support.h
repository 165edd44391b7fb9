#pragma once
// Fixture loading and warning capture shared by the skeleton tests.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/skeleton_json.h"

namespace vel::test {

inline std::string fixtureDir() { return std::string(VELMIRA_SOURCE_DIR) + "/tests/fixtures/skeleton/"; }

inline std::string fixture(std::string_view name) {
  return Files::readWholeFile(fixtureDir() + std::string(name)).value_or(std::string{});
}

inline Atlas fixtureAtlas(std::string_view name) { return Atlas::parse(fixture(name), name).value_or(Atlas{}); }

// Warnings logged while alive; also forgets earlier warn-once keys.
class WarningLog {
 public:
  WarningLog() {
    log::resetWarnOnce();
    log::setSink([this](log::Level l, std::string_view t) {
      if (l == log::Level::Warning) lines.emplace_back(t);
    });
  }
  ~WarningLog() { log::setSink({}); }
  WarningLog(const WarningLog&) = delete;
  WarningLog& operator=(const WarningLog&) = delete;

  size_t count(std::string_view needle) const {
    size_t n = 0;
    for (const auto& l : lines) n += l.find(needle) != std::string::npos;
    return n;
  }
  std::vector<std::string> lines;
};

}  // namespace vel::test
