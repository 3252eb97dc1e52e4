// The element operations: what they compare, write and redraw, in which order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "program/sorts/element_operations.h"
#include "support/program/fixtures.h"

namespace sorttest::testing {
namespace {

// Runs each element operation on a fresh Testbed and checks the records it leaves together with
// testbed.plots.slots, the log of redrawn slots in order. A comparison has to leave that log
// empty, while a swap or a copy adds the slots it writes. For the largest-key search, scan() runs
// LARGEST_KEY_SLOT and a plain KEY_LESS loop under the same alarms, so the two must agree on time,
// tallies, rings and watcher calls and not just on the slot returned.
TEST(ElementOperations, KeyLessLooksAtTheKeyOnly) {
  Testbed testbed;
  testbed.set_keys({"MC", "MC", "AY", "BA"}, 1);
  EXPECT_FALSE(KEY_LESS(testbed.w, 1, 2));
  EXPECT_FALSE(KEY_LESS(testbed.w, 2, 1));
  EXPECT_TRUE(KEY_LESS(testbed.w, 3, 4));
  EXPECT_FALSE(KEY_LESS(testbed.w, 4, 3));
  EXPECT_EQ(testbed.plots.slots.size(), 0u);
}

TEST(ElementOperations, SwapRedrawsTheFirstSlotFirstAndASelfSwapTwice) {
  Testbed testbed;
  // Taken by value before the swap, because both slots are overwritten by it.
  const Record a = testbed.w.records[639], b = testbed.w.records[12];
  SWAP_RECORDS(testbed.w, 639, 12);
  EXPECT_EQ(testbed.w.records[639], b);
  EXPECT_EQ(testbed.w.records[12], a);
  // A slot swapped with itself must keep its record and is still plotted twice, which gives the 7,
  // 7 at the end of the log.
  SWAP_RECORDS(testbed.w, 7, 7);
  EXPECT_EQ(testbed.record_text(7), "YW 0007");
  EXPECT_EQ(testbed.plots.slots, (std::vector<std::uint16_t>{639, 12, 7, 7}));
}

TEST(ElementOperations, CopyIntoSlotZeroRedrawsColumnZeroOnly) {
  Testbed testbed;
  COPY_RECORD(testbed.w, 5, 0);
  EXPECT_EQ(testbed.record_text(0), "MF 0005");
  EXPECT_EQ(testbed.record_text(5), "MF 0005");
  EXPECT_EQ(testbed.plots.slots, (std::vector<std::uint16_t>{0}));
  // Row 199 is lit in the destination's column and dark in column 5, so reading the source drew
  // nothing.
  EXPECT_TRUE(testbed.machine.video.lit(0, 199));
  EXPECT_FALSE(testbed.machine.video.lit(5, 199));
}

// The scan LARGEST_KEY_SLOT stands for, one KEY_LESS a step.
std::uint16_t plain_largest_key_slot(WorkArea& w, std::uint16_t last) {
  // Starting at `last` compares that slot with itself first. A strict KEY_LESS then moves
  // `largest` only for a greater key, so among equal keys the highest slot wins.
  std::uint16_t largest = last;
  for (std::uint16_t slot = last; slot >= 1; --slot)
    if (KEY_LESS(w, largest, slot)) largest = slot;
  return largest;
}

struct ScanSeen final : CompareWatcher {
  void compared(std::uint16_t first, std::uint16_t second, const Record&, const Record&) override {
    pairs.emplace_back(first, second);
  }
  std::vector<std::pair<std::uint16_t, std::uint16_t>> pairs;
};

struct ScanOutcome {
  std::uint16_t largest;
  std::uint64_t cycles;
  pc::Tallies tallies;
  std::vector<std::uint64_t> rings;  // the cycle of each alarm's ring
  std::vector<std::pair<std::uint16_t, std::uint16_t>> compared;
  // Compares member by member, vectors included, so one EXPECT_EQ covers the result, the timing
  // and the order of the comparisons.
  friend bool operator==(const ScanOutcome&, const ScanOutcome&) = default;
};

// Scans the generated records of slots 1 to `last` with an alarm every `interval` cycles, the
// comparisons heard or not.
ScanOutcome scan(std::uint16_t (*largest_key_slot)(WorkArea&, std::uint16_t), std::uint16_t last,
                 std::uint64_t interval, bool heard) {
  Testbed testbed;
  testbed.set_keys({"MC", "AY", "MC", "YY", "BA", "YY", "AA", "YY"}, 300);
  ScanSeen seen;
  if (heard) testbed.w.compare_watchers.push_back(&seen);
  pc::Clock& clock = testbed.machine.clock;
  ScanOutcome outcome{};
  const pc::Clock::Alarm alarm = clock.take_alarm();
  // Held in a named std::function so that the body can pass itself on: each ring notes its cycle
  // and sets the alarm again `interval` cycles later.
  std::function<void()> wake = [&] {
    outcome.rings.push_back(clock.cycles());
    clock.set_alarm(alarm, clock.cycles() + interval, wake);
  };
  clock.set_alarm(alarm, clock.cycles() + interval, wake);
  outcome.largest = largest_key_slot(testbed.w, last);
  outcome.cycles = clock.cycles();
  outcome.tallies = clock.tallies();
  // Stays empty when the watcher was not registered, so unheard runs compare equal here.
  outcome.compared = std::move(seen.pairs);
  return outcome;
}

TEST(ElementOperations, LargestKeySlotIsThePlainScanComparisonByComparison) {
  // With the keys set from slot 300, slot 304 holds BA below the YY in 303, while 307 is itself
  // the highest YY. The value 1 covers a scan with nothing but its own slot to look at.
  for (const std::uint16_t last :
       {std::uint16_t{1}, std::uint16_t{2}, std::uint16_t{304}, std::uint16_t{307}, std::uint16_t{639}})
    for (const std::uint64_t interval :
         {std::uint64_t{1}, std::uint64_t{97}, std::uint64_t{60 * 175}, pc::Clock::NEVER / 2})
      for (const bool heard : {false, true}) {
        SCOPED_TRACE("last " + std::to_string(last) + ", an alarm every " + std::to_string(interval) +
                     (heard ? " cycles, heard" : " cycles"));
        EXPECT_EQ(scan(LARGEST_KEY_SLOT, last, interval, heard), scan(plain_largest_key_slot, last, interval, heard));
      }
}

}  // namespace
}  // namespace sorttest::testing
