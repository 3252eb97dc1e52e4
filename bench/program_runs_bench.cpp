// Whole headless runs of the programs, in-process, with a screen that shows nothing: each bare,
// with its stats, with its trace, with its recording (at the original speed and at 20 times
// it) and with its sound (at the original speed, as a WAV and made alone, for no one), to show
// what each instrument costs when it is on. Off, they cost nothing: the
// bare run is the program alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "bench_support.h"
#include "host/outputs/gif_recorder.h"
#include "host/outputs/wav_file.h"
#include "host/run/headless.h"
#include "host/run/sound.h"
#include "machine/machine.h"
#include "program/bar_display.h"
#include "program/catalogue.h"
#include "program/driver.h"
#include "program/generator.h"
#include "program/stats.h"
#include "program/trace.h"

namespace {

enum class Instrument { None, Stats, Trace, Record, Record20, Sound, SoundMade };

constexpr bench_support::NamedCase<Instrument> INSTRUMENTS[] = {{Instrument::None, "bare"},
                                                                {Instrument::Stats, "stats"},
                                                                {Instrument::Trace, "trace"},
                                                                {Instrument::Record, "record"},
                                                                {Instrument::Record20, "record_speed20"},
                                                                {Instrument::Sound, "sound"},
                                                                {Instrument::SoundMade, "sound_made"}};

// Takes the samples and keeps none: the sound's own cost, without a file's.
struct Discard final : pc::SampleSink {
  void play(std::span<const std::int16_t> samples) override { benchmark::DoNotOptimize(samples.data()); }
};

void whole_run(benchmark::State& state, const sorttest::ProgramDescription* program, Instrument instrument) {
  std::uint64_t cycles = 0;
  long gif_bytes = 0;
  for (auto _ : state) {
    pc::EnterScreen screen;
    pc::Machine machine(screen);
    pc::OutputFile file;
    pc::PhaseStatistics statistics;
    std::optional<pc::Trace> trace;
    std::vector<sorttest::BarWatcher*> bar_watchers;
    std::unique_ptr<pc::Recording> recording;
    std::optional<pc::WavFile> wav;
    std::optional<pc::Sound> sound;
    Discard discard;
    switch (instrument) {
      case Instrument::None: break;
      case Instrument::Stats: machine.attach(statistics); break;
      case Instrument::Trace:
        if (!bench_support::open_scratch(state, file, "/tmp/sorttest_bench_trace")) return;
        machine.attach(trace.emplace(file.stream()));
        bar_watchers.push_back(&*trace);
        break;
      case Instrument::Record:
      case Instrument::Record20:
        recording = bench_support::start_recording(state, machine, file, instrument == Instrument::Record ? 1.0 : 20.0);
        if (!recording) return;
        break;
      case Instrument::Sound:
        if (!bench_support::open_scratch(state, file, "/tmp/sorttest_bench_sound.wav")) return;
        machine.attach(sound.emplace(machine, 1.0, wav.emplace(file.stream())));
        bar_watchers.push_back(&*sound);
        break;
      case Instrument::SoundMade:
        machine.attach(sound.emplace(machine, 1.0, discard));
        bar_watchers.push_back(&*sound);
        break;
    }
    sorttest::run_on(machine, *program, bar_watchers);
    if (sound) sound->finish();
    // A recording or a sound file that failed measured less than a whole one.
    if ((recording && recording->finish()) || (wav && wav->finish())) state.SkipWithError("the output failed");
    if (file.is_open()) {
      std::fflush(file.stream());
      gif_bytes = std::ftell(file.stream());
      file.abandon();
    }
    cycles = machine.clock.cycles();
    benchmark::DoNotOptimize(machine.video.bytes().data());
    benchmark::DoNotOptimize(statistics.phases());
  }
  state.counters["emulated_s"] = static_cast<double>(cycles) / pc::Clock::HZ;
  if (instrument == Instrument::Record || instrument == Instrument::Record20)
    state.counters["gif_KiB"] = static_cast<double>(gif_bytes) / 1024.0;
}

// The counts a run keeps of the work the tight floor does.
struct FloorCounts {
  std::uint64_t comparisons = 0, moves = 0, redraws = 0, pixels = 0, cycles = 0;
};

// inssort's own work and nothing else: the same records generated, the same first drawing and
// insertion sort with the same redraws, written as changed rows into a bare buffer, and the same
// counts and cycles, all kept in locals.
void inssort_tight_floor(benchmark::State& state) {
  pc::EnterScreen screen;
  pc::Machine machine(screen);
  auto w = std::make_unique<sorttest::WorkArea>(machine, "$");
  FloorCounts counts;
  std::array<std::uint8_t, sorttest::KEY_VALUES> lit_from_of{};
  std::array<std::uint8_t, sorttest::KEY_VALUES> pixels_of{};
  for (std::uint16_t value = 0; value < sorttest::KEY_VALUES; ++value) {
    const sorttest::BarRows rows = sorttest::bar_rows(value);
    lit_from_of[value] = rows.lit_from;
    pixels_of[value] = static_cast<std::uint8_t>(rows.pixels);
  }
  for (auto _ : state) {
    w->generator_state = sorttest::LCG_SEED;
    sorttest::FILL_RECORDS(*w);
    sorttest::RecordArray& records = w->records;
    std::array<std::uint8_t, pc::VideoMemory::SIZE> memory{};
    std::array<std::uint8_t, sorttest::SCREEN_WIDTH> shown;
    shown.fill(sorttest::SCREEN_HEIGHT);
    FloorCounts c;
    const auto redraw = [&](std::uint16_t slot) {
      const std::uint16_t value = sorttest::key_value(records[slot]);
      const unsigned now = lit_from_of[value];
      ++c.redraws;
      c.pixels += pixels_of[value];
      const std::uint8_t mask = pc::VideoMemory::mask_of(slot);
      for (unsigned row = std::min<unsigned>(now, shown[slot]); row < std::max<unsigned>(now, shown[slot]); ++row) {
        std::uint8_t& byte = memory[pc::VideoMemory::offset_of(slot, static_cast<std::uint16_t>(row))];
        byte = static_cast<std::uint8_t>(now < shown[slot] ? byte | mask : byte & ~mask);
      }
      shown[slot] = static_cast<std::uint8_t>(now);
    };
    const auto copy = [&](std::uint16_t from, std::uint16_t to) {
      ++c.moves;
      records[to] = records[from];
      redraw(to);
    };
    for (std::uint16_t slot = sorttest::SORT_LAST; slot >= 2; --slot) redraw(slot);
    for (std::uint16_t outer = 2; outer <= sorttest::SORT_LAST; ++outer) {
      copy(outer, 0);
      std::uint16_t inner = outer - 1;
      for (;;) {
        ++c.comparisons;
        if (!(sorttest::key_number(records[0]) < sorttest::key_number(records[inner]))) break;
        copy(inner, static_cast<std::uint16_t>(inner + 1));
        if (--inner == 0) break;
      }
      copy(0, static_cast<std::uint16_t>(inner + 1));
    }
    c.cycles = c.comparisons * pc::cost::KEY_COMPARE.cycles + c.moves * pc::cost::RECORD_COPY.cycles +
               c.redraws * pc::cost::BAR_REDRAW.cycles + c.pixels * pc::cost::PIXEL_WRITE.cycles;
    counts = c;
    benchmark::DoNotOptimize(memory.data());
  }
  // The floor must have done the run's own work.
  pc::Machine ran(screen);
  sorttest::run_on(ran, sorttest::INSSORT);
  if (counts.comparisons != ran.clock.tally(pc::Tally::Comparisons) ||
      counts.moves != ran.clock.tally(pc::Tally::Moves) || counts.redraws != ran.clock.tally(pc::Tally::Redraws) ||
      counts.pixels != ran.clock.tally(pc::Tally::PixelWrites))
    state.SkipWithError("the floor's counts are not the run's");
}

}  // namespace

