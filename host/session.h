#pragma once
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "machine/machine.h"

namespace pc {

// The line --version prints: "selsort (sorttest) 1.0.0".
std::string version_text(std::string_view program_name);

// Runs a program (which answers its return code) on a fresh emulated PC set up as the command line asks: the screen, the clock,
// the trace, the screenshot, the stats and the recording. Answers the exit code: the program's
// own, or 1 when an output file, standard output or the --stats table on standard error could
// not be written, 2 for bad options or outputs known bad before the run (nothing runs).
int run_session(std::string_view program_name, std::span<const std::string_view> args,
                const std::function<int(Machine&)>& program);
int run_session(std::string_view program_name, int argc, char** argv,
                const std::function<int(Machine&)>& program);

}  // namespace pc
