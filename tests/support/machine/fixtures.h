#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/probe.h"
#include "machine/screen.h"

// What the tests of every floor share, from the machine alone.
namespace sorttest::testing {

// A screen that shows nothing, keeps the console's text and answers every wait for a key with Enter.
class QuietScreen final : public pc::Screen {
 public:
  void console_byte(std::uint8_t code) override { output.push_back(static_cast<char>(code)); }
  void wait_for_key(pc::Machine& machine) override { machine.keyboard.press(pc::Keyboard::ENTER); }
  std::string output;
};

// Counts the machine's beeps, and where the clock stood at each.
class BeepCounter final : public pc::Probe {
 public:
  void beep(const pc::Machine& machine) override { at_cycles.push_back(machine.clock.cycles()); }
  std::vector<std::uint64_t> at_cycles;
};

// The first capital letter whose glyph lights `column` (0 to 7 within its cell) in glyph row
// `row`: printed above a bar in that column, it shows whether a picture caught the bar half
// redrawn (set, but the column above not yet cleared, the letter's pixel included).
std::uint8_t letter_lighting(std::uint16_t column, int row);

}  // namespace sorttest::testing
