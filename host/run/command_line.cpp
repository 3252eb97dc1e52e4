#include "host/run/command_line.h"

#include <algorithm>

namespace pc {
namespace {

// The length of the printable UTF-8 character that `text` starts with, or 0 when it starts with
// something else: a control character of either set, a malformed or an overlong sequence.
std::size_t printable_character(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  if (byte(0) >= 0x20 && byte(0) < 0x7f) return 1;
  // The sequence's length from its lead byte; 0xc0, 0xc1 and above 0xf4 lead none.
  const std::size_t length = byte(0) < 0xc2 ? 0 : byte(0) < 0xe0 ? 2 : byte(0) < 0xf0 ? 3 : byte(0) < 0xf5 ? 4 : 0;
  if (length == 0 || text.size() < length) return 0;
  char32_t code = byte(0) & (0x7fu >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0) != 0x80) return 0;
    code = code << 6 | (byte(i) & 0x3fu);
  }
  constexpr char32_t SMALLEST[] = {0, 0, 0xa0, 0x800, 0x10000};  // below these: overlong, or C1
  const bool surrogate = code >= 0xd800 && code <= 0xdfff;
  return code < SMALLEST[length] || surrogate || code > 0x10ffff ? 0 : length;
}

constexpr std::size_t HELP_COLUMN = 30;
constexpr std::size_t LINE_WIDTH = 79;

// An option's help in lines that fit the terminal's 80 columns, indented to the help column.
std::string wrapped(std::string_view help) {
  std::string text;
  std::size_t column = HELP_COLUMN;
  while (!help.empty()) {
    const auto space = help.find(' ');
    const std::string_view word = help.substr(0, space);
    help = space == std::string_view::npos ? std::string_view{} : help.substr(space + 1);
    if (column > HELP_COLUMN && column + 1 + word.size() > LINE_WIDTH) {
      text.append("\n").append(HELP_COLUMN, ' ');
      column = HELP_COLUMN;
    } else if (column > HELP_COLUMN) {
      text += ' ';
      ++column;
    }
    text += word;
    column += word.size();
  }
  return text + "\n";
}

// A term and its help, the help from the help column on.
std::string term_text(const std::string& left, std::string_view help) {
  return left +
         (left.size() < HELP_COLUMN ? std::string(HELP_COLUMN - left.size(), ' ')
                                    : std::string("\n") + std::string(HELP_COLUMN, ' ')) +
         wrapped(help);
}

std::string lowercase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// A long option's name as typed: "display" of "--display=none".
std::string_view long_name(std::string_view arg) {
  const std::string_view name = arg.substr(2);
  return name.substr(0, name.find('='));
}

// The row of the long option `name` (either spelling), or of the short option `letter`.
std::optional<std::size_t> find_row(std::span<const OptionSpec* const> specs, std::string_view name, char letter) {
  for (std::size_t row = 0; row < specs.size(); ++row) {
    const OptionSpec& spec = *specs[row];
    if (letter != 0 ? spec.letter == letter : name == spec.name || (!spec.also.empty() && name == spec.also))
      return row;
  }
  return std::nullopt;
}

// An unknown long option as a message names it, with the option it most likely meant.
std::string unknown_long_option(std::span<const OptionSpec* const> specs, std::string_view name) {
  std::vector<std::string_view> names;
  for (const OptionSpec* spec : specs) {
    names.push_back(spec->name);
    if (!spec->also.empty()) names.push_back(spec->also);
  }
  std::string line = "--" + escaped(name) + ": unknown option";
  if (const auto meant = nearest_name(name, names)) line.append("; did you mean '--").append(*meant).append("'?");
  return line + " (see --help)";
}

// Whether an argument is an option rather than a value: "-" alone is a value (standard output).
bool is_option(std::string_view arg) { return arg.size() > 1 && arg[0] == '-'; }

// The number of edits from one word to the other: a letter added, dropped or changed, or two
// next to each other swapped.
std::size_t edit_distance(std::string_view a, std::string_view b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i)
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

}  // namespace

std::string escaped(std::string_view value) {
  std::string text;
  for (std::size_t i = 0; i < value.size();) {
    const auto byte = static_cast<unsigned char>(value[i]);
    const std::size_t length = byte == '\\' ? 0 : printable_character(value.substr(i));
    if (length > 0) {
      text.append(value.substr(i, length));
      i += length;
      continue;
    }
    constexpr char HEX[] = "0123456789abcdef";
    if (byte == '\\') text += "\\\\";
    else if (byte == '\n') text += "\\n";
    else if (byte == '\t') text += "\\t";
    else if (byte == '\r') text += "\\r";
    else text.append("\\x").append(1, HEX[byte >> 4]).append(1, HEX[byte & 15]);
    ++i;
  }
  return text;
}

