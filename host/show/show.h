#pragma once
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/run/highlight.h"
#include "host/run/look.h"
#include "host/run/timeline.h"
#include "machine/scan_codes.h"
#include "machine/video_memory.h"

// What every watched show has in common, one program's run or a race, on a terminal, in a
// window or on the page: what the person watching can do (the hot keys), the pace the show
// keeps, and what its status tells.
namespace pc {

// Wall time on the host's steady clock, or on a test's fake one.
using WallTime = std::chrono::nanoseconds;
// The host's steady clock now.
inline WallTime host_now() {
  return std::chrono::duration_cast<WallTime>(std::chrono::steady_clock::now().time_since_epoch());
}

// One thing the person watching did.
struct Input {
  enum class Kind : std::uint8_t {
    Character,   // a key with a character: for the program's keyboard
    Extended,    // a key without one that is no hot key (an arrow, F2): its scan code, for the keyboard
    Slower,      // F9
    Faster,      // F10
    FullSpeed,   // F12: as fast as the host can, on and off
    Pause,       // F5: stop the run, and start it again
    Step,        // F6: while stopped, run to the end of the next redraw and show it
    Sound,       // F8: the sound off, and on again
    FullScreen,  // F11
    Help,        // F1 or ?: the help shown over the picture, until the next key
    Highlight,   // F4: the bars just redrawn, just compared, both, or neither marked
    Close,       // the window was closed
    SeekTo,      // a click or a drag on the timeline: stop the run and show the moment at `at`
  };
  Kind kind;
  std::uint8_t code = 0;  // the character, or the scan code for Kind::Extended
  std::uint64_t at = 0;   // for Kind::SeekTo, the emulated cycle since the program started
};

// What the status line or title tells about the show.
struct Status {
  std::string_view program;
  std::string speed;  // "1x", "0.5x", "max"
  bool paused = false;
  std::vector<std::string> live;         // the emulated time of day, then each counter of the work so far
  std::string_view phase{};              // "sorting"
  std::string prompt{};                  // at a pause: "press a key", or the key typed ahead that answers it
  bool help = false;                     // the help is shown over the picture
  const VideoMemory* picture = nullptr;  // with the help, the picture to show instead of the machine's
  std::string position{};                // while paused or replaying: the moment shown and the phases' marks
  Timeline timeline{};                   // with a history kept: the run so far, for the window's timeline
  std::string progress{};                // how far the phase has got, "37%"; empty when not known
  std::string left{};                    // the phase's time left at the speed, "1:05 left"; empty at max
  double done = -1;                      // the same as a fraction, from 0 to 1; -1 when not known
  const Highlight* highlight = nullptr;  // with --highlight or F4, the columns just changed and compared
  const std::vector<Highlight>* highlights = nullptr;  // a race's, one per machine, likewise
  Highlighting marked = Highlighting::Writes;          // what the highlight given marks
  friend bool operator==(const Status&, const Status&) = default;
};

// Where the help stands on a grid of cells: in the middle, a cell of margin round its text.
struct HelpBox {
  int left = 0, top = 0, columns = 0, rows = 0;
  // The character of a cell of the box: the text's, or a space in the margin.
  char cell(const std::vector<std::string>& lines, int row, int column) const {
    const auto line = static_cast<std::size_t>(row - 1);
    const auto at = static_cast<std::size_t>(column - 2);
    return row >= 1 && line < lines.size() && column >= 2 && at < lines[line].size() ? lines[line][at] : ' ';
  }
};
inline HelpBox help_box(const std::vector<std::string>& lines, int columns, int rows) {
  std::size_t widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, line.size());
  HelpBox box;
  box.columns = std::min(columns, static_cast<int>(widest) + 4);
  box.rows = std::min(rows, static_cast<int>(lines.size()) + 2);
  box.left = (columns - box.columns) / 2;
  box.top = (rows - box.rows) / 2;
  return box;
}

