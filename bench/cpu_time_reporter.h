// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A Google Benchmark reporter for ratios between benchmarks of one run: the
// console's lines as usual, and each benchmark's CPU time kept, the median
// when the runs are repeated, else the single run.

#include <benchmark/benchmark.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace mosalith {

class CpuTimeReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (median || (run.run_type == Run::RT_Iteration && !medianSeen_.contains(run.run_name.str()))) {
        cpuTimes_[run.run_name.str()] = run.GetAdjustedCPUTime();
      }
      if (median) medianSeen_.insert(run.run_name.str());
    }
  }

  // By run name, in each benchmark's own time unit.
  const std::map<std::string, double>& CpuTimes() const { return cpuTimes_; }

 private:
  std::map<std::string, double> cpuTimes_;
  std::set<std::string> medianSeen_;
};

// Runs the benchmarks the command line selects with a CpuTimeReporter
// that has PrintRatios, then prints the ratios.
template <typename Reporter>
int RunAndPrintRatios(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}

}  // namespace mosalith
