#pragma once
#include <cstddef>
#include <cstdint>

#include "machine/cost_model.h"

// What the programs' own work costs on the emulated PC, on the basis of the machine's costs: the
// 8088's instruction timings, four cycles a byte over the 8-bit bus and the adapter's wait states.
// The figures agree with the machine to a few tens of per cent, and the proportions between the
// algorithms, which are dominated by the pixel writes, are what they show faithfully.
namespace pc {

// The counters that the cost accounting keeps beside the cycles: the machine's own two and the
// programs' work.
enum class Tally : std::uint8_t {
  Characters = static_cast<std::uint8_t>(MachineTally::Characters),
  Other = static_cast<std::uint8_t>(MachineTally::Other),
  Comparisons = MACHINE_TALLIES,  // key comparisons
  Exchanges,                      // record exchanges
  Moves,                          // record copies and moves
  Redraws,                        // bar redraws
  PixelWrites,                    // pixels written, each two read-modify-writes of adapter memory
};
inline constexpr std::size_t TALLY_COUNT = 7;
static_assert(TALLY_COUNT <= TALLY_SLOTS);

namespace cost {

// Pixel of a bar: AND and OR of the byte in adapter memory (23 cycles each with the segment
// override), the alternating row step (ADD and XCHG, 7), LOOP (17), and four adapter accesses
// with their wait states (16). The dominant term of every program.
inline constexpr Cost PIXEL_WRITE{Tally::PixelWrites, 88};

// One bar's setup: the key value (8-bit MUL, about 75), its height (16-bit MUL, about 125), and
// two line calls each with its pixel address, masks and step setup (about 200 each).
inline constexpr Cost BAR_REDRAW{Tally::Redraws, 600};

// A key comparison of two slots with its call, the two slot addresses (shifts) and up to two
// byte compares with their branches, and the caller's loop step.
inline constexpr Cost KEY_COMPARE{Tally::Comparisons, 140};

// An exchange of two 8-byte records as four 16-bit words (MOV, XCHG with memory, MOV: about 65
// each over the 8-bit bus), with the address computation and the call; its two bars are extra.
// A heap exchange costs the same: its slots come from the heap words instead of arguments.
inline constexpr Cost RECORD_EXCHANGE{Tally::Exchanges, 340};

// A copy of one 8-byte record (REP MOVSW of four words, about 110) with setup and call; its bar
// is extra. Also a heap move, with its slots taken from the heap words.
inline constexpr Cost RECORD_COPY{Tally::Moves, 200};

// A heap routine's comparison (with the parent, the sibling or the rival child): the two slot
// addresses from the heap words (shifts), up to two byte compares, and the answer tested by the
// caller.
inline constexpr Cost HEAP_COMPARE{Tally::Comparisons, 150};

// A heap routine's parent test that finds the root and answers without reading a key: the
// call, the parent computed from the heap word (a shift or a subtraction) and tested.
inline constexpr Cost HEAP_ROOT_TEST{Tally::Other, 40};

// A partition scan's step: the index moved, one slot's key compared with the pivot's key held
// apart from the array, and the loop branch; no call.
inline constexpr Cost PIVOT_COMPARE{Tally::Comparisons, 60};

// A record stored without a redraw (a sentinel or the pivot copy): REP MOVSW of four words.
inline constexpr Cost RECORD_STORE{Tally::Moves, 150};

// A quicksort stage's start: its bounds loaded into the scan indices, and in the Singleton sort
// also the subfile's length tested and its middle slot computed (ADD, SHR).
inline constexpr Cost SUBFILE_SETUP{Tally::Other, 50};

// The choice of the next subfile: the two side sizes (two SUBs), up to four signed comparisons
// with each other and the cutoff with their branches, and a push of one stack entry (two words
// stored at an index computed from the count, the count incremented) or the next bounds set.
inline constexpr Cost SUBFILE_CHOICE{Tally::Other, 160};

// Taking a waiting subfile: the count tested and decremented, the entry's address computed and
// its two words loaded into the bounds.
inline constexpr Cost SUBFILE_POP{Tally::Other, 90};

// The distribution sort's count of one record's letter: the byte read, its bucket's word
// incremented.
inline constexpr Cost LETTER_COUNT{Tally::Other, 60};

// One examination of the distribution sort's permutation: the next unconfirmed slot of the
// bucket, its record's letter and the comparison with the bucket under scan.
inline constexpr Cost BUCKET_STEP{Tally::Other, 90};

// A distribution step's table work: the three 32-word columns cleared (REP STOSW, about 15 per
// word over the 8-bit bus), the 31 running sums of the starts (about 40 each) and the 32 advances
// of the bucket under scan with their loop tests (about 30 each).
inline constexpr Cost BUCKET_TABLE_SETUP{Tally::Other, 3700};

// The second pass's look at one first-letter bucket: its count tested and, when it is sorted, its
// first slot computed from its start.
inline constexpr Cost BUCKET_SELECT{Tally::Other, 40};

// One generated record: two generator steps (three 16-bit MULs each), two letter MULs, three
// DIVs for the serial digits and the eight byte stores.
inline constexpr Cost RECORD_FILL{Tally::Other, 1600};

}  // namespace cost
}  // namespace pc
