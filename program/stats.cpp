#include "program/stats.h"

#include <cstdio>
#include <utility>

#include "machine/machine.h"
#include "program/json_text.h"
#include "program/text_table.h"

namespace pc {
namespace {

// The counters shown for a phase, with their heading and JSON names.
struct Column {
  Tally tally;
  const char* heading;
  const char* key;
};
constexpr Column COUNTED[] = {
    {Tally::Comparisons, "comparisons", "comparisons"},
    {Tally::Exchanges, "exchanges", "exchanges"},
    {Tally::Moves, "moves", "moves"},
    {Tally::Redraws, "redraws", "redraws"},
    {Tally::PixelWrites, "pixel writes", "pixel_writes"},
};

// A phase's first or last redraw number as shown; `none` for a phase that redrew nothing,
// which has neither.
std::string redraw_number(const PhaseStats& phase, std::uint64_t number, const char* none) {
  return phase.count(Tally::Redraws) > 0 ? std::to_string(number) : none;
}

}  // namespace

void PhaseStatistics::clock_read(const Machine& machine) {
  readings_.push_back({machine.clock.tallies(), machine.clock.cycles(), std::chrono::steady_clock::now()});
}

std::vector<PhaseStats> PhaseStatistics::phases() const {
  std::vector<PhaseStats> phases;
  const std::size_t count = readings_.size() / 2;
  for (std::size_t p = 0; p < count; ++p) {
    const Reading& start = readings_[2 * p];
    const Reading& end = readings_[2 * p + 1];
    PhaseStats phase;
    phase.name = p + 1 == count ? "sort" : "build";
    for (std::size_t t = 0; t < TALLY_COUNT; ++t) phase.counts[t] = end.tallies[t] - start.tallies[t];
    phase.cycles = end.cycles - start.cycles;
    phase.host = std::chrono::duration_cast<std::chrono::nanoseconds>(end.host - start.host);
    phase.first_redraw = start.tallies[static_cast<std::size_t>(Tally::Redraws)] + 1;
    phase.last_redraw = end.tallies[static_cast<std::size_t>(Tally::Redraws)];
    phases.push_back(phase);
  }
  return phases;
}

std::string stats_table(std::string_view program, std::span<const PhaseStats> phases, const sorttest::Input& input) {
  std::vector<std::vector<std::string>> rows{{"phase"}};
  for (const Column& column : COUNTED) rows[0].emplace_back(column.heading);
  rows[0].insert(rows[0].end(), {"first redraw", "last redraw", "emulated s", "host ms"});
  for (const PhaseStats& phase : phases) {
    std::vector<std::string> row{std::string(phase.name)};
    for (const Column& column : COUNTED) row.push_back(std::to_string(phase.count(column.tally)));
    row.push_back(redraw_number(phase, phase.first_redraw, "-"));
    row.push_back(redraw_number(phase, phase.last_redraw, "-"));
    row.push_back(fixed_point(phase.emulated_seconds(), 3));
    row.push_back(fixed_point(phase.host_seconds() * 1000.0, 3));
    rows.push_back(std::move(row));
  }
  return sorttest::run_title(program, input) + ": the timed phases\n" + aligned_table(rows);
}

std::string stats_json(std::string_view program, std::span<const PhaseStats> phases, const sorttest::Input& input) {
  Json document{{"program", program}};
  if (input != sorttest::Input{}) document["input"] = sorttest::input_name(input);
  Json& rows = document["phases"] = Json::array();
  for (const PhaseStats& phase : phases) {
    Json row{{"phase", phase.name}};
    // A phase that redrew nothing has no first or last redraw.
    const bool redrawn = phase.count(Tally::Redraws) > 0;
    for (const Column& column : COUNTED) row[column.key] = phase.count(column.tally);
    row["first_redraw"] = redrawn ? Json(phase.first_redraw) : Json(nullptr);
    row["last_redraw"] = redrawn ? Json(phase.last_redraw) : Json(nullptr);
    row["emulated_cycles"] = phase.cycles;
    row["emulated_seconds"] = rounded(phase.emulated_seconds(), 6);
    row["host_seconds"] = rounded(phase.host_seconds(), 9);
    rows.push_back(std::move(row));
  }
  return json_text(document);
}

std::vector<std::string> counter_fields(const Clock& clock) {
  std::vector<std::string> fields;
  for (auto [name, tally] : {std::pair{"comparisons ", Tally::Comparisons},
                             {"exchanges ", Tally::Exchanges},
                             {"moves ", Tally::Moves},
                             {"redraws ", Tally::Redraws}})
    fields.push_back(name + std::to_string(clock.tally(tally)));
  return fields;
}

}  // namespace pc
