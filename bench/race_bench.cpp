// The race against the ten programs run headless one after the other: headless it is to cost
// almost nothing beside the emulations themselves; in lockstep, what each turn handed costs.
#include <benchmark/benchmark.h>

#include <thread>

#include "host/run/headless.h"
#include "host/run/race.h"
#include "host/show/race_watch.h"
#include "machine/machine.h"
#include "program/catalogue.h"
#include "program/driver.h"

namespace {

constexpr std::uint64_t START_MICROS = 10ULL * 3600 * 1'000'000;

void ten_headless_runs(benchmark::State& state) {
  for (auto _ : state)
    for (const sorttest::ProgramDescription* program : sorttest::ALL_PROGRAMS) {
      pc::EnterScreen screen;
      pc::Machine machine(screen);
      machine.clock.start_at(START_MICROS);
      benchmark::DoNotOptimize(sorttest::run_on(machine, *program));
    }
}

// Headless: each program straight through, as no one sees the moments between.
void race_of_ten(benchmark::State& state) {
  for (auto _ : state) {
    pc::Race race(sorttest::ALL_PROGRAMS, START_MICROS, pc::ClockSource::Emulated);
    race.run_to_end();
    benchmark::DoNotOptimize(race.standings());
  }
}

// In lockstep, every machine handed the turn at each frame of `state.range(0)` per emulated
// second: what a watched race at full speed costs beyond the emulations at that many frames.
void race_of_ten_in_lockstep(benchmark::State& state) {
  const std::uint64_t frame = pc::Clock::HZ / static_cast<std::uint64_t>(state.range(0));
  for (auto _ : state) {
    pc::Race race(sorttest::ALL_PROGRAMS, START_MICROS, pc::ClockSource::Emulated);
    std::uint64_t moment = 0;
    do moment += frame;
    while (race.advance_to(moment));
    benchmark::DoNotOptimize(race.standings());
  }
}

// A race watched by no one: shown nowhere, paced as a window paces it. It closes itself after
// `seconds` of wall time.
class UnseenView final : public pc::RaceView {
 public:
  explicit UnseenView(std::chrono::seconds seconds) : end_(pc::host_now() + seconds) {}
  void show(const pc::Race&, const pc::Status&) override {}
  void listen(pc::WallTime deadline, std::vector<pc::Input>& inputs) override {
    std::this_thread::sleep_for(std::min(deadline, end_) - pc::host_now());
    if (pc::host_now() >= end_) inputs.push_back({pc::Input::Kind::Close});
  }
  pc::WallTime now() const override { return pc::host_now(); }

 private:
  pc::WallTime end_;
};

// The ten in lockstep at the original pace, a frame every 1/60 s, for ten seconds of wall time:
// the processor the emulations need while a race is watched at --speed=1, beside which
// bench/race_window.sh measures the race in a window.
void race_of_ten_paced_unseen(benchmark::State& state) {
  for (auto _ : state) {
    pc::Race race(sorttest::ALL_PROGRAMS, START_MICROS, pc::ClockSource::Emulated);
    UnseenView view(std::chrono::seconds(10));
    benchmark::DoNotOptimize(pc::watch_race(race, view, 1.0));
  }
}

}  // namespace

BENCHMARK(ten_headless_runs)->Unit(benchmark::kMillisecond);
BENCHMARK(race_of_ten)->Unit(benchmark::kMillisecond);
BENCHMARK(race_of_ten_in_lockstep)->Arg(1)->Arg(25)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(race_of_ten_paced_unseen)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
