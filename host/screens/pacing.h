#pragma once
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/options.h"
#include "host/seeker.h"
#include "host/screens/frame_screen.h"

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
    Slower,      // F9
    Faster,      // F10
    FullSpeed,   // F12: as fast as the host can, on and off
    Pause,       // F5: stop the run, and start it again
    Step,        // F6: while stopped, run to the end of the next redraw and show it
    Sound,       // F8: the sound off, and on again
    FullScreen,  // F11
    Close,       // the window was closed
    Seek,        // while paused, a move through the run's history (arrows, Home, End, pages)
  };
  Kind kind;
  std::uint8_t code = 0;  // the character, for Kind::Character; the Seek, for Kind::Seek
};

// What the status line or title tells about the show.
struct Status {
  std::string_view program;
  std::string speed;  // "1x", "0.5x", "max"
  bool paused = false;
  std::string live;   // the emulated time of day and the work counted so far; while paused
                      // or replaying, the moment shown and the phases' marks after them
  friend bool operator==(const Status&, const Status&) = default;
};

// The host side of a watched screen, a terminal or a window: it draws the machine's picture
// and hears the keys. The pacing decides when.
class Presenter {
 public:
  virtual ~Presenter() = default;
  // Takes over the terminal or opens the window.
  virtual void open() {}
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
  void keep(const History& history) override { seeker_ = std::make_unique<Seeker>(history); }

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

  std::unique_ptr<Presenter> presenter_;
  std::string program_;
  double chosen_speed_;      // the speed F9 and F10 step from, kept while F12 is on
  bool full_speed_on_ = false;  // F12
  bool paused_ = false;
  bool step_ = false;        // F6: pause again after the next drawing
  bool sound_on_ = true;     // F8
  double speed_;             // the speed the current frame runs at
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
  std::unique_ptr<Seeker> seeker_;  // with a history kept: the moment shown while paused
};

// The speed as the status shows it: "1x", "0.25x", "max".
std::string speed_text(double speed);

}  // namespace pc
