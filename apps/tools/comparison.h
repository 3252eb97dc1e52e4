#pragma once
#include <span>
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

  // The emulated seconds of the phase named ("build" or "sort"); 0 when there is none.
  double phase_seconds(std::string_view name) const;
};

// Every program of the catalogue, in its order, on the input, each with its clock started at
// the same time of day.
std::vector<Result> run_all(const sorttest::Input& input = {});

// The screens of the result's timed phases at their moments, from a second run of its
// program that knows each phase's redraws.
MomentRow moments_of(const Result& result);

// The comparison's command line: `sortcompare [OPTION]...`, and `sorttest compare` under
// another name. Answers the exit code.
int compare_command(std::string_view name, std::span<const std::string_view> args);

}  // namespace sortcompare
