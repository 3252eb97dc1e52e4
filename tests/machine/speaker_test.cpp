// The speaker: the square wave of the timer's channel 2 behind the speaker gate, every change
// stamped with the emulated cycle it takes effect at, and the firmware's beep sounded on it.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "machine/services.h"
#include "support/machine/fixtures.h"

namespace sorttest::testing {
namespace {

using Change = pc::Speaker::Change;
constexpr std::uint16_t BEEP = pc::Speaker::BEEP_COUNT;
constexpr std::uint64_t LENGTH = pc::Speaker::BEEP_CYCLES;

// `changes` is the whole list expected, in order. Each entry holds the cycle, then the count and
// the gate as they stand after the change.
struct SpeakerCase {
  const char* name;
  std::function<void(pc::Machine&)> act;
  std::vector<Change> changes;
};

TEST(Speaker, EveryChangeIsStampedWithTheCycleItTakesEffectAt) {
  const SpeakerCase cases[] = {
      {"the gate opened and closed at a count",
       [](pc::Machine& m) {
         // The stamps are passed in directly, so the clock stays at 0. Setting one value carries
         // the other over: the gate closed at 40 still shows count 1000.
         m.speaker.set_count(2000, 10);
         m.speaker.set_gate(true, 20);
         m.speaker.set_count(1000, 30);
         m.speaker.set_gate(false, 40);
       },
       {{10, 2000, false}, {20, 2000, true}, {30, 1000, true}, {40, 1000, false}}},
      {"a change stamped before the last takes effect with it",
       [](pc::Machine& m) {
         // Stamps never run backwards: the count given for cycle 20 is recorded at 50.
         m.speaker.set_gate(true, 50);
         m.speaker.set_count(500, 20);
       },
       {{50, 0, true}, {50, 500, true}}},
      {"the bell written to the console beeps from the cycle it is written at",
       [](pc::Machine& m) {
         // Time passes first so that the beep starts at a cycle other than 0; the character's own
         // cost comes before it too.
         m.clock.pass(std::chrono::milliseconds(1));
         pc::CHAR_OUTPUT(m, pc::Console::BELL);
       },
       {{pc::Clock::cycles_in(std::chrono::milliseconds(1)) + pc::cost::CHAR_OUTPUT.cycles, BEEP, false},
        {pc::Clock::cycles_in(std::chrono::milliseconds(1)) + pc::cost::CHAR_OUTPUT.cycles, BEEP, true},
        {pc::Clock::cycles_in(std::chrono::milliseconds(1)) + pc::cost::CHAR_OUTPUT.cycles + LENGTH, BEEP, false}}},
      {"a key typed into a full buffer beeps",
       [](pc::Machine& m) {
         // Fifteen keys fill the buffer, so only the sixteenth beeps.
         for (int key = 0; key < 16; ++key) m.keyboard.press('a');
       },
       {{0, BEEP, false}, {0, BEEP, true}, {LENGTH, BEEP, false}}},
      {"a beep within another goes on where that one ends",
       [](pc::Machine& m) {
         m.beep();
         m.clock.pass(pc::Clock::duration_of(LENGTH / 2));
         // The first beep has already recorded its end at LENGTH, so this one's count and opening
         // move up to there, while its end still counts from the call. Were LENGTH 1000, the gate
         // would close at 1000, reopen at 1000 and close at 1500.
         m.beep();
       },
       {{0, BEEP, false},
        {0, BEEP, true},
        {LENGTH, BEEP, false},
        {LENGTH, BEEP, false},
        {LENGTH, BEEP, true},
        {pc::Clock::cycles_in(pc::Clock::duration_of(LENGTH / 2)) + LENGTH, BEEP, false}}},
  };
  for (const SpeakerCase& c : cases) {
    SCOPED_TRACE(c.name);
    QuietScreen screen;
    pc::Machine machine(screen);
    c.act(machine);
    // A beep's end is listed at once, even where the clock has not reached it.
    EXPECT_EQ(machine.speaker.changes(), c.changes);
  }
}

TEST(Speaker, TheBeepIsTheFirmwaresShortToneAndItsFrequencyTheTimersRateOverTheCount) {
  EXPECT_NEAR(pc::Speaker::frequency(BEEP), 896.4, 0.1);
  EXPECT_LT(LENGTH, pc::Clock::HZ);  // under a second
  EXPECT_GT(LENGTH, pc::Clock::HZ / 10);
  // A count of 0 stands for 65536, giving about 18.2 Hz.
  EXPECT_NEAR(pc::Speaker::frequency(0), 1193180.0 / 65536, 1e-9);
}

}  // namespace
}  // namespace sorttest::testing
