#include "host/race_session.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "host/outputs/output_file.h"
#include "host/outputs/png.h"
#include "host/outputs/race_record.h"
#include "host/outputs/session_outputs.h"
#include "host/outputs/video_recorder.h"
#include "host/outputs/wav_file.h"
#include "host/run/highlight.h"
#include "host/run/interrupts.h"
#include "host/run/race.h"
#include "host/screens/race_terminal.h"
#include "host/screens/screens.h"
#include "host/screens/window.h"
#include "host/session.h"
#include "host/show/race_watch.h"
#include "program/catalogue.h"

namespace pc {
namespace {

constexpr std::string_view NAME = "sorttest race";
constexpr int CLOSED_BY_USER = 130;  // as if interrupted: the race did not reach its end

// The race's own words for each program option it takes, in the order its help lists them.
struct RaceWords {
  std::string_view option, value_name, help;
};
constexpr RaceWords RACE_WORDS[] = {
    {"display", "window|terminal|none",
     "the machines in a grid in a window or of Braille tiles on the terminal, each under its "
     "program, algorithm and emulated time, then its rank (a window where one can be shown, else "
     "the terminal when run in one; at the end a key leaves), or no picture"},
    {"speed", "N|max",
     "how many times faster than the original PCs the race is shown, recorded and heard (1); F9 "
     "and F10 halve and double it, F12 max, F5 pauses, F6 one frame, F4 the highlight, F1 shows "
     "the keys until any key"},
    {"time", "HH:MM:SS.hh", "start every emulated clock at this time of day, not the host's"},
    {"clock", "emulated|ticks|host", "every machine's time of day, as the programs' --clock"},
    {"screenshot", "FILE",
     "the race at its end as PNG: each program's last screen, two to a row, under its name, "
     "algorithm, rank and time"},
    {"screenshot-at", "Ts",
     "the screenshot at T seconds of emulated time (12.5s), each program as its own "
     "--screenshot-at shows it then, or its end if it is over; a redraw number is refused, as the "
     "programs redraw apart"},
    {"record", "FILE",
     "the race in the layout of the screenshot at the speed shown (at max, the PCs' own), the end "
     "held: an animated GIF (FILE.gif), a frame per 1/25 s, or a video with the race's stereo "
     "sound (FILE.webm, FILE.mp4)"},
    {"fps", "N", "--record's video in N frames a second (1 to 60, default 30)"},
    {"sound", "FILE.wav",
     "the race's sound as a stereo WAV, or without a file heard while the race is watched (F8 turns "
     "it off and on): each program's as its own --sound makes it, panned by its tile's column, the "
     "loudness kept level"},
    {"colour", "white|green|amber", "the colour of the lit pixels and labels: window, terminal, GIF, PNG"},
    {"highlight", "writes|compares|both",
     "when watched, and in --record's GIF, each machine's bars just redrawn in a second colour "
     "and the two just compared in a third, fading back (default both); F4 goes through off, "
     "writes, compares and both"},
    {"stats", "FILE", "the standings as JSON to FILE"},
    {"input", "KIND",
     "every program on these records (see sorttest help selsort for the kinds); the standings "
     "then start with a line \"On KIND:\""},
    {"help", "", "show this help and exit"},
    {"version", "", "show the version and exit"},
};

const std::vector<Option<Settings>>& race_options() {
  static const std::vector<Option<Settings>> table = [] {
    std::vector<Option<Settings>> rows;
    for (const RaceWords& words : RACE_WORDS) {
      Option<Settings> row = option_named(words.option);
      // The stats that a program tells on standard error without a file, the race does not:
      // its standings are on standard output.
      if (words.option == "stats") row.value = ValueKind::Required;
      row.value_name = words.value_name;
      row.help = words.help;
      rows.push_back(row);
    }
    return rows;
  }();
  return table;
}

const sorttest::ProgramDescription* named(std::string_view name) {
  for (const sorttest::ProgramDescription* program : sorttest::ALL_PROGRAMS)
    if (program->name == name) return program;
  return nullptr;
}

// What the race cannot do as the settings ask, refused before anything runs: one line, or none.
Problem refused(const Settings& settings, std::span<const sorttest::ProgramDescription* const> programs) {
  if (settings.screenshot_at && settings.screenshot_path.empty())
    return "--screenshot-at: needs --screenshot=FILE for the picture";
  if (settings.screenshot_at && settings.screenshot_at->kind != Moment::Kind::Cycle)
    return "--screenshot-at: the race's moments are seconds of emulated time (12.5s); its programs redraw apart";
  const std::optional<RecordFormat> recorded_as =
      settings.record_path.empty() ? std::nullopt : record_format(settings.record_path);
  if (settings.frames_per_second && recorded_as.value_or(RecordFormat::Gif) == RecordFormat::Gif)
    return "--fps: needs --record=FILE.webm or FILE.mp4 for a video";
  if (recorded_as == RecordFormat::Gif && !gif_recording_built())
    return "--record: GIF recording is not built into this program (it needs giflib)";
  if (recorded_as && *recorded_as != RecordFormat::Gif && !video_recording_built())
    return "--record: video recording is not built into this program (it needs FFmpeg's libraries)";
  // Headless, what only a picture or a pace shows needs an output that shows it.
  if (chosen_display(settings.display) == DisplayKind::None) {
    if (settings.sound && settings.sound_path.empty()) return unheard(nobody_watches_to_hear("the race"));
    const bool recorded = !settings.record_path.empty();
    if (settings.highlight != Highlighting::Off && !recorded)
      return "--highlight: shows in a watched race or its --record GIF, and this race has neither";
    if (settings.colour != Phosphor::White && !recorded && settings.screenshot_path.empty())
      return "--colour: colours a watched race, its --record GIF or its --screenshot, and this race has none";
    if (settings.speed != 1.0 && !recorded && !settings.sound)
      return "--speed: paces a watched race, its --record GIF or its --sound, and this race has none";
  }
  if (settings.screenshot_at) {
    // A moment past the end of the longest run is known from the runs headless, as for one program.
    RunExtent longest;
    for (const sorttest::ProgramDescription* program : programs) {
      const RunExtent extent = measure_run(*program, *settings.start_micros, settings.clock, settings.input);
      longest.last_pause_cycle = std::max(longest.last_pause_cycle, extent.last_pause_cycle);
    }
    if (!longest.holds(*settings.screenshot_at))
      return "--screenshot-at: the moment is past the end of the race (" + longest.end_for(*settings.screenshot_at) +
             ")";
  }
  return {};
}

// The view the settings ask for, chosen as for one program; null for none, or with the reason
// in `error`.
std::unique_ptr<RaceView> race_view(const Settings& settings, std::size_t tiles, std::string& error) {
  return open_view(
      settings, NAME, [&](Problem& problem) { return make_race_window(tiles, settings.colour, problem); },
      [&](std::string& why) { return make_race_terminal(tiles, settings.colour, why); }, error);
}

}  // namespace

std::span<const Option<Settings>> race_option_table() { return race_options(); }

std::string race_usage_text() {
  return "Usage: sorttest race [NAME]... [OPTION]...\n"
         "The programs named (all ten when none is; at most 30, a name as often as wanted) at once,\n"
         "each on an emulated PC of its own, on the same data and in lockstep on emulated time; each\n"
         "pause is answered at once, so the race compares the work and not the waiting. At the end,\n"
         "the standings on standard output: rank, program, algorithm, each phase's elapsed time as\n"
         "the program prints it, their total (by which the ranks go), redraws and comparisons.\n\n"
         "Options:\n" +
         options_text(race_option_table()) +
         "\nHeadless (--display=none, or nowhere to show it), --highlight, --colour and --speed need\n"
         "an output they show in, and --sound a file; the programs' --trace and --trace-compares\n"
         "are not the race's.\n"
         "\nExit status: 0 when every program ran to its end; 1 when an output could not be written;\n"
         "2 for an unknown name, a bad option or an output path that cannot be written (nothing\n"
         "runs); 130 when interrupted (Ctrl+C) or when the window or terminal was closed before\n"
         "the end.\n";
}

int run_race_session(std::span<const std::string_view> args) {
  keep_standard_streams_open();
  // Before any output file is there, so that none is without the cleanup that removes it.
  install_interrupt_handlers();
  std::vector<std::string_view> names;
  Settings settings;
  if (Problem problem = parse_command_line(race_option_table(), args, settings, Operands{.taken = &names})) {
    complain(NAME, problem.line());
    return 2;
  }
  if (settings.help || settings.version) {
    std::fputs(settings.help ? race_usage_text().c_str() : version_text(NAME).c_str(), stdout);
    return with_standard_output(NAME, 0);
  }
  std::vector<const sorttest::ProgramDescription*> programs;
  for (const std::string_view name : names) {
    const sorttest::ProgramDescription* program = named(name);
    if (program == nullptr) {
      complain(NAME, quoted(name) + " is not a program (see sorttest list)");
      return 2;
    }
    programs.push_back(program);
  }
  if (programs.size() > MOST_ENTRANTS) {
    complain(NAME, too_many_entrants(programs.size()));
    return 2;
  }
  if (programs.empty()) programs.assign(std::begin(sorttest::ALL_PROGRAMS), std::end(sorttest::ALL_PROGRAMS));
  if (!settings.start_micros) settings.start_micros = host_micros_of_day();
  if (Problem problem = refused(settings, programs)) {
    complain(NAME, problem.line());
    return 2;
  }

  OutputFile screenshot_file, stats_file, record_file, sound_file;
  const Output outputs[] = {{"--screenshot", settings.screenshot_path, screenshot_file, "PNG"},
                            {"--stats", settings.stats_path, stats_file},
                            {"--record", settings.record_path, record_file,
                             record_format(settings.record_path) == RecordFormat::Gif ? "GIF" : "video"},
                            {"--sound", settings.sound_path, sound_file, "WAV"}};
  SessionOutputs files(NAME, outputs, "the standings");
  if (Problem problem = files.open()) {
    complain(NAME, problem.line());
    return 2;
  }
  // Once the outputs are known to be writable, so that no window opens for a race that cannot run.
  std::string error;
  const std::unique_ptr<RaceView> view = race_view(settings, programs.size(), error);
  if (!error.empty()) {
    files.abandon();
    complain(NAME, error);
    return 2;
  }

  // The instruments the settings ask for; the sound is each lane's, so it is made before the race.
  const double written_speed = recorded_speed(settings.speed);
  const std::uint32_t lit = lit_rgb(settings.colour);
  std::optional<WavFile> wav;
  std::optional<RaceSound> sound;
  if (sound_file.is_open()) sound.emplace(programs.size(), written_speed, wav.emplace(sound_file.stream(), 2));
  // A video has the race's sound too, made as the WAV's is.
  const bool video = record_file.is_open() && record_format(settings.record_path) != RecordFormat::Gif;
  VideoSoundtrack soundtrack;
  std::optional<RaceSound> video_sound;
  if (video) video_sound.emplace(programs.size(), written_speed, soundtrack);
  // Without a file, the sound is heard by the person watching; a race that cannot be heard goes
  // on silent.
  std::unique_ptr<SampleSink> audio_device;
  if (settings.sound && !sound_file.is_open()) audio_device = audio_for_watching(NAME, "the race", view != nullptr, 2);
  std::optional<RaceSound> heard_sound;
  if (audio_device) heard_sound.emplace(programs.size(), written_speed, *audio_device);
  // The comparisons are kept for a watched race, which F4 can have marked at any moment, and for
  // a recording that marks them.
  Race race(
      programs, *settings.start_micros, settings.clock, settings.input,
      [&](std::size_t lane, Machine& machine) {
        std::vector<sorttest::BarWatcher*> watchers;
        for (std::optional<RaceSound>* made : {&sound, &video_sound, &heard_sound})
          if (*made)
            for (sorttest::BarWatcher* watcher : (*made)->instrument(lane, machine)) watchers.push_back(watcher);
        return watchers;
      },
      view != nullptr || (record_file.is_open() && marks_compares(settings.highlight)));
  if (sound) race.observe(*sound);
  if (video_sound) race.observe(*video_sound);
  const RecordedMarks marks{settings.highlight, highlight_rgb(settings.colour)};
  std::unique_ptr<RaceVideo> recorded_video;
  if (video) {
    const VideoSettings shown{*record_format(settings.record_path),
                              written_speed,
                              settings.frames_per_second.value_or(VIDEO_FRAMES_PER_SECOND),
                              lit,
                              marks,
                              SoundOf::Writes,
                              0,
                              NAME};
    Problem problem;
    recorded_video = RaceVideo::start(race, record_file, shown, soundtrack, problem);
    if (!recorded_video) {
      files.abandon();
      complain(NAME, problem.about("--record").line());
      return 2;
    }
    race.observe(*recorded_video);
  }
  std::unique_ptr<RaceRecording> recording;
  if (record_file.is_open() && !video) {
    recording = RaceRecording::start(race, record_file.stream(), written_speed, lit, marks);
    race.observe(*recording);
  }
  std::optional<RaceMoment> moment;
  if (settings.screenshot_at) race.observe(moment.emplace(settings.screenshot_at->value));

  std::function<void(const Sound::Hearing&)> heard;
  if (heard_sound) heard = [&](const Sound::Hearing& hearing) { heard_sound->hear(race, hearing); };
  if (!view) {
    race.run_to_end();
  } else if (!watch_race(race, *view, settings.speed, settings.highlight, heard)) {
    // Closed before the end, as one program's window or terminal: no standings, and no outputs.
    files.abandon();
    return CLOSED_BY_USER;
  }
  if (heard_sound) {
    heard_sound->finish(race);
    audio_device.reset();
  }
  const std::vector<Standing> standings = race.standings();
  // Another input than the original is named over the standings, as the comparison names it.
  if (settings.input != sorttest::Input{})
    std::fputs(("On " + sorttest::input_name(settings.input) + ":\n").c_str(), stdout);
  std::fputs(standings_table(standings).c_str(), stdout);
  const int code = with_standard_output(NAME, 0);

  if (screenshot_file.is_open()) {
    const Canvas picture = moment && moment->picture ? *moment->picture : race.picture(true);
    files.finish("--screenshot", screenshot_file,
                 write_grey_png(screenshot_file.stream(), picture.width(), picture.height(), picture.pixels(), lit,
                                PixelShape::PC));
  }
  if (recording) files.finish("--record", record_file, recording->finish(race));
  if (recorded_video) {
    video_sound->finish(race);
    files.finish("--record", record_file, recorded_video->finish(race));
  }
  if (sound) {
    sound->finish(race);
    files.finish("--sound", sound_file, wav->finish());
  }
  if (stats_file.is_open()) std::fputs(standings_json(standings, settings.input).c_str(), stats_file.stream());
  return files.commit(code);
}

}  // namespace pc
