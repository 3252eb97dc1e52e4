// The bar redraw is the hot path of every program: each record write rewrites a 200-pixel
// column. Measured beside a plain loop doing the same 200 read-modify-write pixel writes on a
// 16 KiB buffer; their ratio is what later work must not make worse.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>

#include "bench_support.h"
#include "host/screens/headless.h"
#include "program/bar_display.h"
#include "program/generator.h"
#include "host/gif_recorder.h"
#include "machine/machine.h"
#include "machine/services.h"
#include "program/stats.h"

namespace {

// The same pixels without the machine: an AND and an OR per pixel down one column, the rows
// alternating between the two banks.
void plain_loop(benchmark::State& state) {
  std::array<std::uint8_t, 16384> memory{};
  std::uint16_t column = 0;
  for (auto _ : state) {
    const auto mask = static_cast<std::uint8_t>(0x80u >> (column & 7u));
    const int height = column % 200;
    for (int y = 0; y < 200; ++y) {
      std::uint8_t& byte = memory[static_cast<std::size_t>((y & 1) * 8192 + (y >> 1) * 80 + (column >> 3))];
      byte = static_cast<std::uint8_t>(byte & ~mask);
      if (y >= 199 - height) byte = static_cast<std::uint8_t>(byte | mask);
    }
    benchmark::DoNotOptimize(memory.data());
    column = static_cast<std::uint16_t>((column + 1) % 640);
  }
  state.SetItemsProcessed(state.iterations());
}

// Redraws with the instruments a run may attach: none (the untraced path every program runs),
// a probe that only counts, the stats, the recording.
enum class Attached { Nothing, CountingProbe, Stats, Recording };

// Sees every bar, as a trace does, and does nothing with it but count.
class CountingProbe final : public sorttest::BarWatcher {
 public:
  void bar_plotted(std::uint16_t, const sorttest::Record&) override { ++plotted; }
  std::uint64_t plotted = 0;
};

void plot_bar(benchmark::State& state, Attached attached) {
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
  sorttest::FILL_RECORDS(*w);
  std::uint16_t slot = 1;
  for (auto _ : state) {
    sorttest::PLOT_BAR(*w, slot);
    benchmark::DoNotOptimize(machine.video.data());
    slot = static_cast<std::uint16_t>(slot % 639 + 1);
  }
  state.SetItemsProcessed(state.iterations());
  if (recording) recording->finish();
  file.abandon();
}

}  // namespace

BENCHMARK(plain_loop);
BENCHMARK_CAPTURE(plot_bar, untraced, Attached::Nothing);
BENCHMARK_CAPTURE(plot_bar, probed, Attached::CountingProbe);
BENCHMARK_CAPTURE(plot_bar, stats, Attached::Stats);
BENCHMARK_CAPTURE(plot_bar, recording, Attached::Recording);

// Prints the ratio of the redraw to the plain loop after the usual report.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  struct Collect : benchmark::ConsoleReporter {
    double plain = 0;
    std::vector<std::pair<std::string, double>> plots;
    void ReportRuns(const std::vector<Run>& runs) override {
      ConsoleReporter::ReportRuns(runs);
      for (const Run& run : runs) {
        const std::string name = run.benchmark_name();
        if (name == "plain_loop") plain = run.GetAdjustedRealTime();
        else if (!run.error_occurred) plots.emplace_back(name.substr(name.find('/') + 1), run.GetAdjustedRealTime());
      }
    }
  } reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const auto& [attached, time] : reporter.plots)
    if (reporter.plain > 0)
      std::printf("redraw (%s) / plain loop: %.2f\n", attached.c_str(), time / reporter.plain);
  benchmark::Shutdown();
}
