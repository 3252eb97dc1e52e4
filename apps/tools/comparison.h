#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pictures.h"
#include "program/driver.h"
#include "program/input.h"
#include "program/stats.h"

// Every program run headless, in-process, on the same fixed data: what `sorttest list` shows
// and what the comparison tables and draws.
namespace sortcompare {

struct Result {
  const sorttest::ProgramDescription* program;
  sorttest::Input input;               // what it sorted
  std::vector<pc::PhaseStats> phases;  // a heap program's build, then the sort
  pc::PhaseStats total;                // the timed phases added up
  std::vector<std::string> printed;    // each phase's elapsed time as the program printed it, "0:00:26.65"

  // The elapsed seconds the program printed for the phase named ("build" or "sort"), "26.65";
  // empty when it has no such phase.
  std::string printed_seconds(std::string_view name) const;
};

// Every program of the catalogue, in its order, on the input, each with its clock started at
// the same time of day, 10:00:00.00, and its pauses answered at once.
std::vector<Result> run_all(const sorttest::Input& input = {});

// The screens of the result's timed phases at their moments, from a second run of its
// program that knows each phase's redraws.
MomentRow moments_of(const Result& result);

// The comparison's command line: `sortcompare [OPTION]...`, and `sorttest compare` under
// another name. Answers the exit code.
int compare_command(std::string_view name, std::span<const std::string_view> args);

}  // namespace sortcompare
