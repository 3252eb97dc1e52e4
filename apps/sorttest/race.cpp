#include "race.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/highlight.h"
#include "host/interrupts.h"
#include "host/options.h"
#include "host/output_file.h"
#include "host/png.h"
#include "host/race.h"
#include "host/race_record.h"
#include "host/race_watch.h"
#include "host/screens/race_terminal.h"
#include "host/screens/screens.h"
#include "host/screens/window.h"
#include "host/session.h"
#include "host/wav_file.h"
#include "program/catalogue.h"

namespace sorttest {
namespace {

constexpr const char* USAGE =
    "Usage: sorttest race [NAME]... [OPTION]...\n"
    "The programs named (all ten when none is) at once, each on an emulated PC of its own, on\n"
    "the same data and in lockstep on emulated time; each pause is answered at once, so the\n"
    "race compares the work and not the waiting. At the end, the standings on standard output:\n"
    "rank, program, algorithm, each phase's elapsed time as the program prints it, their total\n"
    "(by which the ranks go), redraws and comparisons.\n\n"
    "Options (as the programs take them):\n"
    "  --display=window|terminal|none\n"
    "                     the machines in a grid in a window or of Braille tiles on the\n"
    "                     terminal, each under its program, algorithm and emulated time, then\n"
    "                     its rank (a window where one can be shown, else the terminal when\n"
    "                     run in one; at the end a key leaves), or no picture\n"
    "  --speed=N|max      how many times faster than the original PCs the race is shown (1);\n"
    "                     F9 and F10 halve and double it, F12 max, F5 pauses, F6 one frame,\n"
    "                     F4 the highlight, F1 shows the keys until any key\n"
    "  --time=HH:MM:SS.hh start every emulated clock at this time of day, not the host's\n"
    "  --clock=emulated|ticks|host\n"
    "                     as the programs' --clock\n"
    "  --screenshot=FILE  the race at its end as PNG: each program's last screen, two to a\n"
    "                     row, under its name, algorithm, rank and time\n"
    "  --screenshot-at=Ts the screenshot at T seconds of emulated time (12.5s), each program\n"
    "                     as its own --screenshot-at shows it then, or its end if it is over;\n"
    "                     a redraw number is refused, as the programs redraw apart\n"
    "  --record=FILE.gif  the race as an animated GIF in the layout of the screenshot, a frame\n"
    "                     per 1/25 s at the speed shown (at max, the PCs' own), the end held\n"
    "  --colour=white|green|amber\n"
    "                     the colour of the lit pixels and labels: terminal, GIF, PNG\n"
    "  --highlight        when watched, and in --record's GIF, each machine's bars just\n"
    "                     redrawn in a second colour, fading back; F4 toggles it\n"
    "  --sound=FILE.wav   the race's sound as a stereo WAV: each program's as its own --sound,\n"
    "                     panned by its tile's column, the loudness kept level\n"
    "  --stats=FILE       the standings as JSON to FILE\n"
    "  --input=KIND       every program on these records (see sorttest help selsort for the\n"
    "                     kinds); the standings then start with a line \"On KIND:\"\n"
    "  -h, --help         show this help and exit\n"
    "  -V, --version      show the version and exit\n"
    "\nExit status: 0 when every program ran to its end; 1 when an output could not be written;\n"
    "2 for an unknown name, a bad option or an output path that cannot be written (nothing\n"
    "runs); 130 when interrupted (Ctrl+C) or when the window or terminal was closed before\n"
    "the end.\n";

void complain(const std::string& line) { std::fprintf(stderr, "sorttest race: %s\n", line.c_str()); }

const ProgramDescription* named(std::string_view name) {
  for (const ProgramDescription* program : ALL_PROGRAMS)
    if (program->name == name) return program;
  return nullptr;
}

// The view the settings ask for, chosen as for one program: a window where one can be shown,
// else the terminal when the race runs in one; null for none, or with the reason in `error`.
std::unique_ptr<pc::RaceView> race_view(const pc::Settings& settings, std::size_t tiles, std::string& error) {
  const pc::DisplayKind display = pc::chosen_display(settings.display);
  const bool on_terminal = ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO);
  if (display == pc::DisplayKind::Window) {
    pc::Problem problem;
    std::unique_ptr<pc::RaceView> window = pc::make_race_window(tiles, settings.colour, problem);
    error = problem.line();
    // Asked for nothing in particular, a window that cannot open gives way, as one program's does.
    if (window || settings.display != pc::DisplayKind::Automatic) return window;
    pc::say_window_gave_way("sorttest race", problem, on_terminal);
    error.clear();
    if (!on_terminal) return nullptr;
  } else if (display != pc::DisplayKind::Terminal) {
    return nullptr;
  }
  return pc::make_race_terminal(tiles, settings.colour, error);
}

}  // namespace

