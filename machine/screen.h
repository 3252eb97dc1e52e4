#pragma once
#include <cstdint>

namespace pc {

class Machine;

// How the machine is shown and fed: the only way the emulated PC reaches the host. A screen
// reads the machine's video memory and console and fills its keyboard; it never sees the
// program running on it.
class Screen {
 public:
  virtual ~Screen() = default;

  // Called once before the program starts.
  virtual void attach(Machine&) {}
  // A byte the program wrote to the console, after it was drawn into video memory.
  virtual void console_byte(std::uint8_t) {}
  // The program waits for a key and the keyboard buffer is empty: put at least one key into it.
  virtual void wait_for_key(Machine& machine) = 0;
  // The video mode was set.
  virtual void mode_set(Machine&) {}
  // The program has ended; the screen says goodbye to the host.
  virtual void detach(Machine&) {}
};

}  // namespace pc
