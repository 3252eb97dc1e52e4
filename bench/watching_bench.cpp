// What showing a run costs at --speed=max: a whole run of selsort on a watched screen that
// builds every terminal frame (all but the write to the terminal), beside the same run
// headless, and one frame alone. At full speed the pacing never waits, looks at the wall clock
// every 1/60 s of emulated time and presents at most 60 frames a wall second, plus one at each
// pause; the lines at the end print both shares.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "host/run/headless.h"
#include "host/run/program_run.h"
#include "host/screens/pacing.h"
#include "host/screens/terminal.h"
#include "host/screens/terminal_picture.h"
#include "machine/machine.h"
#include "program/catalogue.h"
#include "program/driver.h"

namespace {

// A terminal that takes every frame and answers every pause with Enter at once.
class BenchTerminal final : public pc::Presenter {
 public:
  BenchTerminal(std::size_t& frames, int columns, int rows) : frames_(frames) { picture_.resize(columns, rows); }
  void show(const pc::Machine& machine, const pc::Status& status) override {
    benchmark::DoNotOptimize(picture_.frame(machine.video, machine.console, status));
    ++frames_;
  }
  void listen(pc::WallTime, std::vector<pc::Input>& inputs) override {
    inputs.push_back({pc::Input::Kind::Character, pc::Keyboard::ENTER});
  }
  pc::WallTime now() const override { return pc::host_now(); }

 private:
  std::size_t& frames_;
  pc::TerminalPicture picture_;
};

void run_selsort_on(pc::FrameScreen& screen) {
  pc::ProgramRun run(screen);
  screen.attach(run.machine());
  run.start([](pc::Machine& machine) { return sorttest::run_on(machine, sorttest::SELSORT); });
  if (auto* watched = dynamic_cast<pc::PacedScreen*>(&screen)) watched->watch(run);
  else run.show_on(screen);
  screen.detach(run.machine());
  benchmark::DoNotOptimize(run.machine().video.data());
}

void headless_run(benchmark::State& state) {
  for (auto _ : state) {
    pc::EnterScreen screen;
    run_selsort_on(screen);
  }
}

void watched_run_at_max(benchmark::State& state) {
  std::size_t frames = 0;
  for (auto _ : state) {
    pc::PacedScreen screen(std::make_unique<BenchTerminal>(frames, 80, 24), "selsort", "selsort", pc::FULL_SPEED);
    run_selsort_on(screen);
  }
  state.counters["frames_per_run"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}

// One frame of a picture that changes everywhere, at the smallest terminal and a large one.
void terminal_frame(benchmark::State& state) {
  pc::EnterScreen screen;
  pc::Machine machine(screen);
  pc::TerminalPicture picture;
  picture.resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const pc::Status status{"selsort", "max", false, {}};
  std::uint8_t fill = 0x55;
  for (auto _ : state) {
    std::fill(machine.video.data(), machine.video.data() + pc::VideoMemory::SIZE, fill);
    fill = static_cast<std::uint8_t>(~fill);
    benchmark::DoNotOptimize(picture.frame(machine.video, machine.console, status));
  }
}

double median_ms(const std::function<void()>& run) {
  std::vector<double> times;
  for (int i = 0; i < 31; ++i) {
    const auto start = std::chrono::steady_clock::now();
    run();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::nth_element(times.begin(), times.begin() + 15, times.end());
  return times[15];
}

// A frame at a pause: the same picture, in the colours and shades a 256-colour terminal gets,
// and a status line whose time of day has moved on; beside it the status line alone.
const pc::Status STATUSES[] = {
    {"selsort", "max", false, {"10:25:40.12", "0 compares", "0 swaps"}, "drawing", "press a key"},
    {"selsort", "max", false, {"10:25:40.13", "0 compares", "0 swaps"}, "drawing", "press a key"},
};

void status_frame(benchmark::State& state) {
  pc::EnterScreen screen;
  pc::Machine machine(screen);
  pc::TerminalPicture picture;
  picture.set_colour(pc::terminal_colour(pc::Phosphor::Green, pc::ColourDepth::Palette));
  picture.set_highlight(pc::highlight_shades(pc::Phosphor::Green, pc::ColourDepth::Palette));
  picture.resize(80, 24);
  std::fill(machine.video.data(), machine.video.data() + pc::VideoMemory::SIZE, 0x55);
  std::size_t shown = 0;
  for (auto _ : state) benchmark::DoNotOptimize(picture.frame(machine.video, machine.console, STATUSES[++shown % 2]));
}

void status_line(benchmark::State& state) {
  const std::string colour = pc::terminal_colour(pc::Phosphor::Green, pc::ColourDepth::Palette);
  std::string drawn;
  std::size_t shown = 0;
  for (auto _ : state) {
    std::string out;
    pc::append_status_line(out, STATUSES[++shown % 2], 80, 24, drawn, colour);
    benchmark::DoNotOptimize(out);
  }
}

}  // namespace

// The runs' processor time is the whole process's: the program's context's as well as the host's.
BENCHMARK(headless_run)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(watched_run_at_max)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(terminal_frame)->Args({80, 24})->Args({200, 60})->Unit(benchmark::kMicrosecond);
BENCHMARK(status_frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(status_line)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::size_t frames = 0;
  const double headless = median_ms([] {
    pc::EnterScreen screen;
    run_selsort_on(screen);
  });
  const double watched = median_ms([&] {
    pc::PacedScreen screen(std::make_unique<BenchTerminal>(frames, 80, 24), "selsort", "selsort", pc::FULL_SPEED);
    run_selsort_on(screen);
  });
  pc::EnterScreen screen;
  pc::Machine machine(screen);
  pc::TerminalPicture picture;
  picture.resize(80, 24);
  const pc::Status status{"selsort", "max", false, {}};
  const double frame = median_ms([&] {
    machine.video[0] = static_cast<std::uint8_t>(~machine.video[0]);
    benchmark::DoNotOptimize(picture.frame(machine.video, machine.console, status));
  });
  std::printf(
      "selsort at --speed=max: headless %.2f ms, watched on an 80 x 24 terminal %.2f ms (%zu frames, "
      "one at each pause): %.0f%% more\n",
      headless, watched, frames / 31, 100 * (watched - headless) / headless);
  std::printf("one 80 x 24 frame %.3f ms: at 60 frames a second, showing takes %.1f%% of the host's time\n", frame,
              frame * 60 / 10);
}
