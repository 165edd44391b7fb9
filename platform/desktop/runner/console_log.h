#pragma once
// What a run prints on standard error: the engine's log lines, except the notices of resources
// replaced by placeholders, which are the expected state while no art exists. Those are counted
// per scene into one line each ("LevelScreen: 18 pictures and 4 sounds are placeholders"), and
// named one by one only with --verbose.
#include <array>
#include <functional>
#include <mutex>
#include <string>

#include "engine/base/placeholder_notices.h"

namespace vel::runner {

class ConsoleLog {
 public:
  using Counts = std::array<int, 5>;  // by placeholders::Kind
  using LineSink = std::function<void(const std::string&)>;

  // Installs the engine log's sink and the placeholder observer; lines go to `sink` (standard
  // error when empty).
  explicit ConsoleLog(bool verbose, LineSink sink = {});
  // The last scene's line, then the default sink again.
  ~ConsoleLog();
  ConsoleLog(const ConsoleLog&) = delete;
  ConsoleLog& operator=(const ConsoleLog&) = delete;

  // After each frame: the frame's notices count for the scene then playing (a scene's pictures
  // load while it is made, in the frame it starts).
  void afterFrame();

  // "MainScreen: 18 pictures and 4 sounds are placeholders"; empty when nothing is counted.
  static std::string summaryLine(const std::string& scene, const Counts& counts);

 private:
  void flushScene();

  bool verbose_;
  LineSink sink_;
  std::mutex mutex_;
  Counts pending_{};  // noticed since the last frame's end, on any thread
  Counts scene_{};
  std::string sceneName_;
};

}  // namespace vel::runner
