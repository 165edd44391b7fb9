#include "platform/android/android_log.h"

#include <android/log.h>

#include <string>

#include "engine/base/log.h"

namespace vel {

void logToLogcat() {
  log::setSink([](log::Level level, std::string_view text) {
    int priority = ANDROID_LOG_INFO;
    switch (level) {
      case log::Level::Debug: priority = ANDROID_LOG_DEBUG; break;
      case log::Level::Info: priority = ANDROID_LOG_INFO; break;
      case log::Level::Warning: priority = ANDROID_LOG_WARN; break;
      case log::Level::Error: priority = ANDROID_LOG_ERROR; break;
    }
    __android_log_write(priority, kLogcatTag, std::string(text).c_str());
  });
}

}  // namespace vel
