#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

// What the emulated PC's work costs, in clock cycles of an 8088 at 4.77 MHz driving a colour
// adapter, so that the emulated clock shows the times the original machine would have shown.
//
// Basis of the estimates: the 8088's published instruction timings (register/memory forms with
// their effective-address cycles), four cycles more for each byte an instruction fetches or moves
// over the 8-bit bus, and the adapter's wait states on every access to its memory (about four
// cycles each, since the processor has to meet the adapter's own memory cycle). Each estimate
// includes the loop step and call overhead of the code around the operation, so that a routine's
// cost is the sum of its operations. They are estimates, not measurements of real hardware.
//
// These are the machine's own costs, of its services; the software on it prices its own work on
// the same basis.
namespace pc {

// The clock's first counters, which count the machine's own work; the software on the machine
// numbers its counters from MACHINE_TALLIES on.
enum class MachineTally : std::uint8_t {
  Characters,  // characters written to the console
  Other,       // everything else that takes time
};
inline constexpr std::size_t MACHINE_TALLIES = 2;
inline constexpr std::size_t TALLY_SLOTS = 8;  // the counters the clock keeps in all

// The index of one of the clock's counters, from any enumeration that names them.
class Counter {
 public:
  template <typename Names>
    requires std::is_enum_v<Names>
  constexpr Counter(Names name) : index_(static_cast<std::uint8_t>(name)) {}  // implicit: a name is its index
  constexpr std::size_t index() const { return index_; }

 private:
  std::uint8_t index_;
};

// Work charged to the clock: its cycles, and one count in its counter.
struct Cost {
  Counter tally;
  std::uint32_t cycles;
};

namespace cost {

// One character through the operating system's console: the call dispatch and break check, and
// the firmware's drawing of the 8 x 8 cell into adapter memory in graphics mode.
inline constexpr Cost CHAR_OUTPUT{MachineTally::Characters, 4000};

// Scrolling the graphics screen up one text row: about 8000 words moved within adapter memory.
inline constexpr Cost TEXT_SCROLL{MachineTally::Other, 260000};

// Reading the time of day from the operating system: the call and its tick-count conversion.
inline constexpr Cost CLOCK_READ{MachineTally::Other, 1000};

// Setting the video mode: the firmware programs the adapter and clears its 16 KiB.
inline constexpr Cost VIDEO_MODE_SET{MachineTally::Other, 150000};

}  // namespace cost
}  // namespace pc
