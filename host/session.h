#pragma once
#include <functional>
#include <span>
#include <string_view>

#include "machine/machine.h"
#include "program/bar_watcher.h"

namespace pc {

// A program run on the session's machine, telling the given instruments of each bar.
using SessionProgram = std::function<int(Machine&, std::span<sorttest::BarWatcher* const>)>;

// Runs a program (which answers its return code) on a fresh emulated PC set up as the command line asks: the screen, the clock,
// the trace, the screenshot, the stats and the recording. Answers the exit code: the program's
// own, or 1 when an output file could not be written at the end, 2 for bad options (nothing
// runs).
int run_session(std::string_view program_name, std::span<const std::string_view> args,
                const SessionProgram& program);
int run_session(std::string_view program_name, int argc, char** argv,
                const SessionProgram& program);

}  // namespace pc
