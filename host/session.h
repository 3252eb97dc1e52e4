#pragma once
#include <span>
#include <string_view>

#include "program/driver.h"

namespace pc {

// Runs one of the programs on a fresh emulated PC set up as the command line asks: the screen,
// the clock, the trace, the screenshot, the stats and the recording. Answers the exit code: the
// program's own, or 1 when an output file, standard output or the --stats table on standard
// error could not be written, 2 for bad options or outputs known bad before the run (nothing
// runs).
int run_session(const sorttest::ProgramDescription& program, std::span<const std::string_view> args);
// The same from a program's entry point.
int run_session(const sorttest::ProgramDescription& program, int argc, char** argv);

}  // namespace pc
