#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace sorttest {

// The parts of a run as the person watching sees them: the records are generated, the bars
// drawn, a heap program's heap built, each of these ending at a pause; the records sorted; and
// the program done, its times printed, at its last pause.
enum class Phase : std::uint8_t { Generating, Drawing, Building, Sorting, Done };

std::string_view name_of(Phase phase);

// The phases of the program named, in order.
std::span<const Phase> phases_of(std::string_view program);

// The phase a run of the program is in, `pauses` pauses answered; `waiting` at the next one, whose
// phase has just ended (the last pause's is Done).
Phase phase_after(std::string_view program, int pauses, bool waiting);

}  // namespace sorttest
