#pragma once
#include <span>
#include <string>
#include <string_view>

#include "host/options.h"
#include "host/run/command_line.h"

namespace pc {

// The race's options: those of the programs that a race can do, in its own words.
std::span<const Option<Settings>> race_option_table();

// The race's --help.
std::string race_usage_text();

// `sorttest race [NAME]... [OPTION]...`: the programs named, or all ten, at once on the same
// data in lockstep on emulated time, then their standings, with the outputs and the view the
// options ask for. An option that cannot apply to the race as asked is refused before
// anything runs. Answers the exit code: 0 when every program ran to its end, 1 when an output
// could not be written, 2 for a bad name or option or an output that cannot be written, 130
// when interrupted or when the view was closed before the end.
int run_race_session(std::span<const std::string_view> args);

}  // namespace pc
