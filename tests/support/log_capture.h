#pragma once
// Collects warnings for the length of a test and forgets earlier one-time warnings.
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/log.h"

struct LogCapture {
  std::vector<std::string> warnings;
  LogCapture() {
    vel::log::resetWarnOnce();
    vel::log::setSink([this](vel::log::Level level, std::string_view text) {
      if (level == vel::log::Level::Warning) warnings.emplace_back(text);
    });
  }
  ~LogCapture() {
    vel::log::setSink({});
    vel::log::resetWarnOnce();
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
};
