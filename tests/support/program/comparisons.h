#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "machine/machine.h"
#include "program/bar_watcher.h"
#include "program/driver.h"
#include "program/stats.h"

// The comparisons a sort announces, watched through a whole run.
namespace sorttest::testing {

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
// A whole run of the program, every comparison it announces watched.
Watched watch(const ProgramDescription& program);

}  // namespace sorttest::testing
