// Seeking in the longest run, inssort's: what keeping its history costs (host time beside the
// bare run, and memory), how long a moment takes to rebuild from it (anywhere, the worst place,
// just before a keyframe, and the best, just after one: little more than the picture drawn from
// the keyframe's bars), and the other way, re-running the program headless to the
// moment, which it is measured against.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <type_traits>
#include <vector>

#include "host/run/headless.h"
#include "host/run/history.h"
#include "host/run/program_run.h"
#include "host/run/seeker.h"
#include "program/catalogue.h"
#include "program/driver.h"

namespace {

// The whole inssort run with its history kept.
struct Kept {
  Kept() {
    machine.attach(history);
    sorttest::BarWatcher* watchers[] = {&history};
    sorttest::run_on(machine, sorttest::INSSORT, watchers);
  }
  pc::EnterScreen screen;
  pc::Machine machine{screen};
  pc::History history;
};

const Kept& kept() {
  static const auto run = std::make_unique<Kept>();
  return *run;
}

// Hears each point and each bar as a history does, and keeps nothing: what being told of them
// costs the run, apart from what the history does with them.
struct Listening final : pc::Probe, sorttest::BarWatcher {
  void bar_plotted(std::uint16_t, const sorttest::Record&) override {}
  void update_complete(const pc::Machine&, pc::Update) override {}
};

// The whole run, with `Hearing` attached as a probe and a bar watcher, or nothing for void.
template <typename Hearing>
void whole_run(benchmark::State& state) {
  for (auto _ : state) {
    pc::EnterScreen screen;
    pc::Machine machine(screen);
    std::vector<sorttest::BarWatcher*> watchers;
    if constexpr (std::is_void_v<Hearing>) {
      benchmark::DoNotOptimize(sorttest::run_on(machine, sorttest::INSSORT, watchers));
    } else {
      auto hearing = std::make_unique<Hearing>();
      machine.attach(*hearing);
      watchers.push_back(hearing.get());
      benchmark::DoNotOptimize(sorttest::run_on(machine, sorttest::INSSORT, watchers));
      if constexpr (std::is_same_v<Hearing, pc::History>) {
        state.counters["history_MB"] = static_cast<double>(hearing->bytes()) / 1e6;
        state.counters["points"] = static_cast<double>(hearing->size());
      }
    }
  }
}

// Rebuilds moments at `points` in turn; the slowest rebuild is counted as well as the mean.
template <typename Pick>
void rebuild(benchmark::State& state, Pick pick) {
  const pc::History& history = kept().history;
  pc::EnterScreen screen;
  pc::Machine view(screen);
  std::mt19937_64 random(14);
  double slowest = 0;
  for (auto _ : state) {
    const std::size_t point = pick(history, random);
    const auto began = std::chrono::steady_clock::now();
    history.rebuild(point, view);
    benchmark::DoNotOptimize(view.video.data());
    slowest =
        std::max(slowest, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - began).count());
  }
  state.counters["slowest_us"] = slowest;
}

void BM_InssortBare(benchmark::State& state) { whole_run<void>(state); }
void BM_InssortListened(benchmark::State& state) { whole_run<Listening>(state); }
void BM_InssortWithHistory(benchmark::State& state) { whole_run<pc::History>(state); }

void BM_SeekAnywhere(benchmark::State& state) {
  rebuild(state, [](const pc::History& history, std::mt19937_64& random) {
    return std::uniform_int_distribution<std::size_t>(0, history.size() - 1)(random);
  });
}

// A point `offset` points from a periodic keyframe, past the first two.
auto near_a_keyframe(std::ptrdiff_t offset) {
  return [offset](const pc::History& history, std::mt19937_64& random) {
    const std::size_t keyframes = history.size() / pc::History::KEYFRAME_EVERY;
    const std::size_t k = std::uniform_int_distribution<std::size_t>(2, keyframes - 1)(random);
    return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(k * pc::History::KEYFRAME_EVERY) + offset);
  };
}

void BM_SeekJustBeforeAKeyframe(benchmark::State& state) { rebuild(state, near_a_keyframe(-1)); }
void BM_SeekJustAfterAKeyframe(benchmark::State& state) { rebuild(state, near_a_keyframe(1)); }

// A click, or a step of a drag, on a timeline 1280 columns wide: the moment under the pointer
// found by its time and rebuilt, and the timeline to draw again.
void BM_TimelineClick(benchmark::State& state) {
  pc::Seeker seeker(kept().history);
  const pc::Timeline line = seeker.timeline(kept().machine);
  constexpr int WIDTH = 1280;
  std::mt19937_64 random(14);
  for (auto _ : state) {
    seeker.go_to(line.cycle_at(std::uniform_int_distribution<int>(0, WIDTH - 1)(random), WIDTH), kept().machine);
    benchmark::DoNotOptimize(seeker.timeline(kept().machine));
  }
}

// The other way: the program re-run headless from its start to a moment, here the middle of
// the sort and its last redraw.
void BM_RerunTo(benchmark::State& state) {
  const std::uint64_t cycle = kept().history.cycles_at(static_cast<std::size_t>(
      static_cast<double>(kept().history.size() - 1) * static_cast<double>(state.range(0)) / 100));
  for (auto _ : state) {
    pc::EnterScreen screen;
    pc::ProgramRun run(screen);
    run.start([](pc::Machine& on) { return sorttest::run_on(on, sorttest::INSSORT); });
    while (run.advance({.cycle = cycle}) == pc::ProgramRun::Stop::KeyWait) screen.wait_for_key(run.machine());
    benchmark::DoNotOptimize(run.machine().video.data());
    run.end();
  }
}

}  // namespace

BENCHMARK(BM_InssortBare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InssortListened)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InssortWithHistory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeekAnywhere)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SeekJustBeforeAKeyframe)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SeekJustAfterAKeyframe)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimelineClick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RerunTo)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
