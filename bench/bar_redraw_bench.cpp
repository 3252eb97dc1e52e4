// The bar redraw is the hot path of every program. Measured on the redraws of one whole inssort
// run, replayed in order, beside two floors that draw the same bars on a bare 16 KiB buffer
// with the colour fixed at compile time: every pixel of both lines (what the original writes),
// and only the pixels that change (what the picture needs). The redraw is also measured with
// each instrument a run may attach: none (the path every program runs), a probe that only
// counts, the stats, the recording.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "host/gif_recorder.h"
#include "host/screens/headless.h"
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

// Every redraw of a whole inssort run, the bars drawn at the start included.
const std::vector<Redraw>& recorded_redraws() {
  static const std::vector<Redraw> redraws = [] {
    struct Recorder final : sorttest::BarWatcher {
      void bar_plotted(std::uint16_t slot, const sorttest::Record& record) override { seen.push_back({slot, record}); }
      std::vector<Redraw> seen;
    } recorder;
    pc::EnterScreen screen;
    pc::Machine machine(screen);
    sorttest::BarWatcher* const watchers[] = {&recorder};
    sorttest::run_on(machine, sorttest::INSSORT, watchers);
    return recorder.seen;
  }();
  return redraws;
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
    for (int y = from; y <= last; y += 2, byte += 80)
      *byte = static_cast<std::uint8_t>(Lit ? *byte | mask : *byte & ~mask);
  }
}

// Every pixel of both lines: the bar up to its top, then the column above it, row 0 always.
void per_pixel_floor(benchmark::State& state) {
  const std::vector<Redraw>& redraws = recorded_redraws();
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
void changed_pixels_floor(benchmark::State& state) {
  const std::vector<Redraw>& redraws = recorded_redraws();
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
void redraw(benchmark::State& state, Attached attached) {
  const std::vector<Redraw>& redraws = recorded_redraws();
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
  if (recording) recording->finish();
  file.abandon();
}

struct AttachedCase {
  Attached attached;
  const char* name;
};
constexpr AttachedCase ATTACHED[] = {{Attached::Nothing, "untraced"},
                                     {Attached::CountingProbe, "probed"},
                                     {Attached::Stats, "stats"},
                                     {Attached::Recording, "recording"}};

}  // namespace

// Prints, after the usual report, each redraw's best time as a multiple of each floor's.
int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("per_pixel_floor", per_pixel_floor)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("changed_pixels_floor", changed_pixels_floor)->Unit(benchmark::kMicrosecond);
  for (const AttachedCase& c : ATTACHED)
    benchmark::RegisterBenchmark((std::string("redraw/") + c.name).c_str(), redraw, c.attached)
        ->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  bench_support::BestTimes reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double per_pixel = reporter.best("per_pixel_floor");
  const double changed = reporter.best("changed_pixels_floor");
  std::printf("%zu redraws of an inssort run, best times:\n", recorded_redraws().size());
  if (per_pixel > 0 && changed > 0)
    std::printf("  per-pixel floor:        %7.2f x the changed-pixels floor\n", per_pixel / changed);
  for (const AttachedCase& c : ATTACHED) {
    const double time = reporter.best(std::string("redraw/") + c.name);
    if (time <= 0) continue;
    std::printf("  redraw (%s):%*s", c.name, static_cast<int>(10 - std::strlen(c.name)), "");
    if (changed > 0) std::printf("%7.2f x the changed-pixels floor", time / changed);
    if (per_pixel > 0) std::printf("%s%5.2f x the per-pixel floor", changed > 0 ? ", " : "", time / per_pixel);
    std::printf("\n");
  }
  benchmark::Shutdown();
}
