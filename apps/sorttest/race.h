#pragma once
#include <span>
#include <string_view>

namespace sorttest {

// `sorttest race [NAME]... [OPTION]...`: the programs named, or all ten, at once on the same
// data in lockstep on emulated time, then their standings. Answers the exit code.
int race_command(std::span<const std::string_view> args);

}  // namespace sorttest
