// The page's way into the emulation: plain C functions that the page's script calls.
#include <emscripten/emscripten.h>
#include <algorithm>

#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/run/headless.h"
#include "host/show/pc_keys.h"
#include "page_race.h"
#include "page_run.h"
#include "program/catalogue.h"
#include "program/input.h"
#include "program/stats.h"

namespace {

std::unique_ptr<web::PageShow> current;                     // the run or the race on the page
std::vector<const sorttest::ProgramDescription*> entrants;  // of the race to start
sorttest::Input input;                                      // the records the next run or race sorts
pc::Highlighting highlight = pc::Highlighting::Off;         // the next's highlight at its start
std::string text;                                           // the latest string answered, alive until the next
std::span<const std::int16_t> taken;                        // the latest samples taken

const char* answer(std::string_view value) {
  text.assign(value);
  return text.c_str();
}

double speed_of(double speed) { return std::isfinite(speed) ? speed : pc::FULL_SPEED; }

// The PC's scan code of function key `number`, 1 to 12.
std::uint8_t function_key(int number) {
  return static_cast<std::uint8_t>(number <= 10 ? pc::F1 + number - 1 : pc::F11 + number - 11);
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int sorttest_program_count() { return static_cast<int>(std::size(sorttest::ALL_PROGRAMS)); }
EMSCRIPTEN_KEEPALIVE const char* sorttest_program_name(int index) {
  return answer(sorttest::ALL_PROGRAMS[index]->name);
}
EMSCRIPTEN_KEEPALIVE const char* sorttest_program_algorithm(int index) {
  return answer(sorttest::ALL_PROGRAMS[index]->algorithm);
}

// A function that runs the program in its fiber answers nothing: where the fiber hands its
// turn over, the call returns to the page early and its result would be lost. The page asks
// after.

// Program `index`'s printed elapsed time on the original PC in seconds (a heap program's build
// and sort added up), from a headless run of its own, its pauses answered at once: a few
// milliseconds, with no fiber.
EMSCRIPTEN_KEEPALIVE double sorttest_original_seconds(int index) {
  pc::EnterScreen screen;
  pc::Machine machine(screen);
  pc::PhaseStatistics timed;
  machine.attach(timed);
  sorttest::run_on(machine, *sorttest::ALL_PROGRAMS[index]);
  double seconds = 0;
  for (const pc::PhaseStats& phase : timed.phases()) seconds += phase.emulated_seconds();
  return seconds;
}

// Runs each program as the page runs one at max, start to end, for the browser to have
// compiled their hot code well by the time the first run on the page comes: all ten twice over,
// as the first round runs mostly in the browser's first, quick compilation and only makes it
// compile the hot code well (on other threads, meanwhile), and the second then runs in that.
EMSCRIPTEN_KEEPALIVE void sorttest_warm_up() {
  for (int round = 0; round < 2; ++round)
    for (const sorttest::ProgramDescription* program : sorttest::ALL_PROGRAMS) {
      web::PageRun run(*program, 0, pc::FULL_SPEED, true);
      run.measure_progress();
      while (run.state() != web::PageShow::State::Finished) run.animation_frame();
    }
}

// Whether a run at `speed` with automatic keys or not runs at once, with no context of its own:
// the page then starts it in the module built without the means to switch contexts.
EMSCRIPTEN_KEEPALIVE int sorttest_runs_at_once(double speed, int automatic_keys) {
  return web::PageRun::runs_at_once(speed_of(speed), automatic_keys != 0) ? 1 : 0;
}

// Starts program `index` with its clock at `start_micros` past midnight; a speed that is not
// finite is max. Any run or race before it ends where it stands.
EMSCRIPTEN_KEEPALIVE void sorttest_start(int index, double start_micros, double speed, int automatic_keys) {
  taken = {};
  current.reset();
  current = std::make_unique<web::PageRun>(*sorttest::ALL_PROGRAMS[index], static_cast<std::uint64_t>(start_micros),
                                           speed_of(speed), automatic_keys != 0, input, highlight);
}
// The records of the runs and races started from now on, by --input's names ("sorted",
// "seed:42"), and what their highlight marks at the start, as --highlight (0 nothing, 1 the
// writes, 2 the comparisons, 3 both); answers 0 for a name that chooses no input, which leaves
// the input as it was.
EMSCRIPTEN_KEEPALIVE int sorttest_choose_input(const char* name) {
  const std::optional<sorttest::Input> chosen = sorttest::input_from_name(name);
  if (chosen) input = *chosen;
  return chosen ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE void sorttest_choose_highlight(int marks) {
  highlight = static_cast<pc::Highlighting>(std::clamp(marks, 0, static_cast<int>(pc::Highlighting::Both)));
}
// The inputs to choose from, as --input names them, a line each; the seed's is "seed:N".
EMSCRIPTEN_KEEPALIVE const char* sorttest_inputs() {
  std::string lines;
  for (const sorttest::InputKindName& kind : sorttest::input_kinds()) lines.append(kind.name).append("\n");
  return answer(lines);
}
// Measures the phases of the run just started, for its progress.
EMSCRIPTEN_KEEPALIVE void sorttest_measure_progress() {
  if (auto* run = dynamic_cast<web::PageRun*>(current.get())) run->measure_progress();
}

// The most programs a race takes, and the line that refuses more, as `sorttest race` has them.
EMSCRIPTEN_KEEPALIVE int sorttest_race_most_entrants() { return static_cast<int>(pc::MOST_ENTRANTS); }
EMSCRIPTEN_KEEPALIVE const char* sorttest_race_too_many(int named) {
  return answer(pc::too_many_entrants(static_cast<std::size_t>(named)));
}
// A race: its programs one by one, in the order of its grid, then its start as a run's.
EMSCRIPTEN_KEEPALIVE void sorttest_race_enter(int index) { entrants.push_back(sorttest::ALL_PROGRAMS[index]); }
EMSCRIPTEN_KEEPALIVE void sorttest_race_start(double start_micros, double speed) {
  taken = {};
  current.reset();
  current = std::make_unique<web::PageRace>(entrants, static_cast<std::uint64_t>(start_micros), speed_of(speed), input,
                                            highlight);
  entrants.clear();
}

// One frame of the browser's.
EMSCRIPTEN_KEEPALIVE void sorttest_frame() { current->animation_frame(); }
// The state of the run: running, paused, waiting for a key, finished.
EMSCRIPTEN_KEEPALIVE int sorttest_state() { return static_cast<int>(current->state()); }

EMSCRIPTEN_KEEPALIVE void sorttest_key(int code) {
  current->hear({pc::Input::Kind::Character, static_cast<std::uint8_t>(code)});
}
// A key without a character by the PC's scan code, held with Control or not: a function key
// that is a hot key acts as on the native screens.
EMSCRIPTEN_KEEPALIVE void sorttest_extended_key(int scan, int control) {
  const auto code = static_cast<std::uint8_t>(scan);
  current->hear(pc::key_of(control != 0 ? pc::with_control(code) : code));
}

// The timeline: the emulated cycles of the moment shown and of the latest; while paused, the
// moment at column `column` of a timeline `width` columns wide (near a phase's start or end,
// that moment exactly, as in the window).
EMSCRIPTEN_KEEPALIVE double sorttest_shown_cycles() { return static_cast<double>(current->shown_cycles()); }
EMSCRIPTEN_KEEPALIVE double sorttest_live_cycles() { return static_cast<double>(current->live_cycles()); }
EMSCRIPTEN_KEEPALIVE void sorttest_seek_column(int column, int width) {
  current->hear({pc::Input::Kind::SeekTo, 0, current->timeline().cycle_at(column, width)});
}
// The timeline's stretches, a line each: "phase FROM TO" for each phase, "wait FROM TO" for each
// wait for a key, in emulated cycles.
EMSCRIPTEN_KEEPALIVE const char* sorttest_timeline() {
  std::string lines;
  const pc::Timeline line = current->timeline();
  for (const auto& [kind, stretches] : {std::pair{"phase", &line.phases}, std::pair{"wait", &line.waits}})
    for (const pc::Timeline::Stretch& stretch : *stretches)
      lines += std::string(kind) + " " + std::to_string(stretch.from) + " " + std::to_string(stretch.to) + "\n";
  return answer(lines);
}

// Function key `number`, 1 to 12, as the native screens hear it: a hot key acts on the show,
// any other goes to the program.
EMSCRIPTEN_KEEPALIVE void sorttest_hot_key(int number) { current->hear(pc::key_of(function_key(number))); }

// The hot keys of the show on the page, as the native screens have them, a line each: the
// function key's number, the keys as the help names them, the page's button for it (or
// nothing), and what it does, apart by tabs.
EMSCRIPTEN_KEEPALIVE const char* sorttest_hot_keys(int race) {
  std::string lines;
  for (int number = 1; number <= 12; ++number)
    for (const pc::HotKey& key : pc::HOT_KEYS) {
      const std::string_view does = race != 0 ? key.race : key.run;
      if (key.scan != function_key(number) || does.empty()) continue;
      lines.append(std::to_string(number)).append("\t").append(key.keys).append("\t").append(key.button);
      lines.append("\t").append(does).append("\n");
    }
  return answer(lines);
}
// The help shown over the picture, a line each, as the native screens show it; empty when
// it is not shown (F1 shows it, and holds the run until any key closes it).
EMSCRIPTEN_KEEPALIVE const char* sorttest_help() {
  std::string lines;
  for (const std::string& line : current->help()) lines.append(line).append("\n");
  return answer(lines);
}
// The speed asked for (infinite at max), and one chosen on the page's own control.
EMSCRIPTEN_KEEPALIVE double sorttest_speed() { return current->speed(); }
EMSCRIPTEN_KEEPALIVE void sorttest_choose_speed(double speed) { current->choose_speed(speed_of(speed)); }
// What the highlight marks (F4): 0 nothing, 1 the writes, 2 the comparisons, 3 both.
EMSCRIPTEN_KEEPALIVE int sorttest_highlight() { return static_cast<int>(current->highlight()); }

// The sound on (1) or off (0); off, none is made. A race has none.
EMSCRIPTEN_KEEPALIVE void sorttest_sound(int on) {
  if (web::PageSound* sound = current->sound()) sound->turn(on != 0);
}
// Makes the sound up to the run's clock; answers where its samples not yet played begin (16-bit,
// mono, at 44100 Hz), sorttest_sound_count how many there are. They stay there until the next call.
EMSCRIPTEN_KEEPALIVE const std::int16_t* sorttest_sound_take() {
  web::PageSound* sound = current->sound();
  taken = sound != nullptr ? sound->take() : std::span<const std::int16_t>{};
  return taken.data();
}
EMSCRIPTEN_KEEPALIVE int sorttest_sound_count() { return static_cast<int>(taken.size()); }

// The picture as RGBA, sorttest_width() x sorttest_height(), lit pixels in the phosphor's colour
// (0 white, 1 green, 2 amber, as --colour).
EMSCRIPTEN_KEEPALIVE const std::uint8_t* sorttest_picture(int phosphor) {
  return current->picture(static_cast<pc::Phosphor>(phosphor)).data();
}
EMSCRIPTEN_KEEPALIVE int sorttest_width() { return current->width(); }
EMSCRIPTEN_KEEPALIVE int sorttest_height() { return current->height(); }
EMSCRIPTEN_KEEPALIVE const char* sorttest_status() { return answer(current->status_text()); }
EMSCRIPTEN_KEEPALIVE const char* sorttest_transcript() { return answer(current->transcript()); }

// A race's standings so far: a line a row, the heading first, the cells apart by tabs.
EMSCRIPTEN_KEEPALIVE const char* sorttest_standings() {
  std::string rows;
  if (const auto* race = dynamic_cast<const web::PageRace*>(current.get()))
    for (const std::vector<std::string>& row : race->standings()) {
      for (std::size_t cell = 0; cell < row.size(); ++cell) rows += (cell == 0 ? "" : "\t") + row[cell];
      rows += "\n";
    }
  return answer(rows);
}
}
