#include "program/phases.h"

#include <algorithm>

#include "program/catalogue.h"

namespace sorttest {
namespace {

constexpr Phase WITH_BUILD[] = {Phase::Generating, Phase::Drawing, Phase::Building, Phase::Sorting, Phase::Done};
constexpr Phase WITHOUT_BUILD[] = {Phase::Generating, Phase::Drawing, Phase::Sorting, Phase::Done};

}  // namespace

std::string_view name_of(Phase phase) {
  switch (phase) {
    case Phase::Generating: return "generating";
    case Phase::Drawing: return "drawing";
    case Phase::Building: return "building";
    case Phase::Sorting: return "sorting";
    case Phase::Done: break;
  }
  return "done";
}

std::span<const Phase> phases_of(std::string_view program) {
  // Not std::ranges::find, which the browser build's C++ library (LLVM 14's) does not have.
  const auto* const* found =
      std::find_if(std::begin(ALL_PROGRAMS), std::end(ALL_PROGRAMS),
                   [&](const ProgramDescription* described) { return described->name == program; });
  if (found != std::end(ALL_PROGRAMS) && (*found)->build != nullptr) return WITH_BUILD;
  return WITHOUT_BUILD;
}

Phase phase_after(std::string_view program, int pauses, bool waiting) {
  const std::span<const Phase> phases = phases_of(program);
  const std::size_t last_pause = phases.size() - 2;
  const auto at = static_cast<std::size_t>(std::max(pauses, 0));
  if (at >= last_pause && (waiting || at > last_pause)) return Phase::Done;
  return phases[at];
}

}  // namespace sorttest
