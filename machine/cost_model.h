#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

// What the emulated PC's work costs, in clock cycles of an 8088 at 4.77 MHz driving a colour
// adapter, so that the emulated clock shows the times the original machine would have shown.
//
// Basis of the figures, written beside each: the 8088's published instruction timings
// (register/memory forms with their effective-address cycles; every word moved takes four cycles
// more than on the 8086), and its 8-bit bus, over which every byte of code fetched and of data
// moved takes four cycles, so that code of quick instructions runs at the speed of its bus, not
// of its execution. Each figure counts both for the quickest code that does what it names, and
// is at least the larger of the two: an estimate more than a tenth below it was raised to it,
// one above it stands, as the code may well do more than the quickest. Every access to the
// colour adapter's memory waits for the adapter's own memory cycle: 3 to 8 cycles by the phase
// of the two clocks, 5.8 on average as measured (of the 16 phases, one waits 3 and three each
// wait 4, 5, 6, 7 and 8). Each figure includes the loop step and call overhead of the code
// around the operation, so that a routine's cost is the sum of its operations. They are
// estimates, not measurements of real hardware.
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
// the firmware's drawing of the 8 x 8 cell into adapter memory in graphics mode. Its eight
// adapter writes wait about 46 cycles in all, within the estimate's rounding.
inline constexpr Cost CHAR_OUTPUT{MachineTally::Characters, 4000};

// Scrolling the graphics screen up one text row: 7680 words moved within adapter memory by REP
// MOVSW (25 cycles a word, and four adapter accesses waiting 5.8 each: 48) and 320 words cleared
// by REP STOSW (14 a word and two accesses: 26), with each pixel row's setup: about 380000.
inline constexpr Cost TEXT_SCROLL{MachineTally::Other, 380000};

// Reading the time of day from the operating system: the call and its dispatch, the tick count
// read, and its conversion to hours, minutes, seconds and hundredths, whose DIVs (144 to 162
// cycles each) make execution, not the bus, set the pace.
inline constexpr Cost CLOCK_READ{MachineTally::Other, 1000};

// Setting the video mode: the firmware programs the adapter's registers (a few hundred cycles of
// port writes) and clears its 16 KiB, 8192 words by REP STOSW at 14 cycles a word and two
// adapter accesses waiting 5.8 each: about 210000.
inline constexpr Cost VIDEO_MODE_SET{MachineTally::Other, 210000};

}  // namespace cost
}  // namespace pc
