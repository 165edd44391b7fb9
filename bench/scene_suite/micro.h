#pragma once
// Figures of the micro-benchmarks the report carries beside the scenes, read from the Google
// Benchmark JSON files `make bench` writes (--benchmark_out), so no figure is typed by hand.
#include <string>
#include <vector>

namespace vel::bench {

// A Markdown table of the known benchmarks found in those files; empty when none is found.
std::string microText(const std::vector<std::string>& jsonPaths);

}  // namespace vel::bench
