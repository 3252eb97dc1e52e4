// The bar redraw is the hot path of every program. Measured on the redraws of each program's
// whole run, replayed in order, beside two floors that draw the same bars on a bare 16 KiB
// buffer with the colour fixed at compile time: every pixel of both lines (what the original
// writes), and only the pixels that change (what the picture needs). On inssort's redraws the
// redraw is also measured with each instrument a run may attach: none (the path every program
// runs), a watcher that only counts, the stats, the recording.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "host/outputs/gif_recorder.h"
#include "host/run/headless.h"
#include "machine/machine.h"
#include "machine/services.h"
#include "program/bar_display.h"
#include "program/catalogue.h"
#include "program/stats.h"

namespace {

struct Redraw {
  std::uint16_t slot;
  sorttest::Record record;  // what the slot held when it was redrawn
};

// Every redraw of a whole run of the program, the bars drawn at the start included.
const std::vector<Redraw>& recorded_redraws(const sorttest::ProgramDescription& program) {
  static std::map<const sorttest::ProgramDescription*, std::vector<Redraw>> runs;
  const auto [found, added] = runs.try_emplace(&program);
  if (added) {
    struct Recorder final : sorttest::BarWatcher {
      explicit Recorder(std::vector<Redraw>& into) : seen(into) {}
      void bar_plotted(std::uint16_t slot, const sorttest::Record& record) override { seen.push_back({slot, record}); }
      std::vector<Redraw>& seen;
    } recorder(found->second);
    pc::EnterScreen screen;
    pc::Machine machine(screen);
    sorttest::BarWatcher* const watchers[] = {&recorder};
    sorttest::run_on(machine, program, watchers);
  }
  return found->second;
}

int top_of(const sorttest::Record& record) {
  return sorttest::SCREEN_HEIGHT - 1 - sorttest::bar_height(sorttest::key_value(record));
}

// Sets or clears the pixel of `column` in rows first..last: the even rows, then the odd ones,
// a row's width apart within each bank.
template <bool Lit>
void floor_rows(std::uint8_t* memory, unsigned column, int first, int last) {
  const auto mask = static_cast<std::uint8_t>(0x80u >> (column & 7u));
  for (int parity = 0; parity < 2; ++parity) {
    const int from = first + ((first & 1) != parity ? 1 : 0);
    std::uint8_t* byte = memory + parity * 8192 + (from >> 1) * 80 + (column >> 3);
#pragma GCC unroll 4
    for (int y = from; y <= last; y += 2, byte += 80)
      *byte = static_cast<std::uint8_t>(Lit ? *byte | mask : *byte & ~mask);
  }
}

// Every pixel of both lines: the bar up to its top, then the column above it, row 0 always.
void per_pixel_floor(benchmark::State& state, const sorttest::ProgramDescription* program) {
  const std::vector<Redraw>& redraws = recorded_redraws(*program);
  std::array<std::uint8_t, pc::VideoMemory::SIZE> memory{};
  for (auto _ : state) {
    for (const Redraw& redraw : redraws) {
      const int top = top_of(redraw.record);
      floor_rows<true>(memory.data(), redraw.slot, top, sorttest::SCREEN_HEIGHT - 1);
      floor_rows<false>(memory.data(), redraw.slot, 0, top > 0 ? top - 1 : 0);
    }
    benchmark::DoNotOptimize(memory.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(redraws.size()));
}

// Only the pixels that change: each column's first lit row is known, and only the rows between
// it and the new one are written.
void changed_pixels_floor(benchmark::State& state, const sorttest::ProgramDescription* program) {
  const std::vector<Redraw>& redraws = recorded_redraws(*program);
  std::array<std::uint8_t, pc::VideoMemory::SIZE> memory{};
  std::array<int, sorttest::SCREEN_WIDTH> lit_from;
  lit_from.fill(sorttest::SCREEN_HEIGHT);
  std::int64_t changed = 0;
  for (auto _ : state) {
    changed = 0;
    for (const Redraw& redraw : redraws) {
      const int top = top_of(redraw.record);
      const int now = top > 0 ? top : 1;  // row 0 is cleared after the tallest bar too
      int& before = lit_from[redraw.slot];
      if (now < before) floor_rows<true>(memory.data(), redraw.slot, now, before - 1);
      else floor_rows<false>(memory.data(), redraw.slot, before, now - 1);
      changed += now < before ? before - now : now - before;
      before = now;
    }
    benchmark::DoNotOptimize(memory.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(redraws.size()));
  state.counters["pixels_changed_per_redraw"] = static_cast<double>(changed) / static_cast<double>(redraws.size());
}

enum class Attached { Nothing, CountingProbe, Stats, Recording };

// Sees every bar, as a trace does, and does nothing with it but count.
class CountingProbe final : public sorttest::BarWatcher {
 public:
  void bar_plotted(std::uint16_t, const sorttest::Record&) override { ++plotted; }
  std::uint64_t plotted = 0;
};

// The display's own redraw: each recorded record put back in its slot, and its bar plotted.
void redraw(benchmark::State& state, const sorttest::ProgramDescription* program, Attached attached) {
  const std::vector<Redraw>& redraws = recorded_redraws(*program);
  pc::EnterScreen screen;
  pc::Machine machine(screen);
  CountingProbe counting;
  pc::PhaseStatistics statistics;
  pc::OutputFile file;
  std::unique_ptr<pc::Recording> recording;
  if (attached == Attached::Stats) machine.attach(statistics);
  if (attached == Attached::Recording) {
    recording = bench_support::start_recording(state, machine, file, 1.0);
    if (!recording) return;
  }
  auto w = std::make_unique<sorttest::WorkArea>(machine, "$");
  if (attached == Attached::CountingProbe) w->bar_watchers.push_back(&counting);
  pc::SET_VIDEO_MODE(machine, pc::Machine::GRAPHICS_MODE);
  for (auto _ : state) {
    for (const Redraw& redraw : redraws) {
      w->records[redraw.slot] = redraw.record;
      sorttest::PLOT_BAR(*w, redraw.slot);
    }
    benchmark::DoNotOptimize(machine.video.bytes().data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(redraws.size()));
  // A recording that failed measured less than a whole one.
  if (recording && recording->finish()) state.SkipWithError("the recording failed");
  file.abandon();
}

constexpr bench_support::NamedCase<Attached> ATTACHED[] = {{Attached::Nothing, "untraced"},
                                                           {Attached::CountingProbe, "probed"},
                                                           {Attached::Stats, "stats"},
                                                           {Attached::Recording, "recording"}};

std::string name_of(const char* kind, const sorttest::ProgramDescription* program, const char* attached = nullptr) {
  return std::string(kind) + "/" + std::string(program->name) + (attached ? std::string("/") + attached : "");
}

}  // namespace

// Prints, after the usual report, each redraw's best time as a multiple of each floor's.
int main(int argc, char** argv) {
  for (const sorttest::ProgramDescription* program : sorttest::ALL_PROGRAMS) {
    benchmark::RegisterBenchmark(name_of("per_pixel_floor", program).c_str(), per_pixel_floor, program)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(name_of("changed_pixels_floor", program).c_str(), changed_pixels_floor, program)
        ->Unit(benchmark::kMicrosecond);
    for (const auto& c : ATTACHED)
      if (c.kind == Attached::Nothing || program == &sorttest::INSSORT)
        benchmark::RegisterBenchmark(name_of("redraw", program, c.name).c_str(), redraw, program, c.kind)
            ->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  bench_support::BestTimes reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("best times, as multiples of the floors on the same redraws:\n");
  for (const sorttest::ProgramDescription* program : sorttest::ALL_PROGRAMS) {
    const double per_pixel = reporter.best(name_of("per_pixel_floor", program));
    const double changed = reporter.best(name_of("changed_pixels_floor", program));
    const std::string name(program->name);
    if (per_pixel > 0 && changed > 0)
      std::printf("  %-8s per-pixel floor:     %7.2f x the changed-pixels floor (%zu redraws)\n", name.c_str(),
                  per_pixel / changed, recorded_redraws(*program).size());
    for (const auto& c : ATTACHED) {
      const double time = reporter.best(name_of("redraw", program, c.name));
      if (time <= 0) continue;
      std::printf("  %-8s redraw, %-10s  ", name.c_str(), (std::string(c.name) + ":").c_str());
      if (changed > 0) std::printf("%7.2f x the changed-pixels floor", time / changed);
      if (per_pixel > 0) std::printf("%s%5.2f x the per-pixel floor", changed > 0 ? ", " : "", time / per_pixel);
      std::printf("\n");
    }
  }
  benchmark::Shutdown();
}
