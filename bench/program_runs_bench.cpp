// Whole headless runs of the programs, in-process, with a screen that shows nothing.
#include <benchmark/benchmark.h>

#include <memory>

#include "harness/driver.h"
#include "pc/machine.h"
#include "programs/descriptions.h"
#include "silent_screen.h"

namespace {

void whole_run(benchmark::State& state, const sorttest::ProgramDescription* program) {
  std::uint64_t cycles = 0;
  for (auto _ : state) {
    SilentScreen screen;
    pc::Machine machine(screen);
    auto w = std::make_unique<sorttest::WorkArea>(machine, program->test_name_text);
    try {
      sorttest::RUN_TEST(*w, *program);
    } catch (const pc::ProgramExit&) {
    }
    cycles = machine.clock.cycles();
    benchmark::DoNotOptimize(machine.video.data());
  }
  state.counters["emulated_s"] = static_cast<double>(cycles) / pc::Clock::HZ;
}

}  // namespace

BENCHMARK_CAPTURE(whole_run, selsort, &sorttest::SELSORT)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(whole_run, inssort, &sorttest::INSSORT)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(whole_run, shlsort, &sorttest::SHLSORT)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(whole_run, heapsort, &sorttest::HEAPSORT)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(whole_run, heapsrt2, &sorttest::HEAPSRT2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(whole_run, heapsrt4, &sorttest::HEAPSRT4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(whole_run, heapsrt5, &sorttest::HEAPSRT5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(whole_run, quiksort, &sorttest::QUIKSORT)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(whole_run, sngsort, &sorttest::SNGSORT)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(whole_run, dstsort, &sorttest::DSTSORT)->Unit(benchmark::kMillisecond);
