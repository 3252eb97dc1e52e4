#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/run/command_line.h"
#include "host/run/settings.h"
#include "program/input.h"

namespace pc {

// The programs' options, each row with its effect on the settings.
std::span<const Option<Settings>> option_table();
// The row of the option called `name` (without its dashes), which is there.
const Option<Settings>& option_named(std::string_view name);

struct ParseResult {
  Settings settings;
  std::string error;  // one line naming the option and the problem; empty when all is well
};

// The programs take no operands.
inline constexpr Operands NO_OPERANDS{"the programs take options only"};
// Reads the programs' options; a command that runs them and takes operands of its own says
// where they go.
ParseResult parse_options(std::span<const std::string_view> args, const Operands& operands = NO_OPERANDS);

// Parses HH:MM:SS.hh (hours 0 to 23, one or two digits) into microseconds since midnight.
std::optional<std::uint64_t> parse_time_of_day(std::string_view text);

// --input, in every executable's table: the names it takes (for the help and the completion)
// and its help; each kind is described under the options by inputs_text().
inline constexpr std::string_view INPUT_VALUES =
    "original|sorted|reversed|nearly-sorted|organ-pipe|few-distinct|seed:N";
inline constexpr std::string_view INPUT_HELP =
    "the records sorted: the generated ones (original, the default) or others, as listed "
    "under Inputs; the generation and its time are the same for all";

// A file option's value, for every executable: any name but the empty one ("-" is standard
// output) sets `path`; answers the problem, or none.
Problem file_name(std::string& path, std::string_view value);

// --input's value, for every executable that takes it: sets `input`, or answers the problem.
Problem parse_input(sorttest::Input& input, std::string_view value);
// The kinds --input takes, listed as the help lists the options, under a heading.
std::string inputs_text();

// The --help text for a program, with what it does (`about`, whole lines) under the usage line.
std::string usage_text(std::string_view program, std::string_view about = {});

}  // namespace pc
