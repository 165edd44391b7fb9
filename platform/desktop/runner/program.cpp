#include "platform/desktop/runner/program.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <memory>

#include "engine/base/translation.h"
#include "engine/core/director.h"
#include "platform/desktop/automation/art_report.h"
#include "platform/desktop/automation/driver.h"
#include "platform/desktop/automation/event_log.h"
#include "platform/desktop/automation/tour.h"
#include "platform/desktop/runner/console_log.h"
#include "platform/desktop/runner/game_setup.h"
#include "platform/desktop/runner/options.h"
#include "platform/desktop/runner/runner.h"

#ifndef VELMIRA_DEFAULT_RESOURCES
#define VELMIRA_DEFAULT_RESOURCES "resources"
#endif

namespace vel::runner {
namespace {

// A resource root that is not a folder would run with every picture a placeholder, unsaid.
std::optional<std::string> resourcesProblem(const std::string& dir) {
  std::error_code ec;
  const auto status = std::filesystem::status(dir, ec);
  if (!std::filesystem::exists(status)) return "the resources folder " + dir + " does not exist";
  if (!std::filesystem::is_directory(status)) return "the resources folder " + dir + " is not a folder";
  return std::nullopt;
}

// A log that did not reach the disk whole must not read as a pass.
int finishLog(automation::EventLog& log, const std::string& file, int status) {
  std::string reason;
  if (log.finish(&reason)) return status;
  std::fprintf(stderr, "velmira: cannot write the log %s: %s\n", file.c_str(), reason.c_str());
  return status != 0 ? status : 1;
}

}  // namespace

int runProgram(const std::vector<std::string>& args) {
  OptionsResult parsed = parseOptions(args, VELMIRA_DEFAULT_RESOURCES);
  if (!parsed.ok()) {
    std::fprintf(stderr, "velmira: %s\n%s", parsed.error->c_str(), usageText().c_str());
    return 2;
  }
  const Options& options = parsed.options;
  if (options.help) {
    std::printf("%s", usageText().c_str());
    return 0;
  }

  if (auto problem = resourcesProblem(options.resourcesDir)) {
    std::fprintf(stderr, "velmira: %s\n", problem->c_str());
    return 2;
  }

  // A malformed script stops here, before anything has run.
  automation::LoadedScript script;
  if (!options.scriptFile.empty()) {
    script = automation::loadScript(options.scriptFile);
    if (script.status != 0) return script.status;
  }

  ConsoleLog console(options.verbose);
  Runner runner(options);
  if (!runner.init()) return 1;

  std::unique_ptr<automation::EventLog> log;
  if (!options.logFile.empty()) {
    log = automation::EventLog::toFile(options.logFile);
    if (!log) {
      std::fprintf(stderr, "velmira: cannot write the log %s\n", options.logFile.c_str());
      return 1;
    }
    log->setEchoPlaceholderNotices(options.verbose);
    log->attach();
  }
  runner.setAfterFrame([&log, &console] {
    if (log) log->afterFrame();
    console.afterFrame();
  });

  Translation::instance().select(
      desktopLocale(options.language, std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")));
  Translation::instance().language();  // reads the table now, so a missing one is reported at start
  installGame(options.demo);
  // Listening before the launch, so the first screen's files are noted too.
  std::unique_ptr<automation::ArtReport> artReport;
  if (!options.artReportDir.empty()) artReport = std::make_unique<automation::ArtReport>();
  if (!runner.start(makeApplication())) {
    std::fprintf(stderr, "velmira: the game did not start\n");
    return 1;
  }

  int status = 0;
  if (!options.scriptFile.empty()) {
    automation::Driver driver(runner);
    status = driver.run(script.steps);
    if (status != 0) std::fprintf(stderr, "%s: %s\n", options.scriptFile.c_str(), driver.error().c_str());
  } else if (!options.tourDir.empty()) {
    status = automation::runTour(runner, options.tourDir);
  } else if (artReport) {
    status = artReport->run(runner, options.artReportDir);
  } else if (options.headless) {
    status = runner.runHeadless();
  } else {
    status = runner.runWindow();
  }
  runner.setAfterFrame({});
  if (log) status = finishLog(*log, options.logFile, status);
  return status;
}

}  // namespace vel::runner