// Prints, after the usual report, each program's bare in-process time (the best of the
// repetitions) with each instrumented run's as a multiple of it, and the ten together.
int main(int argc, char** argv) {
  for (const sorttest::ProgramDescription* program : sorttest::ALL_PROGRAMS)
    for (const auto& c : INSTRUMENTS)
      benchmark::RegisterBenchmark((std::string(program->name) + "/" + c.name).c_str(), whole_run, program, c.kind)
          ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("inssort/tight_floor", inssort_tight_floor)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  bench_support::BestTimes reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double all_ten = 0;
  std::size_t bare_runs = 0;
  for (const sorttest::ProgramDescription* program : sorttest::ALL_PROGRAMS) {
    const std::string name(program->name);
    const double bare = reporter.best(name + "/bare");
    if (bare <= 0) continue;
    all_ten += bare;
    ++bare_runs;
    std::printf("%-8s in-process %6.3f ms", name.c_str(), bare);
    for (const auto& c : INSTRUMENTS) {
      const double time = reporter.best(name + "/" + c.name);
      if (c.kind != Instrument::None && time > 0) std::printf("  %s %.2fx", c.name, time / bare);
    }
    const double floor = reporter.best(name + "/tight_floor");
    if (floor > 0) std::printf("  %.2fx its tight floor (%.3f ms)", bare / floor, floor);
    std::printf("\n");
  }
  if (bare_runs == std::size(sorttest::ALL_PROGRAMS)) std::printf("all ten    in-process %6.3f ms\n", all_ten);
  benchmark::Shutdown();
}
