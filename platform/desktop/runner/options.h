#pragma once
// Command line of the `velmira` program.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vel::runner {

struct Options {
  int width = 540;
  int height = 960;
  bool headless = false;
  std::string dataDir;        // empty: the default writable folder (a scratch folder for automation)
  std::string resourcesDir;   // filled with the built-in default when not given
  std::optional<uint32_t> seed;
  bool mute = false;
  std::optional<int> level;
  std::string scriptFile;
  std::string logFile;        // "-" is standard output
  std::string tourDir;
  std::string language;       // --lang; empty: the locale's (LC_ALL, LC_MESSAGES, LANG)
  bool demo = false;          // the engine demo scene instead of the game's first scene
  bool verbose = false;       // every placeholder by name, not one line per scene
  std::string artReportDir;   // --art-report: the artists' contact sheets
  bool help = false;
};

struct OptionsResult {
  Options options;
  std::optional<std::string> error;  // one line, without the usage
  bool ok() const { return !error; }
};

// `args` without the program name.
OptionsResult parseOptions(const std::vector<std::string>& args, std::string defaultResources);

std::string usageText();

}  // namespace vel::runner
