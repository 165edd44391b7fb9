#include "platform/desktop/automation/driver.h"

#include <cmath>
#include <type_traits>

#include "engine/base/files.h"
#include "engine/core/director.h"
#include "engine/host/recording_host.h"
#include "platform/desktop/automation/node_dump.h"
#include "platform/desktop/runner/design_fit.h"
#include "platform/desktop/runner/runner.h"

namespace vel::automation {
namespace {

enum Phase { kDown, kMove, kUp };

int frameCount(double seconds) {
  return seconds > 0 ? static_cast<int>(std::llround(seconds / runner::Runner::kFrameSeconds)) : 0;
}

}  // namespace

bool Driver::gameEnded() const { return Director::instance().shouldQuit(); }

void Driver::frames(int count) {
  for (int i = 0; i < count && !gameEnded(); ++i) runner_.step();
}

void Driver::touch(int phase, int id, double x, double y) {
  TouchPoint p{id, runner::currentLayerFit().toWindow({static_cast<float>(x), static_cast<float>(y)})};
  Director& d = Director::instance();
  if (phase == kDown) d.touchesBegan(std::span(&p, 1));
  else if (phase == kMove) d.touchesMoved(std::span(&p, 1));
  else d.touchesEnded(std::span(&p, 1));
}

bool Driver::fail(const script::Step& step, std::string reason) {
  error_ = "line " + std::to_string(step.line) + ": " + reason;
  return false;
}

bool Driver::execute(const script::Step& step) {
  using namespace script;
  return std::visit(
      [&](const auto& c) -> bool {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, Wait>) {
          frames(frameCount(c.seconds));
        } else if constexpr (std::is_same_v<C, Tap>) {
          // Down is seen in one frame, up in the next.
          touch(kDown, 0, c.x, c.y);
          frames(1);
          touch(kUp, 0, c.x, c.y);
          frames(1);
        } else if constexpr (std::is_same_v<C, Down>) {
          touch(kDown, c.id, c.x, c.y);
          frames(1);
        } else if constexpr (std::is_same_v<C, Move>) {
          touch(kMove, c.id, c.x, c.y);
          frames(1);
        } else if constexpr (std::is_same_v<C, Up>) {
          touch(kUp, c.id, c.x, c.y);
          frames(1);
        } else if constexpr (std::is_same_v<C, Drag>) {
          touch(kDown, 0, c.x1, c.y1);
          frames(1);
          const int n = std::max(1, frameCount(c.seconds));
          for (int i = 1; i <= n && !gameEnded(); ++i) {
            double f = static_cast<double>(i) / n;
            touch(kMove, 0, c.x1 + (c.x2 - c.x1) * f, c.y1 + (c.y2 - c.y1) * f);
            frames(1);
          }
          touch(kUp, 0, c.x2, c.y2);
          frames(1);
        } else if constexpr (std::is_same_v<C, KeyBack>) {
          Director::instance().keyPressed(KeyCode::Back);
          Director::instance().keyReleased(KeyCode::Back);
          frames(1);
        } else if constexpr (std::is_same_v<C, Text>) {
          Director::instance().textInput(c.text);
          frames(1);
        } else if constexpr (std::is_same_v<C, Permission>) {
          if (RecordingHost* host = runner_.recordingHost()) host->setPermissionGiven(c.grant);
        } else if constexpr (std::is_same_v<C, HostMethods>) {
          if (RecordingHost* host = runner_.recordingHost()) {
            if (c.mode == HostMethods::Mode::All) host->setAllMethods();
            else if (c.mode == HostMethods::Mode::None) host->setNoMethods();
            else host->setMethods({c.names.begin(), c.names.end()});
          }
        } else if constexpr (std::is_same_v<C, Screenshot>) {
          std::string reason;
          if (!runner_.saveScreenshot(c.file, &reason))
            return fail(step, "cannot write the screenshot " + c.file + " (" + reason + ")");
        } else if constexpr (std::is_same_v<C, Dump>) {
          // Drawn first: what a frame computes on drawing (label sizes, render textures) shows.
          runner_.drawFrame();
          std::string text = dumpRunningScene();
          if (c.file == "-") {
            const bool ok = std::fwrite(text.data(), 1, text.size(), stdout_) == text.size() &&
                            std::fflush(stdout_) == 0 && !std::ferror(stdout_);
            if (!ok) return fail(step, "cannot write the dump to standard output");
          } else {
            std::FILE* f = std::fopen(c.file.c_str(), "w");
            bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
            if (f) ok = std::fclose(f) == 0 && ok;
            if (!ok) return fail(step, "cannot write the dump " + c.file);
          }
        } else if constexpr (std::is_same_v<C, Quit>) {
          return false;
        }
        return true;
      },
      step.command);
}

int Driver::run(const std::vector<script::Step>& steps) {
  error_.clear();
  for (const script::Step& step : steps) {
    if (gameEnded()) break;
    if (!execute(step)) break;
  }
  return error_.empty() ? 0 : 1;
}

LoadedScript loadScript(const std::string& path) {
  LoadedScript loaded;
  // A regular file only: a device or a pipe would stream forever.
  Files::Read read = Files::readRegularFile(path, kMaxScriptBytes);
  if (!read.ok()) {
    std::fprintf(stderr, "velmira: cannot read the script %s: it %s\n", path.c_str(), read.reason.c_str());
    loaded.status = 1;
    return loaded;
  }
  script::ParseResult parsed = script::parse(read.text);
  if (!parsed.ok()) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), parsed.error->message().c_str());
    loaded.status = 2;
    return loaded;
  }
  loaded.steps = std::move(parsed.steps);
  return loaded;
}

}  // namespace vel::automation
