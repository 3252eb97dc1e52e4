// The comparisons a sort announces: one for every key comparison the clock charges, in the order
// they are made among the redraws; selection sort's scan as it makes it; the quicksorts'
// partitioning record named as held; and --trace-compares writing them among the trace's lines.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "program/catalogue.h"
#include "program/cost_model.h"
#include "program/driver.h"
#include "program/stats.h"
#include "support/fixtures.h"

namespace sorttest::testing {
namespace {

// Each comparison announced, with the clock's count of comparisons and redraws at the moment,
// and how many had been announced at each reading of the clock; and how many of the records
// told were not what the bar of their slot, drawn before, shows.
class Comparisons final : public CompareWatcher, public BarWatcher, public pc::Probe {
 public:
  explicit Comparisons(const pc::Machine& machine) : Probe(Updates::Unheard), machine_(machine) {}
  struct Seen {
    std::uint16_t first, second;
    std::uint64_t charged;  // comparisons the clock has charged when it is announced
    std::uint64_t redraws;  // bars redrawn before it
  };
  void compared(std::uint16_t first, std::uint16_t second, const Record& first_record,
                const Record& second_record) override {
    seen.push_back({first, second, machine_.clock.tally(pc::Tally::Comparisons), redraws_});
    for (const auto& [slot, record] : {std::pair{first, &first_record}, std::pair{second, &second_record}})
      if (slot < shown_.size() && shown_[slot] && *shown_[slot] != *record) ++unlike_their_bars;
  }
  void bar_plotted(std::uint16_t slot, const Record& record) override {
    ++redraws_;
    shown_.at(slot) = record;
  }
  void clock_read(const pc::Machine&) override { at_readings.push_back(seen.size()); }
  std::vector<Seen> seen;
  std::vector<std::size_t> at_readings;
  std::uint64_t unlike_their_bars = 0;

 private:
  const pc::Machine& machine_;
  std::uint64_t redraws_ = 0;
  std::array<std::optional<Record>, SORT_LAST + 1> shown_{};  // what each slot's bar shows
};

struct Watched {
  std::vector<pc::PhaseStats> phases;
  std::vector<Comparisons::Seen> seen;
  std::vector<std::size_t> at_readings;
  std::uint64_t unlike_their_bars;
};
Watched watch(const ProgramDescription& program) {
  QuietScreen screen;
  pc::Machine machine(screen);
  pc::PhaseStatistics statistics;
  machine.attach(statistics);
  Comparisons comparisons(machine);
  machine.attach(comparisons);
  BarWatcher* bars[] = {&comparisons};
  CompareWatcher* compares[] = {&comparisons};
  EXPECT_EQ(run_on(machine, program, bars, {}, compares), 0);
  return {statistics.phases(), comparisons.seen, comparisons.at_readings, comparisons.unlike_their_bars};
}

TEST(Compares, EveryProgramAnnouncesEachComparisonItChargesAsItChargesIt) {
  for (const ProgramDescription* program : ALL_PROGRAMS) {
    SCOPED_TRACE(program->name);
    const Watched run = watch(*program);
    // The n-th announced is the n-th charged: none is missed, none made up, none out of turn.
    for (std::size_t i = 0; i < run.seen.size(); ++i) ASSERT_EQ(run.seen[i].charged, i + 1) << "comparison " << i;
    // Between each timed phase's two readings of the clock, as many as --stats counts in it;
    // none outside the phases.
    ASSERT_EQ(run.at_readings.size(), 2 * run.phases.size());
    std::uint64_t counted = 0;
    for (std::size_t p = 0; p < run.phases.size(); ++p) {
      EXPECT_EQ(run.at_readings[2 * p + 1] - run.at_readings[2 * p], run.phases[p].count(pc::Tally::Comparisons))
          << run.phases[p].name;
      counted += run.phases[p].count(pc::Tally::Comparisons);
    }
    EXPECT_EQ(run.seen.size(), counted);
    // Each record told is the one compared: a shown slot's is what its bar shows.
    EXPECT_EQ(run.unlike_their_bars, 0u);
  }
}

TEST(Compares, SelectionSortsScanComparesTheLargestSoFarWithEachSlotDownToTheFirst) {
  const Watched run = watch(SELSORT);
  // Every pass scans slots L down to 1 with the largest so far, starting at L itself: L
  // comparisons for the pass that ends at slot L, from 639 down to 2.
  std::size_t at = 0;
  for (std::uint16_t last = SORT_LAST; last >= 2; --last) {
    SCOPED_TRACE(last);
    std::uint16_t largest = last;
    for (std::uint16_t slot = last; slot >= 1; --slot, ++at) {
      ASSERT_LT(at, run.seen.size());
      ASSERT_EQ(run.seen[at].second, slot);
      // The first operand is the largest found so far: it moves only to the slot just compared.
      ASSERT_TRUE(run.seen[at].first == largest || run.seen[at].first == slot + 1);
      largest = run.seen[at].first;
    }
  }
  EXPECT_EQ(at, run.seen.size());
  EXPECT_EQ(run.seen.size(), 204'479u);
  EXPECT_EQ(run.seen[0].first, SORT_LAST);
  EXPECT_EQ(run.seen[0].second, SORT_LAST);
}

TEST(Compares, TheQuicksortsCompareWithTheHeldPartitioningRecord) {
  for (const ProgramDescription* program : {&QUIKSORT, &SNGSORT}) {
    SCOPED_TRACE(program->name);
    std::uint64_t held = 0;
    for (const Comparisons::Seen& seen : watch(*program).seen) {
      ASSERT_FALSE(seen.first == HELD_RECORD && seen.second == HELD_RECORD);
      if (seen.first == HELD_RECORD || seen.second == HELD_RECORD) ++held;
      for (const std::uint16_t slot : {seen.first, seen.second}) {
        if (slot != HELD_RECORD) {
          ASSERT_LE(slot, SORT_LAST + 1);
        }
      }
    }
    if (program == &QUIKSORT) {
      EXPECT_GT(held, 0u);
    }
  }
}

TEST(Compares, TheTraceWritesAComparisonLineForEachAmongItsRedrawsAndPauses) {
  const std::string trace = temp_path("trace.txt");
  std::string output;
  ASSERT_EQ(run_program("quiksort", "--display=none --trace=" + trace + " --trace-compares", output), 0);
  const std::string with = read_file(trace);
  ASSERT_EQ(run_program("quiksort", "--display=none --trace=" + trace, output), 0);
  const std::string without = read_file(trace);
  std::istringstream lines(with);
  std::string line, others;
  std::uint64_t compares = 0, held = 0;
  while (std::getline(lines, line)) {
    if (line.rfind("compare ", 0) != 0) {
      others += line + "\n";
      continue;
    }
    ++compares;
    if (line.find("held") != std::string::npos) ++held;
  }
  // Without the comparisons it is the trace of before, line for line.
  EXPECT_EQ(others, without);
  const Watched run = watch(QUIKSORT);
  EXPECT_EQ(compares, run.seen.size());
  EXPECT_GT(held, 0u);
  // Its first comparison is written as the scan made it.
  const std::string first =
      with.substr(with.find("compare "), with.find('\n', with.find("compare ")) - with.find("compare "));
  const Comparisons::Seen& made = run.seen.front();
  const auto name = [](std::uint16_t slot) { return slot == HELD_RECORD ? std::string("held") : std::to_string(slot); };
  EXPECT_EQ(first, "compare " + name(made.first) + " " + name(made.second));
  EXPECT_EQ(run_program("quiksort", "--display=none --trace-compares", output), 2);
}

}  // namespace
}  // namespace sorttest::testing
