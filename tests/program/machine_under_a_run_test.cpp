// The machine under a whole program's run: what its probes are told, and the keys typed while
// the program sorts.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "program/catalogue.h"
#include "support/program/fixtures.h"

namespace sorttest::testing {
namespace {

// Types keys into the buffer once, when the sort reads the clock at its start: they wait there
// through the sort.
class TypistAtTheSortsStart final : public pc::Probe {
 public:
  explicit TypistAtTheSortsStart(std::string keys) : keys_(std::move(keys)) {}
  void clock_read(const pc::Machine& machine) override {
    if (keys_.empty()) return;
    for (char key : keys_) typed_into->keyboard.press(static_cast<std::uint8_t>(key));
    keys_.clear();
    typed_at = machine.clock.cycles();
  }
  pc::Machine* typed_into = nullptr;
  std::uint64_t typed_at = 0;

 private:
  std::string keys_;
};

// Writes down each event it is told of, as a letter.
class EventLog final : public pc::Probe {
 public:
  explicit EventLog(Updates updates) : Probe(updates) {}
  void key_wait(const pc::Machine&) override { events += 'w'; }
  void key_taken(const pc::Machine&) override { events += 't'; }
  void clock_read(const pc::Machine&) override { events += 'c'; }
  void update_complete(const pc::Machine&, pc::Update) override { events += 'u'; }
  void beep(const pc::Machine&) override { events += 'b'; }
  std::string events;
};

TEST(Machine, AProbeThatHearsNoUpdatesIsToldOfEverythingElse) {
  QuietScreen screen;
  pc::Machine machine(screen);
  EventLog unheard(pc::Probe::Updates::Unheard);
  EventLog heard(pc::Probe::Updates::Heard);
  machine.attach(unheard);
  machine.attach(heard);
  EXPECT_EQ(run_on(machine, HEAPSRT5), 0);
  std::string others = heard.events;
  std::erase(others, 'u');
  EXPECT_GT(heard.events.size(), others.size());
  EXPECT_EQ(unheard.events, others);
}

TEST(Keyboard, TheSixteenthKeyTypedDuringASortIsDroppedAndBeeps) {
  QuietScreen screen;
  pc::Machine machine(screen);
  BeepCounter beeps;
  TypistAtTheSortsStart typist("abcdefghijklmnop");  // sixteen keys
  typist.typed_into = &machine;
  machine.attach(beeps);
  machine.attach(typist);
  EXPECT_EQ(run_on(machine, SELSORT), 0);
  EXPECT_EQ(beeps.at_cycles, std::vector<std::uint64_t>{typist.typed_at});
  // The last pause took the first key and echoed it; the rest waited, the sixteenth never came.
  EXPECT_TRUE(screen.output.ends_with(" finis.\r\na")) << screen.output;
  std::string left;
  while (!machine.keyboard.empty()) left.push_back(static_cast<char>(machine.keyboard.take()));
  EXPECT_EQ(left, "bcdefghijklmno");
  EXPECT_EQ(pc::Keyboard::CAPACITY, 15u);
}

}  // namespace
}  // namespace sorttest::testing
