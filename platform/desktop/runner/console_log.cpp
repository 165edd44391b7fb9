#include "platform/desktop/runner/console_log.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/core/scene_name.h"

namespace vel::runner {
namespace {

const char* levelName(log::Level level) {
  switch (level) {
    case log::Level::Debug: return "debug";
    case log::Level::Info: return "info";
    case log::Level::Warning: return "warning";
    case log::Level::Error: return "error";
  }
  return "?";
}

}  // namespace

ConsoleLog::ConsoleLog(bool verbose, LineSink sink) : verbose_(verbose), sink_(std::move(sink)) {
  if (!sink_) sink_ = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
  log::setSink([this](log::Level level, std::string_view text) {
    if (!verbose_ && placeholders::writingNotice()) return;
    sink_(std::string("[") + levelName(level) + "] " + std::string(text));
  });
  placeholders::setObserver([this](placeholders::Kind kind, const std::string&) {
    std::lock_guard lock(mutex_);
    ++pending_[static_cast<size_t>(kind)];
  });
}

ConsoleLog::~ConsoleLog() {
  placeholders::setObserver({});
  log::setSink({});
  {
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < scene_.size(); ++i) scene_[i] += std::exchange(pending_[i], 0);
  }
  flushScene();
}

void ConsoleLog::afterFrame() {
  const Scene* active = Director::instance().activeScene();
  const std::string name = active ? sceneName(*active) : std::string();
  if (name != sceneName_) {
    flushScene();
    sceneName_ = name;
  }
  std::lock_guard lock(mutex_);
  for (size_t i = 0; i < scene_.size(); ++i) scene_[i] += std::exchange(pending_[i], 0);
}

void ConsoleLog::flushScene() {
  const std::string line = summaryLine(sceneName_.empty() ? "start-up" : sceneName_, scene_);
  scene_ = {};
  if (!line.empty()) sink_("[placeholders] " + line);
}

std::string ConsoleLog::summaryLine(const std::string& scene, const Counts& counts) {
  static constexpr const char* kNames[][2] = {
      {"picture", "pictures"}, {"sound", "sounds"}, {"particle file", "particle files"},
      {"skeleton file", "skeleton files"}, {"font", "fonts"}};
  std::vector<std::string> parts;
  int total = 0;
  for (size_t i = 0; i < counts.size(); ++i) {
    if (counts[i] <= 0) continue;
    total += counts[i];
    parts.push_back(std::to_string(counts[i]) + " " + kNames[i][counts[i] == 1 ? 0 : 1]);
  }
  if (parts.empty()) return {};
  std::string list;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) list += i + 1 == parts.size() ? " and " : ", ";
    list += parts[i];
  }
  return scene + ": " + list + (total == 1 ? " is a placeholder" : " are placeholders");
}

}  // namespace vel::runner
