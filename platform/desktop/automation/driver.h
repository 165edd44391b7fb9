#pragma once
// Plays a parsed automation script on a started runner: touches in design units of the fitted
// scene layer, keys, text, the recording host's answers, screenshots and dumps, frame by frame.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/desktop/automation/script.h"

namespace vel::runner {
class Runner;
}

namespace vel::automation {

class Driver {
 public:
  explicit Driver(runner::Runner& runner) : runner_(runner) {}

  // Runs the steps until a quit command, the end, the game ending itself or a command that
  // cannot be carried out. 0, or 1 with the reason in error().
  int run(const std::vector<script::Step>& steps);
  const std::string& error() const { return error_; }

  // Where "dump -" goes (tests).
  void setStdout(std::FILE* out) { stdout_ = out; }

 private:
  // False when the run must stop.
  bool execute(const script::Step& step);
  void frames(int count);
  bool gameEnded() const;
  void touch(int phase, int id, double x, double y);
  bool fail(const script::Step& step, std::string reason);

  runner::Runner& runner_;
  std::string error_;
  std::FILE* stdout_ = stdout;
};

// A script read and parsed before the game starts, so a malformed one runs nothing.
struct LoadedScript {
  std::vector<script::Step> steps;
  int status = 0;  // 0, 1 unreadable, 2 malformed; the message went to standard error
};
// Far beyond any hand-written or generated script.
constexpr size_t kMaxScriptBytes = size_t{4} << 20;
LoadedScript loadScript(const std::string& path);

}  // namespace vel::automation
