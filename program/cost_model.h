#pragma once
#include <cstddef>
#include <cstdint>

#include "machine/cost_model.h"

// What the programs' own work costs on the emulated PC, on the basis of the machine's costs: the
// 8088's instruction timings, four cycles a byte over the 8-bit bus and the adapter's measured
// wait states. Each figure gives its execution ("exec", by the timings) and its bus time ("bus":
// code and data bytes at four cycles each) for the quickest code that does its work. The figures
// agree with the machine to a few tens of per cent, and the proportions between the algorithms,
// which are dominated by the pixel writes, are what they show faithfully.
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
// override), the alternating row step (ADD and XCHG, 7), LOOP (17): exec 70, and four adapter
// accesses waiting 5.8 each (23): 93; bus 12 code and 4 data bytes and the waits, 87. The
// dominant term of every program.
inline constexpr Cost PIXEL_WRITE{Tally::PixelWrites, 93};

// One bar's setup: the key value (8-bit MUL, 70 to 77), its height (16-bit MUL, 118 to 133), and
// two line calls each with its call, pixel address, masks and step setup (exec about 200, bus
// about 50 code and 8 data bytes, 232): at least 664, within a tenth of the figure.
inline constexpr Cost BAR_REDRAW{Tally::Redraws, 600};

// A key comparison of two slots with its call and return (23 + 20), the two slot addresses (three
// shifts and an ADD each, 20), the first byte compare with its branch (MOV, CMP, JNE: 43; the
// second byte only when the first letters match), the caller's test of the answer and its loop
// step (INC, CMP and two branches, about 31): exec 137; bus 37 code and 6 data bytes, 172.
inline constexpr Cost KEY_COMPARE{Tally::Comparisons, 175};

// An exchange of two 8-byte records as four 16-bit words (MOV, XCHG with memory, MOV: 17 + 30 +
// 18 = 65 each), with the two slot addresses (20) and the call (43): exec 323; bus 60 code bytes
// (each word's three moves with their displacements) and 36 data bytes, 384. Its two bars are
// extra. A heap exchange costs the same: its slots come from the heap words instead of arguments.
inline constexpr Cost RECORD_EXCHANGE{Tally::Exchanges, 385};

// A copy of one 8-byte record (REP MOVSW of four words, 9 + 4 x 25 = 109) with the count set, the
// two slot addresses and the call: exec 176; bus 29 code and 20 data bytes, 196. Its bar is
// extra. Also a heap move, with its slots taken from the heap words.
inline constexpr Cost RECORD_COPY{Tally::Moves, 200};

// A heap routine's comparison (with the parent, the sibling or the rival child): the two slot
// addresses from the heap words (each word loaded, 21, then shifted and added, 10), up to two
// byte compares (the first with its branch, 43), and the answer tested by the caller: exec 115;
// bus 34 code and 6 data bytes, 160, within a tenth of the figure.
inline constexpr Cost HEAP_COMPARE{Tally::Comparisons, 150};

// A heap routine's parent test that finds the root and answers without reading a key: the call
// and return (43), the parent computed from the heap word (loaded, 21, and shifted or
// subtracted, 2) and tested with its branch (19): exec 85; bus 14 code and 6 data bytes, 80.
inline constexpr Cost HEAP_ROOT_TEST{Tally::Other, 85};

// A partition scan's step: the index moved (ADD, 4), one slot's key compared with the pivot's key
// held apart from the array (CMP with memory, 14, and its branch), and the loop branch (15); no
// call: exec 43; bus 9 code bytes and 1 data byte, 40.
inline constexpr Cost PIVOT_COMPARE{Tally::Comparisons, 60};

// A record stored without a redraw (a sentinel or the pivot copy): REP MOVSW of four words (109)
// with its count and addresses set: exec 127; bus 18 code and 16 data bytes, 136.
inline constexpr Cost RECORD_STORE{Tally::Moves, 150};

// A quicksort stage's start: its bounds loaded into the scan indices (two word loads, 18 each),
// and in the Singleton sort also the subfile's length tested and its middle slot computed (ADD,
// SHR): exec 36; bus 8 code and 4 data bytes, 48.
inline constexpr Cost SUBFILE_SETUP{Tally::Other, 50};

// The choice of the next subfile: the two side sizes (two SUBs), up to four signed comparisons
// with each other and the cutoff with their branches, and a push of one stack entry (two words
// stored at an index computed from the count, the count incremented) or the next bounds set:
// bus 64 with the bounds set, 200 with the push.
inline constexpr Cost SUBFILE_CHOICE{Tally::Other, 160};

// Taking a waiting subfile: the count tested and decremented, the entry's address computed (two
// shifts) and its two words loaded into the bounds (21 each): exec 57; bus 19 code and 4 data
// bytes, 92.
inline constexpr Cost SUBFILE_POP{Tally::Other, 90};

// The distribution sort's count of one record's letter: the byte read (17), its bucket's word
// found (CBW, MOV, SHL) and incremented in memory (32), the next record (ADD) and LOOP (17):
// exec 76; bus 17 code and 5 data bytes, 88.
inline constexpr Cost LETTER_COUNT{Tally::Other, 90};

// One examination of the distribution sort's permutation: the next unconfirmed slot of the
// bucket (its word loaded, shifted and added), its record's letter and the comparison with the
// bucket under scan: exec 61; bus 21 code and 3 data bytes, 96, within a tenth of the figure.
inline constexpr Cost BUCKET_STEP{Tally::Other, 90};

// A distribution step's table work: the three 32-word columns cleared (REP STOSW, 14 a word:
// 1364 with its setup), the 31 running sums of the starts (ADD from and MOV to memory, the index
// stepped and LOOP: 65 each, bus 64) and the 32 advances of the bucket under scan with their loop
// tests (exec 23, bus 32 each): 4400.
inline constexpr Cost BUCKET_TABLE_SETUP{Tally::Other, 4400};

// The second pass's look at one first-letter bucket: its count tested (exec 35, bus 40) and, when
// it is sorted, its first slot computed from its start (bus 40 more).
inline constexpr Cost BUCKET_SELECT{Tally::Other, 40};

// One generated record: two generator steps (three 16-bit MULs each, about 125), two letter MULs
// (about 75), three DIVs for the serial digits (about 150) and the eight byte stores (18): exec
// about 1600, which the slow multiplications and divisions leave the bus time far below.
inline constexpr Cost RECORD_FILL{Tally::Other, 1600};

}  // namespace cost
}  // namespace pc
