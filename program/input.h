#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "program/work_area.h"

// The data the sort is given: the generated records, or the same run of the program on other
// records in slots 1 to 639, so that one algorithm can be watched and timed on other data.
namespace sorttest {

enum class InputKind : std::uint8_t { Original, Sorted, Reversed, NearlySorted, OrganPipe, FewDistinct, Seed };

struct Input {
  InputKind kind = InputKind::Original;
  std::uint32_t seed = LCG_SEED;  // the generator's start, used by InputKind::Seed only

  friend bool operator==(const Input&, const Input&) = default;
};

// A kind by its name, with what it puts in slots 1 to 639, in words for the help and the manual.
struct InputKindName {
  std::string_view name;
  InputKind kind;
  std::string_view means;
};

// Every kind, `original` first; the seed kind's name is "seed:N".
std::span<const InputKindName> input_kinds();

// "sorted", "seed:42": the name that chooses this input.
std::string input_name(const Input& input);

// How a run names itself where it shows its program: "selsort", or "selsort on sorted".
std::string run_title(std::string_view program, const Input& input);

// The input a name chooses, or nothing when it names none (seed:N takes N from 0 to 4294967295,
// in decimal digits).
std::optional<Input> input_from_name(std::string_view name);

// Where the generator starts for this input.
std::uint32_t generator_seed(const Input& input);

// Rearranges the generated records of slots 1 to SORT_LAST as the input asks. Free on the
// emulated clock: the data is the experiment's, not part of the program's work.
void ARRANGE_INPUT(WorkArea& w, const Input& input);

}  // namespace sorttest
