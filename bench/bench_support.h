#pragma once
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "host/gif_recorder.h"
#include "machine/machine.h"
#include "host/output_file.h"

// What the benchmarks share: a recording into a scratch file.
namespace bench_support {

// Starts recording `machine` into a scratch file at `speed`; skips the benchmark and answers
// null when this build cannot record.
inline std::unique_ptr<pc::Recording> start_recording(benchmark::State& state, pc::Machine& machine,
                                                      pc::OutputFile& file, double speed) {
  file.open("/tmp/sorttest_bench_record.gif");
  auto recording = pc::start_gif_recording(machine, file, speed);
  if (recording) machine.attach(*recording);
  else state.SkipWithError("built without giflib");
  return recording;
}

}  // namespace bench_support
