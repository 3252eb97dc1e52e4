// Whole headless runs of the programs, in-process, with a screen that shows nothing: each bare,
// with its stats, with its trace, with its recording (at the original speed and at 20 times
// it) and with its sound (at the original speed, as a WAV and made alone, for no one), to show
// what each instrument costs when it is on. Off, they cost nothing: the
// bare run is the program alone. Beside them each program's tight floor (tight_floor.h), the
// least work its run must do.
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
#include "tight_floor.h"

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

// A program's tight floor, run again and again, then checked against a real run: a floor that
// does less than the run fails.
void tight_floor_run(benchmark::State& state, const tight_floor::Program* floor) {
  const auto memory = std::make_unique<tight_floor::Memory>(*floor->program);
  tight_floor::Result result;
  for (auto _ : state) {
    memory->start();
    result = floor->run(*memory);
    benchmark::DoNotOptimize(memory->video.data());
  }
  const std::string differences = tight_floor::differences_from_the_run(*memory, result);
  if (!differences.empty()) state.SkipWithError(differences.c_str());
}

}  // namespace

// Prints, after the usual report, each program's bare in-process time (the best of the
// repetitions) with each instrumented run's as a multiple of it, and the ten together.
int main(int argc, char** argv) {
  for (const sorttest::ProgramDescription* program : sorttest::ALL_PROGRAMS)
    for (const auto& c : INSTRUMENTS)
      benchmark::RegisterBenchmark((std::string(program->name) + "/" + c.name).c_str(), whole_run, program, c.kind)
          ->Unit(benchmark::kMillisecond);
  for (const tight_floor::Program& floor : tight_floor::PROGRAMS)
    benchmark::RegisterBenchmark((std::string(floor.program->name) + "/tight_floor").c_str(), tight_floor_run, &floor)
        ->Unit(benchmark::kMillisecond);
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