// The status as one line of fields `between` apart, at most `width` long: when all do not fit,
// whole fields drop, the least wanted first (the counters, then the time of day, the time left,
// the progress, then the phase), never the program, its speed, "paused" or the prompt, and no
// field is ever cut. Inline, as the window's module shows it too.
inline std::string status_text(const Status& status, std::size_t width, std::string_view between) {
  struct Field {
    std::string_view text;
    int rank;                    // the lowest drops first
    std::string_view shorter{};  // what stays of it before it drops, when anything does
  };
  std::vector<Field> fields;
  const std::string speed = "speed " + status.speed;
  fields.push_back({status.program, 100});
  fields.push_back({speed, 90});
  if (status.paused) fields.push_back({"paused", 90});
  // The time of day, the phase and the prompt, then the counters, each less wanted than the one
  // before.
  if (!status.live.empty()) fields.push_back({status.live.front(), 70});
  if (!status.phase.empty()) fields.push_back({status.phase, 80});
  if (!status.prompt.empty()) fields.push_back({status.prompt, 95});
  if (!status.progress.empty()) fields.push_back({status.progress, 78});
  if (!status.left.empty()) fields.push_back({status.left, 75});
  // The moment shown stays when its phases have no room beside it.
  if (!status.position.empty())
    fields.push_back({status.position, 85, std::string_view(status.position).substr(0, status.position.find("  "))});
  for (std::size_t i = 1; i < status.live.size(); ++i) fields.push_back({status.live[i], 70 - static_cast<int>(i)});
  const auto length = [&] {
    std::size_t total = 0;
    for (const Field& field : fields) total += field.text.size();
    return total + (fields.empty() ? 0 : (fields.size() - 1) * between.size());
  };
  while (!fields.empty() && length() > width) {
    // The last of the lowest rank; not std::ranges, which the browser build's library lacks.
    const auto least =
        std::min_element(fields.begin(), fields.end(), [](const Field& a, const Field& b) { return a.rank <= b.rank; });
    if (least->shorter.empty() || least->shorter == least->text) fields.erase(least);
    else least->text = least->shorter;
  }
  std::string text;
  for (const Field& field : fields) text.append(text.empty() ? "" : between).append(field.text);
  return text;
}

// F9 and F10: the speed halved, or doubled, within the range of --speed; halving max gives the
// fastest, doubling past the fastest max.
double slower_speed(double speed);
double faster_speed(double speed);

// The speed as the status shows it: "1x", "0.25x", "max".
std::string speed_text(double speed);

// A length of wall time as the status shows what is left of a phase: "0:07", "6:54", "1:02:03".
std::string time_left_text(WallTime left);

// One hot key: the function key that gives it, what it does, and how the help names both.
// Every screen hears its keys by this table, and every help and the page's buttons are made
// from it. Inline, as the window's module maps its keys by it too.
struct HotKey {
  Input::Kind action;
  std::uint8_t scan;          // the PC's scan code of the function key
  std::string_view keys;      // as the help names them
  std::string_view run;       // what it does in one program's run
  std::string_view race;      // what it does in a race; empty where a race has none
  std::string_view brief;     // in a word or a few, for --help
  std::string_view button{};  // the page's button for it, by name; empty where the page has none
};
inline constexpr HotKey HOT_KEYS[] = {
    {Input::Kind::Help, F1, "F1, ?", "this help; any key closes it", "this help; any key closes it", "help", "help"},
    {Input::Kind::Highlight, F4, "F4", "highlight the bars redrawn, compared, both, none",
     "highlight the bars redrawn, compared, both, none", "highlight writes/compares/both/off", "highlight"},
    {Input::Kind::Pause, F5, "F5", "pause and resume the run", "pause and resume the race", "pause and resume",
     "pause"},
    {Input::Kind::Step, F6, "F6", "while paused, run one bar redraw", "while paused, run one frame (1/60 s)",
     "one redraw while paused", "step"},
    {Input::Kind::Sound, F8, "F8", "the sound of --sound off and on", "the sound of --sound off and on",
     "sound off and on (--sound)", "sound"},
    {Input::Kind::Slower, F9, "F9", "half the speed", "half the speed", "slower", "slower"},
    {Input::Kind::Faster, F10, "F10", "twice the speed (past 1024x, max)", "twice the speed (past 1024x, max)",
     "faster", "faster"},
    {Input::Kind::FullScreen, F11, "F11", "full screen (window)", "full screen (window)", "full screen (window)"},
    {Input::Kind::FullSpeed, F12, "F12", "full speed on and off", "full speed on and off", "full speed on and off",
     "full"},
};

