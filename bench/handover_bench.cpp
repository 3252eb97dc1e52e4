// The hand-over between the host and a program's context, alone: a round trip (the host gives
// the turn, the program gives it straight back), the same with a stretch of work on each side
// between the hand-overs (a side that spins while the other works shows as processor time over
// the wall time), and a context's start and end around a program that ends at once. Processor
// time is the whole process's, whatever context spends it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "host/run/program_context.h"

namespace {

// Busy for `microseconds` of wall time.
void work(std::int64_t microseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds);
  while (std::chrono::steady_clock::now() < end) {}
}

void round_trip(benchmark::State& state) {
  const std::int64_t each_side = state.range(0);
  pc::ProgramContext context;
  bool done = false;
  context.start([&] {
    while (!done) {
      work(each_side);
      context.yield();
    }
  });
  for (auto _ : state) {
    context.resume();
    work(each_side);
  }
  done = true;
  context.resume();
  context.join();
}

void start_and_end(benchmark::State& state) {
  pc::ProgramContext context;
  for (auto _ : state) {
    context.start([] {});
    context.resume();
    context.join();
  }
}

}  // namespace

BENCHMARK(round_trip)->Arg(0)->Arg(20)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(start_and_end)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
