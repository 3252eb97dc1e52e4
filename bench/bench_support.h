#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/outputs/gif_recorder.h"
#include "host/outputs/output_file.h"
#include "machine/machine.h"

// What the benchmarks share: a recording into a scratch file, and each benchmark's best time for
// the ratios printed after the report.
namespace bench_support {

// One row of a benchmark's table of cases: what it sets up and the name it is reported under.
template <typename Kind>
struct NamedCase {
  Kind kind;
  const char* name;
};

// Opens a scratch file of the benchmark; skips the benchmark and answers false when it cannot.
inline bool open_scratch(benchmark::State& state, pc::OutputFile& file, const char* path) {
  const pc::Problem problem = file.open(path);
  if (problem) state.SkipWithError(problem.line().c_str());
  return !problem;
}

// Starts recording `machine` into a scratch file at `speed`; skips the benchmark and answers
// null when this build cannot record or the file cannot be written.
inline std::unique_ptr<pc::Recording> start_recording(benchmark::State& state, pc::Machine& machine,
                                                      pc::OutputFile& file, double speed) {
  if (!open_scratch(state, file, "/tmp/sorttest_bench_record.gif")) return nullptr;
  auto recording = pc::start_gif_recording(machine, file, speed);
  if (recording) machine.attach(*recording);
  else state.SkipWithError("built without giflib");
  return recording;
}

// The console report, keeping the best time per iteration of each benchmark over its
// repetitions. The aggregate rows (mean, median, deviation, variation) are reported but not
// kept: a ratio of two deviations or of two coefficients of variation means nothing.
class BestTimes : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const auto [found, added] = best_.try_emplace(run.run_name.str(), run.GetAdjustedRealTime());
      if (!added) found->second = std::min(found->second, run.GetAdjustedRealTime());
    }
  }
  // In the benchmark's own time unit; 0 when it did not run (filtered out or skipped).
  double best(const std::string& name) const {
    const auto found = best_.find(name);
    return found == best_.end() ? 0 : found->second;
  }

 private:
  std::map<std::string, double> best_;
};

}  // namespace bench_support
