#include "host/session.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/options.h"
#include "host/outputs/gif_recorder.h"
#include "host/outputs/output_file.h"
#include "host/outputs/png.h"
#include "host/outputs/session_outputs.h"
#include "host/outputs/video_recorder.h"
#include "host/outputs/wav_file.h"
#include "host/run/headless.h"
#include "host/run/highlight.h"
#include "host/run/history.h"
#include "host/run/interrupts.h"
#include "host/run/moment.h"
#include "host/run/phase_progress.h"
#include "host/run/program_run.h"
#include "host/run/sound.h"
#include "host/screens/pacing.h"
#include "host/screens/screens.h"
#include "host/screens/window.h"
#include "program/pause_capture.h"
#include "program/stats.h"
#include "program/trace.h"

#ifndef SORTTEST_VERSION
#define SORTTEST_VERSION "0"
#endif

namespace pc {
namespace {

constexpr int CLOSED_BY_USER = 130;  // as if interrupted: the run did not reach its end

// Refuses a moment past the end of the run, which got as far as `extent` says.
int refuse_moment(std::string_view program_name, const Moment& moment, const RunExtent& extent) {
  complain(program_name, "--screenshot-at: the moment is past the end of the run (" + extent.end_for(moment) + ")");
  return 2;
}

}  // namespace

std::string version_text(std::string_view program_name) {
  return std::string(program_name) + " (sorttest) " SORTTEST_VERSION "\n";
}

Problem nobody_watches_to_hear(std::string_view watched) {
  return "nobody watches " + std::string(watched) + " to hear it; --sound=FILE.wav writes its sound";
}

Problem unheard(const Problem& why) { return why.about("cannot be heard").about("--sound"); }

std::unique_ptr<SampleSink> audio_for_watching(std::string_view program, std::string_view watched, bool watching,
                                               std::uint8_t channels) {
  Problem problem = nobody_watches_to_hear(watched);
  std::unique_ptr<SampleSink> device;
  if (watching) device = open_audio_device(problem, channels);
  if (!device) complain(program, unheard(problem).line() + "; " + std::string(watched) + " goes on silent");
  return device;
}

int run_session(const sorttest::ProgramDescription& program, std::span<const std::string_view> args) {
  return run_session(program, args, [&](const Settings& settings, std::string& error) {
    std::unique_ptr<FrameScreen> screen =
        make_screen(settings, program.name, sorttest::run_title(program.name, settings.input), error);
    // A watched run tells each phase's progress, from the same run made headless first.
    if (auto* paced = dynamic_cast<PacedScreen*>(screen.get()))
      paced->plan(measure_run(program, *settings.start_micros, settings.clock, settings.input).pause_cycles);
    return screen;
  });
}

int run_session(const sorttest::ProgramDescription& program, std::span<const std::string_view> args,
                const ScreenMaker& make_screen) {
  keep_standard_streams_open();
  // Before any output file is there, so that none is without the cleanup that removes it.
  install_interrupt_handlers();
  const std::string_view program_name = program.name;
  ParseResult parsed = parse_options(args);
  if (!parsed.error.empty()) {
    complain(program_name, parsed.error);
    return 2;
  }
  Settings& settings = parsed.settings;
  if (settings.help) {
    // The help names the program's algorithm, and where the other nine are.
    const std::string about = "Tests " + std::string(program.algorithm) + " (sorttest list shows all ten).\n" +
                              std::string(sorttest::ABOUT_TEXT);
    std::fputs(usage_text(program_name, about).c_str(), stdout);
    return with_standard_output(program_name, 0);
  }
  if (settings.version) {
    std::fputs(version_text(program_name).c_str(), stdout);
    return with_standard_output(program_name, 0);
  }

  // Only a run asked to record has a format to record in.
  std::optional<RecordFormat> record_as;
  if (!settings.record_path.empty()) record_as = record_format(settings.record_path);
  if (record_as == RecordFormat::Gif && !gif_recording_built()) {
    complain(program_name, "--record: GIF recording is not built into this program (it needs giflib)");
    return 2;
  }
  if (record_as && *record_as != RecordFormat::Gif && !video_recording_built()) {
    complain(program_name, "--record: video recording is not built into this program (it needs FFmpeg's libraries)");
    return 2;
  }
  // A moment past the end of a watched run is known before any view opens, from a run of the
  // program headless: the same work, as it does not depend on the keys, and in no time at all.
  // A headless run finds it by itself, when it ends without having reached the moment.
  if (settings.screenshot_at && chosen_display(settings.display) != DisplayKind::None) {
    const RunExtent extent = measure_run(program, settings.start_micros.value_or(0), settings.clock, settings.input);
    if (!extent.holds(*settings.screenshot_at)) return refuse_moment(program_name, *settings.screenshot_at, extent);
  }
  OutputFile trace_file, screenshot_file, stats_file, record_file, sound_file;
  const Output outputs[] = {
      Output{"--trace", settings.trace_path, trace_file},
      Output{"--screenshot", settings.screenshot_path, screenshot_file, "PNG"},
      Output{"--stats", settings.stats_path, stats_file},
      Output{"--record", settings.record_path, record_file, record_as == RecordFormat::Gif ? "GIF" : "video"},
      Output{"--sound", settings.sound_path, sound_file, "WAV"}};
  SessionOutputs files(program_name, outputs, "the transcript");
  if (Problem problem = files.open()) {
    complain(program_name, problem.line());
    return 2;
  }
  // The screen comes after the outputs, so that a bad path never opens a window or takes over
  // the terminal first.
  // The host's time of day only when none was given: reading it loads the time zone. The
  // screen has it too, to plan the run.
  if (!settings.start_micros) settings.start_micros = host_micros_of_day();
  std::string error;
  std::unique_ptr<FrameScreen> screen = make_screen(settings, error);
  if (!screen) {
    files.abandon();
    complain(program_name, error);
    return 2;
  }

  // A headless run with a moment to show holds its transcript back until it is known to reach
  // the moment, and ends there when nothing else needs the rest of it.
  auto* const watched = dynamic_cast<PacedScreen*>(screen.get());
  const bool headless = watched == nullptr;
  auto* const transcript = headless ? dynamic_cast<HeadlessScreen*>(screen.get()) : nullptr;
  if (transcript && settings.screenshot_at) transcript->hold_back();
  const bool whole_run_wanted = trace_file.is_open() || settings.stats || record_file.is_open() || settings.sound;
  const MomentCapture::Ending moment_ending =
      headless && !whole_run_wanted ? MomentCapture::Ending::RunEndsAtMoment : MomentCapture::Ending::RunGoesOn;

  ProgramRun run(*screen);
  Machine& machine = run.machine();
  machine.clock.start_at(*settings.start_micros);
  machine.clock.set_source(settings.clock);
  std::optional<Trace> trace;
  std::vector<sorttest::BarWatcher*> bar_watchers;
  std::vector<sorttest::CompareWatcher*> compare_watchers;
  if (trace_file.is_open()) {
    machine.attach(trace.emplace(trace_file.stream()));
    bar_watchers.push_back(&*trace);
    if (settings.trace_compares) compare_watchers.push_back(&*trace);
  }
  PauseCapture capture;
  std::optional<MomentCapture> moment_capture;
  if (settings.screenshot_at) machine.attach(moment_capture.emplace(machine, *settings.screenshot_at, moment_ending));
  else if (screenshot_file.is_open()) machine.attach(capture);
  PhaseStatistics statistics;
  if (settings.stats) machine.attach(statistics);
  std::unique_ptr<Recording> recording;
  const double written_speed = recorded_speed(settings.speed);
  // The comparisons are told to whoever marks them: a watched screen, for F4 at any moment, and
  // a recording asked to; a run that marks none is told of none, and costs what it did.
  std::optional<LatestCompare> recorded_compares;
  if (record_file.is_open() && marks_compares(settings.highlight))
    compare_watchers.push_back(&recorded_compares.emplace());
  if (watched != nullptr) compare_watchers.push_back(&watched->compare_watcher());
  const RecordedMarks marked{settings.highlight, highlight_rgb(settings.colour),
                             recorded_compares ? &*recorded_compares : nullptr};
  const SoundOf sound_of = settings.sound_of.value_or(SoundOf::Writes);
  if (record_file.is_open() && record_as == RecordFormat::Gif)
    machine.attach(
        *(recording = start_gif_recording(machine, record_file, written_speed, lit_rgb(settings.colour), marked)));
  if (record_file.is_open() && record_as != RecordFormat::Gif) {
    VideoSettings video{*record_as,
                        written_speed,
                        settings.frames_per_second.value_or(VIDEO_FRAMES_PER_SECOND),
                        lit_rgb(settings.colour),
                        marked,
                        sound_of,
                        0,
                        program_name};
    // A headless run shows how far its encoding has got, against the run's length.
    if (headless)
      video.expected_end =
          measure_run(program, *settings.start_micros, settings.clock, settings.input).last_pause_cycle;
    Problem problem;
    std::unique_ptr<VideoRecording> video_recording = start_video_recording(machine, record_file, video, problem);
    if (!video_recording) {
      files.abandon();
      complain(program_name, problem.about("--record").line());
      return 2;
    }
    machine.attach(*video_recording);
    bar_watchers.push_back(video_recording.get());
    if (sound_of != SoundOf::Writes) compare_watchers.push_back(video_recording.get());
    recording = std::move(video_recording);
  }
  // The sound goes to its file, or is heard live by the person watching; a run that cannot be
  // heard goes on silent.
  std::optional<WavFile> wav;
  std::unique_ptr<SampleSink> audio_device;
  if (settings.sound && !sound_file.is_open())
    audio_device = audio_for_watching(program_name, "the run", watched != nullptr, 1);
  std::optional<Sound> sound;
  if (sound_file.is_open()) sound.emplace(machine, written_speed, wav.emplace(sound_file.stream()), nullptr, sound_of);
  if (audio_device)
    sound.emplace(
        machine, written_speed, *audio_device,
        [watched] {
          return Sound::Hearing{watched->sound_on(), watched->speed()};
        },
        sound_of);
  if (sound) {
    machine.attach(*sound);
    bar_watchers.push_back(&*sound);
    if (sound->hears_compares()) compare_watchers.push_back(&*sound);
  }

  // A screen that is watched keeps the run's history, to show its moments again while paused.
  std::optional<History> history;
  if (!headless) {
    machine.attach(history.emplace(timed_phase_names(program)));
    bar_watchers.push_back(&*history);
    // What is heard live replays the past too; the sound of a file is the run's alone.
    watched->keep(*history, audio_device ? &*sound : nullptr);
  }
  screen->attach(machine);
  run.start([&](Machine& on) { return sorttest::run_on(on, program, bar_watchers, settings.input, compare_watchers); });
  std::optional<int> ended;
  try {
    ended = watched != nullptr ? watched->watch(run) : run.show_on(*screen);
  } catch (const MomentCapture::Reached&) {
    ended = 0;  // the run ended where its picture was taken, as asked
  }
  run.end();
  if (audio_device) {
    sound->finish();
    audio_device.reset();
  }
  screen->detach(machine);
  if (!ended) {
    files.abandon();
    return CLOSED_BY_USER;
  }
  if (moment_capture && !moment_capture->reached()) {
    files.abandon();
    return refuse_moment(program_name, *settings.screenshot_at, moment_capture->extent());
  }
  if (transcript) transcript->release();
  const int code = with_standard_output(program_name, *ended);

  if (screenshot_file.is_open())
    files.finish("--screenshot", screenshot_file,
                 write_png(screenshot_file.stream(), moment_capture ? moment_capture->picture : capture.picture,
                           lit_rgb(settings.colour)));
  if (recording) files.finish("--record", record_file, recording->finish());
  if (wav) {
    sound->finish();
    files.finish("--sound", sound_file, wav->finish());
  }
  if (settings.stats) {
    const std::vector<PhaseStats> phases = statistics.phases();
    if (stats_file.is_open()) {
      std::fputs(stats_json(program_name, phases, settings.input).c_str(), stats_file.stream());
    } else {
      std::fputs(stats_table(program_name, phases, settings.input).c_str(), stderr);
      if (!flushed(stderr)) files.fail("--stats: standard error: write error");
    }
  }
  return files.commit(code);
}

int run_session(const sorttest::ProgramDescription& program, int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  return run_session(program, args);
}

}  // namespace pc
