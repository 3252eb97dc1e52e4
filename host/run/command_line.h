#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/run/problem.h"

// One command-line parser for every executable, in the GNU style: --name=VALUE and --name VALUE,
// an optional value only after "=", -h and -V beside --help and --version, short options
// bundled (-hV), and "--" ending the options. Each executable gives a table whose rows carry
// their own parsing and effect; its usage text is made from the same table.
namespace pc {

// Whether an option takes a value: never, always (--name VALUE or --name=VALUE), or only in
// the --name=VALUE form.
enum class ValueKind : std::uint8_t { None, Required, Optional };

// What the parser and the usage text read of a row, whatever the table fills.
struct OptionSpec {
  std::string_view name;  // "colour", given as --colour
  ValueKind value;
  std::string_view value_name;  // "white|green|amber", "FILE"
  std::string_view help;
  char letter = 0;          // 'h': -h as well
  std::string_view also{};  // another spelling accepted ("color"), named in the help
};

// A row of an executable's table: the option, and what its value does to the settings it
// fills; `apply` answers the problem with the value, or none. `given` tells an optional value
// that is empty ("--stats=") from one that is absent ("--stats").
template <typename Target>
struct Option : OptionSpec {
  Problem (*apply)(Target& target, std::string_view value, bool given);
};

// The rows every executable has; the table's target has `help` and `version`.
template <typename Target>
inline constexpr Option<Target> HELP_OPTION{{"help", ValueKind::None, "", "show this help and exit", 'h'},
                                            [](Target& target, std::string_view, bool) -> Problem {
                                              target.help = true;
                                              return {};
                                            }};
template <typename Target>
inline constexpr Option<Target> VERSION_OPTION{{"version", ValueKind::None, "", "show the version and exit", 'V'},
                                               [](Target& target, std::string_view, bool) -> Problem {
                                                 target.version = true;
                                                 return {};
                                               }};

// What a command line does with its operands, the arguments that are not options: refuses
// them, giving `refused_because` ("the programs take options only") as the reason, or, when
// `taken` is set, puts them there in order. With `first_ends_options`, the first operand ends
// the options: it and everything after it are operands, as a command and its own arguments.
struct Operands {
  std::string_view refused_because{};
  std::vector<std::string_view>* taken = nullptr;
  bool first_ends_options = false;
};

// Reads `args` against the specs, calling apply(row, value, given) for each option in order;
// everything after "--" is an operand. Answers the first problem as one line naming the
// option, or none. An operand refused after an option whose value goes only after "=" is
// refused with how to give that value.
Problem read_options(std::span<const OptionSpec* const> specs, std::span<const std::string_view> args,
                     const std::function<Problem(std::size_t row, std::string_view value, bool given)>& apply,
                     const Operands& operands);

// The options of the specs as --help lists them, each help wrapped to the terminal's 80 columns.
std::string options_text(std::span<const OptionSpec* const> specs);

// A value an option takes, with what it means, listed under the options in the same columns.
struct Term {
  std::string_view name;
  std::string_view means;
};
std::string terms_text(std::span<const Term> terms);

template <typename Target>
std::vector<const OptionSpec*> specs_of(std::span<const Option<Target>> table) {
  std::vector<const OptionSpec*> specs;
  for (const Option<Target>& option : table) specs.push_back(&option);
  return specs;
}

// Parses a command line into `target` with the table; answers the problem, or none.
template <typename Target>
Problem parse_command_line(std::span<const Option<Target>> table, std::span<const std::string_view> args,
                           Target& target, const Operands& operands) {
  return read_options(
      specs_of(table), args,
      [&](std::size_t row, std::string_view value, bool given) { return table[row].apply(target, value, given); },
      operands);
}
// The same for a command that takes options only; `refused_because` says so.
template <typename Target>
Problem parse_command_line(std::span<const Option<Target>> table, std::span<const std::string_view> args,
                           Target& target, std::string_view refused_because) {
  return parse_command_line(table, args, target, Operands{refused_because});
}

// Of `names`, the one a mistyped `word` most likely meant: the nearest in edits (a letter
// added, dropped, changed, or two swapped; case aside), if it is near enough that the
// suggestion makes sense; else none.
std::optional<std::string_view> nearest_name(std::string_view word, std::span<const std::string_view> names);

template <typename Target>
std::string options_text(std::span<const Option<Target>> table) {
  return options_text(specs_of(table));
}

// A value as a message shows it: in single quotes, with control characters, backslashes and
// bytes that are not UTF-8 escaped (\n, \x1b), so that no value can move the cursor or change
// the colours of the terminal that shows the message.
std::string quoted(std::string_view value);
// The same without the quotes, for an option's name.
std::string escaped(std::string_view value);

}  // namespace pc
