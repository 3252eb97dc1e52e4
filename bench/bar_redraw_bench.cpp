// The bar redraw is the hot path of every program: each record write rewrites a 200-pixel
// column. Measured beside a plain loop doing the same 200 read-modify-write pixel writes on a
// 16 KiB buffer; their ratio is what later work must not make worse.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>

#include "display/bar_display.h"
#include "harness/generator.h"
#include "pc/machine.h"
#include "silent_screen.h"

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

// A probe attached shows what an instrument such as the trace costs when it is on; with none
// attached the redraw must cost what it always did.
class CountingProbe final : public pc::Probe {
 public:
  void bar_plotted(std::uint16_t, const std::uint8_t*) override { ++plotted; }
  std::uint64_t plotted = 0;
};

void plot_bar(benchmark::State& state, bool probed) {
  SilentScreen screen;
  pc::Machine machine(screen);
  CountingProbe probe;
  if (probed) machine.attach(probe);
  auto w = std::make_unique<sorttest::WorkArea>(machine, "$");
  sorttest::FILL_RECORDS(*w);
  std::uint16_t slot = 1;
  for (auto _ : state) {
    sorttest::PLOT_BAR(*w, slot);
    benchmark::DoNotOptimize(machine.video.data());
    slot = static_cast<std::uint16_t>(slot % 639 + 1);
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(plain_loop);
BENCHMARK_CAPTURE(plot_bar, untraced, false);
BENCHMARK_CAPTURE(plot_bar, probed, true);

// Prints the ratio of the redraw to the plain loop after the usual report.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  struct Collect : benchmark::ConsoleReporter {
    double plain = 0, plot = 0;
    void ReportRuns(const std::vector<Run>& runs) override {
      ConsoleReporter::ReportRuns(runs);
      for (const Run& run : runs) {
        const std::string name = run.benchmark_name();
        if (name == "plain_loop") plain = run.GetAdjustedRealTime();
        if (name == "plot_bar/untraced") plot = run.GetAdjustedRealTime();
      }
    }
  } reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (reporter.plain > 0 && reporter.plot > 0)
    std::printf("redraw / plain loop: %.2f\n", reporter.plot / reporter.plain);
  benchmark::Shutdown();
}
