// The fixed test data, as every program generates it.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "program/generator.h"
#include "support/program/fixtures.h"

namespace sorttest::testing {
namespace {

// Pins the data a fresh Testbed holds: its first records, the form of each one up to FILL_COUNT,
// and the spread of keys over the sorted range. The generator's parts are then checked alone, the
// letter taken from a 16-bit half and one step of the state. Slot 0 and the spare records have to
// stay as default records, since the fill begins at slot 1.
TEST(Generator, FirstRecordsAreTheKnownOnes) {
  Testbed testbed;
  const char* expected[] = {"NB 0001", "FC 0002", "AW 0003", "VH 0004", "MF 0005", "EE 0006", "YW 0007", "BO 0008"};
  for (std::uint16_t slot = 1; slot <= 8; ++slot) EXPECT_EQ(testbed.record_text(slot), expected[slot - 1]);
  EXPECT_EQ(testbed.key_at(640), "OS");
}

TEST(Generator, EveryRecordHasItsSerialLettersAToYAndACarriageReturn) {
  Testbed testbed;
  for (unsigned slot = 1; slot <= FILL_COUNT; ++slot) {
    const Record& r = testbed.w.records[slot];
    // Four digits and the terminating null.
    char serial[5];
    std::snprintf(serial, sizeof serial, "%04u", slot);
    ASSERT_EQ(std::string(r.serial.begin(), r.serial.end()), serial);
    ASSERT_TRUE(r.key[0] >= 'A' && r.key[0] <= 'Y' && r.key[1] >= 'A' && r.key[1] <= 'Y') << slot;
    ASSERT_EQ(r.blank, ' ');
    ASSERT_EQ(r.terminator, '\r');
  }
  EXPECT_EQ(testbed.w.records[0], Record{});
  EXPECT_EQ(testbed.w.spare_records, (std::array<Record, 4>{}));
}

TEST(Generator, SortedRangeHoldsTheKnownKeys) {
  Testbed testbed;
  std::map<std::string, int> keys;
  for (std::uint16_t slot = 1; slot <= SORT_LAST; ++slot) ++keys[testbed.key_at(slot)];
  // Read before keys["YW"], which would add an entry if that key were missing.
  EXPECT_EQ(keys.size(), 407u);
  EXPECT_EQ(keys["YW"], 5);
  EXPECT_EQ(testbed.key_at(144), "AA");
}

TEST(Generator, LetterComesFromTheHighHalf) {
  // The ends of the 16-bit range give the ends of the alphabet used, so Z is never drawn.
  EXPECT_EQ(letter_from(0), 'A');
  EXPECT_EQ(letter_from(0xFFFF), 'Y');
}

TEST(Generator, StepIsTheModularFormula) {
  Testbed testbed;
  testbed.w.generator_state = LCG_SEED;
  NEXT_RANDOM(testbed.w);
  // The product is formed in 64 bits and the cast keeps the low 32, which is the step modulo 2^32.
  // The N below is the first letter of record NB 0001.
  EXPECT_EQ(testbed.w.generator_state, static_cast<std::uint32_t>(31415926ULL * 1664525ULL + 1013904223ULL));
  EXPECT_EQ(letter_from(static_cast<std::uint16_t>(testbed.w.generator_state >> 16)), 'N');
}

TEST(Generator, TwoFillsGiveTheSameRecords) {
  Testbed first, second;
  EXPECT_EQ(first.w.records, second.w.records);
}

}  // namespace
}  // namespace sorttest::testing
