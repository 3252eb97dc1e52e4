#pragma once
#include <cstdint>

namespace pc {

class Machine;

// What an update of the picture that is now complete changed: a character the console wrote,
// the video mode, or a drawing the software made straight into video memory (which it announces).
enum class Update : std::uint8_t { Character, Mode, Drawing };

// An instrument that watches a run from the side (a trace, a capture, the stats, a recording):
// the machine reports each wait for a key, each reading of the clock, each complete update of
// the picture and each beep. None is attached unless asked for.
class Probe {
 public:
  // How the probe is told of the complete updates. Every redraw makes one, so a probe with no
  // use for them says so and costs the redraws nothing; one that only counts them may be told
  // of several made together at once, which lets the machine make them together.
  enum class Updates : std::uint8_t { Heard, Counted, Unheard };

  explicit Probe(Updates updates = Updates::Heard) : updates_(updates) {}
  virtual ~Probe() = default;
  Updates updates() const { return updates_; }
  // The program is about to wait for a key.
  virtual void key_wait(const Machine&) {}
  // The wait is over: a key is in the buffer and about to be echoed.
  virtual void key_taken(const Machine&) {}
  // The program read the time of day; the clock stands at the time it was given.
  virtual void clock_read(const Machine&) {}
  // The picture is whole again after an update: no drawing is half done.
  virtual void update_complete(const Machine&, Update) {}
  // The picture is whole again after `count` updates made together, told so only to a probe
  // that counts them.
  virtual void updates_complete(const Machine&, Update, std::uint32_t) {}
  // The machine beeped; its speaker sounds the beep from the cycle it stands at.
  virtual void beep(const Machine&) {}

 private:
  Updates updates_;
};

}  // namespace pc
