#pragma once
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "machine/clock.h"
#include "machine/probe.h"
#include "program/cost_model.h"
#include "program/input.h"

namespace pc {

// What one timed phase of a run cost: the cost accounting's counters over the phase, its
// emulated time and the host's time for it.
struct PhaseStats {
  std::string_view name;  // "sort", or "build" for the phase before a heap program's sort
  Tallies counts{};
  std::uint64_t cycles = 0;
  std::chrono::nanoseconds host{};
  // The run's redraw numbers of the phase's first and last bar redraw (the last is one before
  // the first when the phase redrew none).
  std::uint64_t first_redraw = 0, last_redraw = 0;

  std::uint64_t count(Tally tally) const { return counts[static_cast<std::size_t>(tally)]; }
  double emulated_seconds() const { return static_cast<double>(cycles) / static_cast<double>(Clock::HZ); }
  double host_seconds() const { return std::chrono::duration<double>(host).count(); }
};

// Cuts a run into its timed phases at the program's readings of the clock. The programs read
// it immediately before and immediately after each timed routine and nowhere else, so readings
// 1 and 2 enclose the first phase and 3 and 4 the second. Each reading keeps the clock's
// counters as they stand: the figures are the cost accounting's own.
class PhaseStatistics final : public Probe {
 public:
  PhaseStatistics() : Probe(Updates::Unheard) {}
  void clock_read(const Machine& machine) override;
  // The phases of the readings so far; the last is the sort, one before it the build.
  std::vector<PhaseStats> phases() const;

 private:
  struct Reading {
    Tallies tallies;
    std::uint64_t cycles;
    std::chrono::steady_clock::time_point host;
  };
  std::vector<Reading> readings_;
};

// The phases as an aligned table, with a heading line naming the program, and the input when it
// is not the original.
std::string stats_table(std::string_view program, std::span<const PhaseStats> phases,
                        const sorttest::Input& input = {});
// The same figures as one JSON object; an "input" member only for an input other than the original.
std::string stats_json(std::string_view program, std::span<const PhaseStats> phases, const sorttest::Input& input = {});

// The counters of the run so far, each a short field ("comparisons 12"), for a window title or
// a status line.
std::vector<std::string> counter_fields(const Clock& clock);

}  // namespace pc
