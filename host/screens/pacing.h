#pragma once
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/highlight.h"
#include "host/options.h"
#include "host/phase_progress.h"
#include "host/screens/frame_screen.h"
#include "host/seeker.h"
#include "machine/video_memory.h"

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
    Highlight,   // F4: the bars just redrawn in a second colour, on and off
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
  const Highlight* highlight = nullptr;  // with --highlight or F4, the columns just changed
  const std::vector<Highlight>* highlights = nullptr;  // a race's, one per machine, likewise
  friend bool operator==(const Status&, const Status&) = default;
};

// The help shown over the picture: the hot keys and what each does, and the settings of the show.
inline std::vector<std::string> help_lines(const Status& status) {
  return {
      "Hot keys (they never reach the program)",
      "",
      "F1, ?   this help; any key closes it",
      "F4      highlight the bars just redrawn, on and off",
      "F5      pause and resume the run",
      "F6      while paused, run one bar redraw",
      "F8      the sound of --sound off and on",
      "F9      half the speed",
      "F10     twice the speed (past 1024x, max)",
      "F11     full screen (window)",
      "F12     full speed on and off",
      "Ctrl+C  end the run, as closing the window does",
      "",
      "While paused: Left, Right a redraw back, forward;",
      "Ctrl+Left, Ctrl+Right or PgUp, PgDn a second;",
      "Home, End the phase's start, end (again: the one before, after).",
      "",
      "Any other key, q and Esc too, answers a pause.",
      "",
      std::string("Now: ")
          .append(status.program)
          .append(", speed ")
          .append(status.speed)
          .append(status.paused ? ", paused" : "")
          .append(status.highlight != nullptr ? ", highlight on" : ""),
  };
}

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
    int rank;  // the lowest drops first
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
  if (!status.position.empty()) fields.push_back({status.position, 85});
  for (std::size_t i = 1; i < status.live.size(); ++i) fields.push_back({status.live[i], 70 - static_cast<int>(i)});
  const auto length = [&] {
    std::size_t total = 0;
    for (const Field& field : fields) total += field.text.size();
    return total + (fields.empty() ? 0 : (fields.size() - 1) * between.size());
  };
  while (!fields.empty() && length() > width)
    // The last of the lowest rank; not std::ranges, which the browser build's library lacks.
    fields.erase(std::min_element(fields.begin(), fields.end(),
                                  [](const Field& a, const Field& b) { return a.rank <= b.rank; }));
  std::string text;
  for (const Field& field : fields) text.append(text.empty() ? "" : between).append(field.text);
  return text;
}

// The host side of a watched screen, a terminal or a window: it draws the machine's picture
// and hears the keys. The pacing decides when.
class Presenter {
 public:
  virtual ~Presenter() = default;
  // Takes over the terminal or opens the window.
  virtual void open() {}
  // Whether the picture cannot be shown now (a terminal too small for it): the run is held, its
  // clock standing still, until it can.
  virtual bool held() const { return false; }
  // Draws the video memory as it stands, with the status.
  virtual void show(const Machine& machine, const Status& status) = 0;
  // Waits until `deadline` or until input comes, whichever is first, and appends what came;
  // a deadline already passed only collects what is waiting.
  virtual void listen(WallTime deadline, std::vector<Input>& inputs) = 0;
  virtual WallTime now() const = 0;
  virtual void toggle_full_screen() {}
  // Gives the terminal back or closes the window. Also called on the way out of an error.
  virtual void close() {}
};

// A watched screen: the wall time follows the emulated clock at the chosen speed, the picture
// is presented at frame boundaries about 60 times a second of wall time, and waiting for a key
// lets the emulated clock run as a real one would. The emulation runs between the frames, each
// ending at a complete point; a single step ends at the end of the next drawing.
class PacedScreen final : public FrameScreen {
 public:
  static constexpr WallTime FRAME = std::chrono::nanoseconds(16'666'667);  // 60 Hz
  // Behind by more than this, the pacing starts again from now instead of racing to catch up.
  static constexpr WallTime CATCH_UP_LIMIT = std::chrono::milliseconds(250);
  // F9 and F10 halve and double the speed between these; doubling past the fastest is max.
  static constexpr double SLOWEST = SLOWEST_SPEED;
  static constexpr double FASTEST = FASTEST_SPEED;

