#pragma once
// Console output followed by one line giving the CPU-time ratio of two benchmarks (their medians
// when the run has repetitions: the machine is shared and single runs are noisy).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vel::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Prints "<label> CPU time: a us / b us = a/b".
  RatioReporter(std::string numerator, std::string denominator, std::string label)
      : numerator_(std::move(numerator)), denominator_(std::move(denominator)), label_(std::move(label)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& r : runs) {
      const std::string& name = r.run_name.function_name;
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        cpu_[name] = r.GetAdjustedCPUTime();
        median_.insert(name);
      } else if (r.run_type == Run::RT_Iteration && !median_.count(name)) {
        cpu_[name] = r.GetAdjustedCPUTime();
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto a = cpu_.find(numerator_), b = cpu_.find(denominator_);
    if (a != cpu_.end() && b != cpu_.end() && b->second > 0)
      std::printf("%s CPU time: %.3f us / %.3f us = %.2f\n", label_.c_str(), a->second, b->second,
                  a->second / b->second);
  }

 private:
  std::string numerator_, denominator_, label_;
  std::map<std::string, double> cpu_;
  std::set<std::string> median_;
};

}  // namespace vel::bench
