#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/run/frame_sampler.h"
#include "machine/machine.h"
#include "program/driver.h"

namespace pc {

// A moment of a run: right after its N-th bar redraw, or the first complete point at or after
// an emulated cycle since the program started. Redraws are counted from the first redraw of
// the full drawing; redraw 0 is the moment that drawing begins, with no bar drawn yet.
struct Moment {
  enum class Kind : std::uint8_t { Redraw, Cycle };
  Kind kind = Kind::Redraw;
  std::uint64_t value = 0;  // the redraw number or the cycle

  friend bool operator==(const Moment&, const Moment&) = default;
};

// Parses "N" (a redraw number) or "Ts" (seconds of emulated time, a decimal: "12.5s").
std::optional<Moment> parse_moment(std::string_view text);

// How far a run gets: its last redraw and the cycle of its last wait for a key, the picture
// its screenshot shows. A moment later than either is past its end.
struct RunExtent {
  std::uint64_t last_redraw = 0;
  std::uint64_t last_pause_cycle = 0;
  std::vector<std::uint64_t> pause_cycles;  // the cycle of each wait for a key, the last one last

  bool holds(const Moment& moment) const;
  // "the last is redraw 101673" or "it ends at 415.96 s", for a message about `moment`.
  std::string end_for(const Moment& moment) const;
};

// Runs `program` headless on `input`, each wait answered with Enter at once, on a machine
// started as `start_micros` and `source` say, and answers how far it got. The work of a run
// does not depend on the keys, so a watched run gets at least as far, and does the same work
// between its waits.
RunExtent measure_run(const sorttest::ProgramDescription& program, std::uint64_t start_micros, ClockSource source,
                      const sorttest::Input& input = {});

// Keeps the picture at a moment, for --screenshot-at. A redraw's moment is the end of that
// redraw (redraw 0: the last complete point before the first); a cycle's is taken by the rule
// of every frame, at the first complete point at or after it. It also tells whether the run
// reached the moment, by the rule of RunExtent: a redraw's moment once that redraw is made, a
// cycle's once a drawing or a wait for a key comes after its picture, as every drawing and
// wait of a run come before its last wait. Asked to, it ends the run there, by throwing
// Reached from where the program stands.
class MomentCapture final : public Probe {
 public:
  enum class Ending : std::uint8_t { RunGoesOn, RunEndsAtMoment };
  struct Reached {};

  MomentCapture(Machine& machine, Moment at, Ending ending = Ending::RunGoesOn);
  void update_complete(const Machine& machine, Update what) override;
  void key_wait(const Machine& machine) override;
  // Whether the picture is that of the moment and the moment is in the run.
  bool reached() const { return reached_ || (at_.kind == Moment::Kind::Redraw && kept_); }
  // How far the run got, for a run that did not reach the moment.
  const RunExtent& extent() const { return extent_; }
  VideoMemory::Bytes picture{};

 private:
  void reach();

  const Moment at_;
  const Ending ending_;
  bool kept_ = false;     // a picture is kept; for redraw 0, later points may still replace it
  bool reached_ = false;  // and it is the moment's, in the run
  RunExtent extent_;
  FrameSampler frame_;
};

}  // namespace pc