int race_command(std::span<const std::string_view> args) {
  pc::keep_standard_streams_open();
  // Before any output file is there, so that none is without the cleanup that removes it.
  pc::install_interrupt_handlers();
  std::vector<std::string_view> names;
  const pc::ParseResult parsed = pc::parse_options(args, {.taken = &names});
  if (!parsed.error.empty()) {
    complain(parsed.error);
    return 2;
  }
  const pc::Settings& settings = parsed.settings;
  if (settings.help || settings.version) {
    std::fputs(settings.help ? USAGE : pc::version_text("sorttest race").c_str(), stdout);
    return pc::with_standard_output("sorttest race", 0);
  }
  std::vector<const ProgramDescription*> programs;
  for (const std::string_view name : names) {
    const ProgramDescription* program = named(name);
    if (program == nullptr) {
      complain(pc::quoted(name) + " is not a program (see sorttest list)");
      return 2;
    }
    programs.push_back(program);
  }
  if (programs.empty()) programs.assign(std::begin(ALL_PROGRAMS), std::end(ALL_PROGRAMS));
  // What the race cannot do is refused before anything runs.
  if (!settings.trace_path.empty()) {
    complain("--trace: not an option of the race");
    return 2;
  }
  if (!settings.record_path.empty() && !pc::gif_recording_built()) {
    complain("--record: GIF recording is not built into this program (it needs giflib)");
    return 2;
  }
  if (settings.screenshot_at && settings.screenshot_at->kind != pc::Moment::Kind::Cycle) {
    complain("--screenshot-at: the race's moments are seconds of emulated time (12.5s); its programs redraw apart");
    return 2;
  }
  const std::uint64_t start_micros = settings.start_micros ? *settings.start_micros : pc::host_micros_of_day();
  // A moment past the end of the longest run is known from the runs headless, as for one program.
  if (settings.screenshot_at) {
    pc::RunExtent longest;
    for (const ProgramDescription* program : programs) {
      const pc::RunExtent extent = pc::measure_run(*program, start_micros, settings.clock, settings.input);
      longest.last_pause_cycle = std::max(longest.last_pause_cycle, extent.last_pause_cycle);
    }
    if (!longest.holds(*settings.screenshot_at)) {
      complain("--screenshot-at: the moment is past the end of the race (" + longest.end_for(*settings.screenshot_at) +
               ")");
      return 2;
    }
  }
  if (settings.stats && settings.stats_path.empty()) {
    complain("--stats: the race writes its standings as JSON to a file (--stats=FILE)");
    return 2;
  }

  pc::OutputFile screenshot_file, stats_file, record_file, sound_file;
  const pc::Output outputs[] = {{"--screenshot", settings.screenshot_path, screenshot_file},
                                {"--stats", settings.stats_path, stats_file},
                                {"--record", settings.record_path, record_file},
                                {"--sound", settings.sound_path, sound_file}};
  if (pc::Problem problem = pc::open_outputs(outputs)) {
    complain(problem.line());
    return 2;
  }
  // Once the outputs are known to be writable, so that no window opens for a race that cannot run.
  std::string error;
  const std::unique_ptr<pc::RaceView> view = race_view(settings, programs.size(), error);
  if (!error.empty()) {
    complain(error);
    return 2;
  }

  std::optional<pc::WavFile> wav;
  std::optional<pc::RaceSound> sound;
  if (sound_file.is_open()) sound.emplace(programs.size(), settings.speed, wav.emplace(sound_file.stream(), 2));
  pc::Race race(programs, start_micros, settings.clock, settings.input, [&](std::size_t lane, pc::Machine& machine) {
    return sound ? sound->instrument(lane, machine) : std::vector<BarWatcher*>{};
  });
  if (sound) race.observe(*sound);
  const std::uint32_t lit = pc::lit_rgb(settings.colour);
  std::unique_ptr<pc::RaceRecording> recording;
  if (record_file.is_open()) {
    // A recording plays at a pace; "as fast as the host can" is none, so at max it plays at the PCs' own.
    recording =
        pc::RaceRecording::start(race, record_file.stream(), std::isinf(settings.speed) ? 1.0 : settings.speed, lit,
                                 settings.highlight ? std::optional(pc::highlight_rgb(settings.colour)) : std::nullopt);
    race.observe(*recording);
  }
  std::optional<pc::RaceMoment> moment;
  if (settings.screenshot_at) race.observe(moment.emplace(settings.screenshot_at->value));
  if (!view) race.run_to_end();
  else if (!pc::watch_race(race, *view, settings.speed, settings.highlight)) {
    // Closed before the end, as one program's window or terminal: no standings, and no outputs.
    for (const pc::Output& output : outputs) output.file.abandon();
    return 130;
  }
  const std::vector<pc::Standing> standings = race.standings();
  // Another input than the original is named over the standings, as the comparison names it.
  if (settings.input != Input{}) std::fputs(("On " + input_name(settings.input) + ":\n").c_str(), stdout);
  std::fputs(pc::standings_table(standings).c_str(), stdout);
  int code = pc::with_standard_output("sorttest race", 0);

  // Each output is finished into its temporary file; a problem abandons that file alone.
  auto finish = [&](std::string_view option, pc::OutputFile& file, const pc::Problem& problem) {
    if (!problem) return;
    complain(problem.about(option).line());
    file.abandon();
    code = 1;
  };
  if (screenshot_file.is_open()) {
    const pc::Canvas picture = moment && moment->picture ? *moment->picture : race.picture(true);
    finish("--screenshot", screenshot_file,
           pc::write_grey_png(screenshot_file.stream(), picture.width(), picture.height(), picture.pixels(), lit,
                              pc::PixelShape::PC));
  }
  if (recording) finish("--record", record_file, recording->finish(race));
  if (sound) {
    sound->finish(race);
    finish("--sound", sound_file, wav->finish());
  }
  if (stats_file.is_open()) std::fputs(pc::standings_json(standings, settings.input).c_str(), stats_file.stream());
  for (const pc::Output& output : outputs) {
    if (!output.file.is_open()) continue;
    if (pc::Problem problem = output.file.commit()) {
      complain(problem.about(output.option).line());
      code = 1;
    }
  }
  return code;
}

}  // namespace sorttest