  // `transcript_to`, when given, gets the console text at the end of a run that was not cut short.
  PacedScreen(std::unique_ptr<Presenter> presenter, std::string program, double speed,
              std::FILE* transcript_to = nullptr);
  ~PacedScreen() override;

  void attach(Machine& machine) override;
  void console_byte(std::uint8_t code) override { transcript_.push_back(static_cast<char>(code)); }
  void wait_for_key(Machine& machine) override;
  void detach(Machine& machine) override;
  Until next_frame() const override;
  void frame(Machine& machine) override;
  bool closed() const override { return closed_; }
  // Whether the person watching wants the sound heard (F8 turns it off and on).
  bool sound_on() const { return sound_on_; }
  // The speed the show runs at now.
  double speed() const { return speed_; }
  void keep(const History& history) override { seeker_ = std::make_unique<Seeker>(history, replays_); }
  void hear_replays(ReplayListener& replays) override { replays_ = &replays; }
  // The cycles of the run's waits for a key, from a run of the same program headless (the
  // work does not depend on the keys): the status then tells each phase's progress.
  void plan(std::span<const std::uint64_t> pause_cycles) { progress_ = PhaseProgress(pause_cycles); }
  // Whether the columns just redrawn are shown in a second colour (--highlight; F4 toggles it).
  void set_highlight(bool on) { highlight_on_ = on; }

  Status status() const;
  // Everything the program wrote to the console, which goes to standard output at the end.
  const std::string& transcript() const { return transcript_; }

 private:
  void arm(const Machine& machine);
  // At full speed, the emulated cycles the host will likely run before the next frame is due
  // to be shown, at the pace it has kept since the speed was taken up; 0 when too soon to tell.
  std::uint64_t cycles_until_shown(const Machine& machine) const;
  void rebase(const Machine& machine, WallTime now);
  void show(const Machine& machine);
  void hear(Machine& machine, WallTime deadline);
  void stay_paused(Machine& machine);
  // Plays the recorded future on from the moment shown until it reaches the live run.
  void replay(Machine& machine);
  void take_up_speed(const Machine& machine, WallTime now);
  double wanted_speed() const;
  // Paused, showing the help, or held while the picture cannot be shown.
  bool stopped() const;
  // The phase's progress and time left, when the plan knows the phase's work.
  void tell_progress(Status& status) const;

  std::unique_ptr<Presenter> presenter_;
  std::string program_;
  double chosen_speed_;         // the speed F9 and F10 step from, kept while F12 is on
  bool full_speed_on_ = false;  // F12
  bool paused_ = false;
  bool step_ = false;                // F6: pause again after the next drawing
  bool sound_on_ = true;             // F8
  bool waiting_ = false;             // at a pause, for a key
  bool help_ = false;                // shown, the run held
  VideoMemory help_picture_;         // the machine's picture with the help over it
  int pauses_ = 0;                   // the pauses answered
  double speed_;                     // the speed the current frame runs at
  std::uint64_t origin_cycles_ = 0;  // the emulated cycle count and wall time from which
  WallTime origin_wall_{};           //   the current speed paces
  std::uint64_t boundary_ = 0;       // the cycle of the next frame
  WallTime last_shown_{};
  Status shown_status_;
  std::string transcript_;
  std::FILE* transcript_to_;
  std::vector<Input> inputs_;
  bool open_ = false;
  bool closed_ = false;  // by the person watching
  Machine* machine_ = nullptr;
  std::unique_ptr<Seeker> seeker_;     // with a history kept: the moment shown while paused
  ReplayListener* replays_ = nullptr;  // told of its replays
  PhaseProgress progress_;             // the plan: each phase's work, from a run without waiting
  std::uint64_t phase_began_ = 0;      // the cycle the current phase's work began at
  bool highlight_on_ = false;
  Highlight highlight_;
};

// F9 and F10: the speed halved, or doubled, within the range of --speed; halving max gives the
// fastest, doubling past the fastest max.
double slower_speed(double speed);
double faster_speed(double speed);

// The speed as the status shows it: "1x", "0.25x", "max".
std::string speed_text(double speed);

// A length of wall time as the status shows what is left of a phase: "0:07", "6:54", "1:02:03".
std::string time_left_text(WallTime left);

}  // namespace pc