// Appended rather than added to a literal: GCC 12 at -O3 warns falsely (-Wrestrict) of that.
std::string quoted(std::string_view value) { return std::string("'").append(escaped(value)).append("'"); }

std::optional<std::string_view> nearest_name(std::string_view word, std::span<const std::string_view> names) {
  // A third of the word's letters may be wrong, and at least one: "lsit" for list, "quicksort"
  // for quiksort, but nothing for "bogus".
  const std::size_t limit = std::max<std::size_t>(1, word.size() / 3);
  const std::string typed = lowercase(word);
  std::optional<std::string_view> nearest;
  std::size_t nearest_distance = limit + 1;
  for (std::string_view name : names)
    if (const std::size_t distance = edit_distance(typed, lowercase(name)); distance < nearest_distance) {
      nearest = name;
      nearest_distance = distance;
    }
  return nearest;
}

Problem read_options(std::span<const OptionSpec* const> specs, std::span<const std::string_view> args,
                     const std::function<Problem(std::size_t row, std::string_view value, bool given)>& apply,
                     const Operands& operands) {
  const OptionSpec* bare_optional = nullptr;  // the option before, when its value could only follow "="
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (!options_ended && arg == "--") {
      options_ended = true;
      bare_optional = nullptr;
      continue;
    }
    if (options_ended || !is_option(arg)) {
      if (operands.taken != nullptr) {
        operands.taken->push_back(arg);
        options_ended = options_ended || operands.first_ends_options;
        continue;
      }
      std::string reason(operands.refused_because);
      if (bare_optional != nullptr)
        reason = "--" + std::string(bare_optional->name) + " takes its " + lowercase(bare_optional->value_name) +
                 " as --" + std::string(bare_optional->name) + "=" + std::string(bare_optional->value_name);
      return quoted(arg) + ": unexpected argument (" + reason + ")";
    }
    bare_optional = nullptr;
    if (arg.starts_with("--")) {
      const std::string_view name = long_name(arg);
      const auto row = find_row(specs, name, 0);
      if (!row) return unknown_long_option(specs, name);
      const OptionSpec& spec = *specs[*row];
      const auto equals = arg.find('=');
      const bool given = equals != std::string_view::npos;
      std::string_view value;
      if (given) {
        if (spec.value == ValueKind::None) return "--" + escaped(name) + ": takes no value";
        value = arg.substr(equals + 1);
      } else if (spec.value == ValueKind::Required) {
        // A next argument that is an option ("--trace --help") means the value was left out.
        if (i + 1 >= args.size() || is_option(args[i + 1]))
          return "--" + escaped(name) + ": needs a value (" + std::string(spec.value_name) + ")";
        value = args[++i];
      }
      if (spec.value == ValueKind::Optional && !given) bare_optional = &spec;
      if (Problem problem = apply(*row, value, given)) return problem.about("--" + escaped(name));
      continue;
    }
    // Short options, one or several bundled ("-hV"); one that takes a value takes the rest of
    // the argument, or the next argument.
    for (std::size_t at = 1; at < arg.size(); ++at) {
      const std::string name = "-" + escaped(arg.substr(at, 1));
      const auto row = find_row(specs, {}, arg[at]);
      if (!row) return name + ": unknown option (see --help)";
      const OptionSpec& spec = *specs[*row];
      std::string_view value = arg.substr(at + 1);
      const bool given = spec.value != ValueKind::None && !value.empty();
      if (spec.value == ValueKind::Required && value.empty()) {
        if (i + 1 >= args.size() || is_option(args[i + 1]))
          return name + ": needs a value (" + std::string(spec.value_name) + ")";
        value = args[++i];
      }
      if (spec.value == ValueKind::None) value = {};
      if (Problem problem = apply(*row, value, given)) return problem.about(name);
      if (spec.value != ValueKind::None) break;
    }
  }
  return {};
}

std::string options_text(std::span<const OptionSpec* const> specs) {
  std::string text;
  for (const OptionSpec* spec : specs) {
    std::string left = "  ";
    if (spec->letter != 0) left.append("-").append(1, spec->letter).append(", ");
    left.append("--").append(spec->name);
    if (spec->value == ValueKind::Required) left.append("=").append(spec->value_name);
    if (spec->value == ValueKind::Optional) left.append("[=").append(spec->value_name).append("]");
    std::string help(spec->help);
    if (!spec->also.empty()) help.append(" (--").append(spec->also).append(" too)");
    text += term_text(left, help);
  }
  return text;
}

std::string terms_text(std::span<const Term> terms) {
  std::string text;
  for (const Term& term : terms) text += term_text("  " + std::string(term.name), term.means);
  return text;
}

}  // namespace pc
