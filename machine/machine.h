#pragma once
#include <cstdint>
#include <vector>

#include "machine/clock.h"
#include "machine/console.h"
#include "machine/keyboard.h"
#include "machine/probe.h"
#include "machine/screen.h"
#include "machine/video_memory.h"

namespace pc {

// The emulated PC: graphics memory, console, keyboard and clock, shown by a screen.
class Machine {
 public:
  static constexpr std::uint8_t GRAPHICS_MODE = 6;  // 640 x 200, two colours
  static constexpr std::uint8_t TEXT_MODE = 3;      // 80 x 25 text

  explicit Machine(Screen& shown_by) : screen(shown_by) {}
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  void attach(Probe& probe) { probes.push_back(&probe); }
  // Tells the instruments that an update of the picture is complete. The services say so after
  // each character and each mode set; software that draws into video memory itself, after each
  // of its drawings.
  void update_complete(Update what) {
    for (Probe* probe : probes) probe->update_complete(*this, what);
  }

  VideoMemory video;
  Console console{video};
  Keyboard keyboard;
  Clock clock;
  Screen& screen;
  std::vector<Probe*> probes;
  std::uint8_t mode = TEXT_MODE;
};

// Ends the program: thrown by the exit service and caught where the run began.
struct ProgramExit {
  std::uint8_t code;
};

}  // namespace pc