// What a key without a character does, whichever screen it is typed on: a hot key's action, or
// the key for the program.
inline Input key_of(std::uint8_t scan) {
  for (const HotKey& key : HOT_KEYS)
    if (key.scan == scan) return {key.action};
  return {Input::Kind::Extended, scan};
}

// The help shown over one program's picture, and over a race's grid: the hot keys and what each
// does, and the settings of the show.
std::vector<std::string> help_lines(const Status& status);
std::vector<std::string> race_help_lines(const Status& status);
// The hot keys as --help tells them, wrapped to 80 columns: "Watched in a window or terminal:
// F1 or ? help, F4 highlight on and off, ...".
std::string hot_keys_text();

// The pace of a show: the wall time follows the emulated time at the chosen speed, or at max
// the emulation takes the wall time there is until the next picture is due. F9, F10 and F12
// change the speed asked for; the show takes it up at its next frame.
class Pace {
 public:
  // A picture about 60 times a second of wall time.
  static constexpr WallTime FRAME = std::chrono::nanoseconds(16'666'667);
  // Behind by more than this, the pace starts again from now instead of racing to catch up.
  static constexpr WallTime CATCH_UP_LIMIT = std::chrono::milliseconds(250);

  explicit Pace(double speed) : chosen_(speed), speed_(speed) {}

  void slower();
  void faster();
  void toggle_full_speed() { full_speed_ = !full_speed_; }
  // A speed chosen outright, full speed off.
  void choose(double speed) {
    chosen_ = speed;
    full_speed_ = false;
  }
  // The speed asked for, and the one the show paces at now.
  double wanted() const { return full_speed_ ? FULL_SPEED : chosen_; }
  double speed() const { return speed_; }
  bool at_max() const { return std::isinf(speed_); }

  // Paces anew from the moment `cycles` at `now`.
  void rebase(std::uint64_t cycles, WallTime now);
  // Takes up the speed asked for; changed, it paces anew from `cycles` at `now`.
  void take_up(std::uint64_t cycles, WallTime now);
  // The wall time the moment `cycles` is due at, at a speed that is not max.
  WallTime due(std::uint64_t cycles) const;
  // The moment the wall clock puts the show at, at `now`, at a speed that is not max.
  std::uint64_t moment_at(WallTime now) const;
  // Shown `cycles` at `now`: behind by more than CATCH_UP_LIMIT, it paces anew from there.
  void catch_up(std::uint64_t cycles, WallTime now);
  // The emulated time a frame covers: a frame of wall time at the speed, at max as at 1x.
  std::uint64_t frame_cycles() const;
  // At max: the emulated cycles the host likely runs in `left` of wall time, by the pace it has
  // kept since max was taken up; at least a frame's, and at most twice as many as the last run
  // (also while too soon to tell), which a pace misjudged from a coarse clock cannot outrun.
  std::uint64_t cycles_within(WallTime left) const;
  // At max: the emulation ran `cycles` in `took` of wall time.
  void ran(std::uint64_t cycles, WallTime took);

 private:
  double chosen_;  // the speed F9 and F10 step from, kept while F12 is on
  bool full_speed_ = false;
  double speed_;                     // the speed taken up
  std::uint64_t origin_cycles_ = 0;  // the emulated moment and the wall time from which
  WallTime origin_wall_{};           //   the speed paces
  std::uint64_t ran_cycles_ = 0;     // at max, the emulation's pace since max was taken up
  WallTime ran_for_{};
  std::uint64_t last_cycles_ = 0;  // how far the last run at max went
};

// What the person watching has asked for with the hot keys: one state machine for every show.
struct Controls {
  explicit Controls(double speed, Highlighting marks = Highlighting::Off) : pace(speed), highlight(marks) {}

  // Hears one input. The hot keys change the controls; answers whether the input is left for
  // the show to act on: a key for the program, a seek, full screen, the view closed. Shown,
  // the help takes the next key to close it, whatever it is.
  bool hear(const Input& input);
  // Paused or showing the help, and not stepping.
  bool stopped() const { return paused || help; }
  // Paused as the status tells it: a step under way is a paused run's.
  bool stands() const { return paused || step; }

  Pace pace;
  bool paused = false;
  bool step = false;  // F6 while paused: the show runs one step, then is paused again
  bool help = false;
  Highlighting highlight = Highlighting::Off;
  bool sound_on = true;
  bool closed = false;  // by the person watching
};

}  // namespace pc
