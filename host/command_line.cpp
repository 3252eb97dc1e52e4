#include "host/command_line.h"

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

// "--name" or "-n" as a message names what was typed.
std::string typed_name(std::string_view arg) {
  const auto equals = arg.find('=');
  return escaped(arg.substr(0, equals));
}

const OptionSpec* find_spec(std::span<const OptionSpec* const> specs, std::string_view arg, std::size_t& row) {
  for (row = 0; row < specs.size(); ++row) {
    const OptionSpec& spec = *specs[row];
    if (arg.size() == 2 && arg[0] == '-' && spec.letter != 0 && arg[1] == spec.letter) return &spec;
    if (!arg.starts_with("--")) continue;
    const std::string_view name = arg.substr(2, arg.find('=') == std::string_view::npos ? arg.npos : arg.find('=') - 2);
    if (name == spec.name || (!spec.also.empty() && name == spec.also)) return &spec;
  }
  return nullptr;
}

// Whether an argument is an option rather than a value: "-" alone is a value (standard output).
bool is_option(std::string_view arg) { return arg.size() > 1 && arg[0] == '-'; }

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

Problem read_options(std::span<const OptionSpec* const> specs, std::span<const std::string_view> args,
                     const std::function<Problem(std::size_t row, std::string_view value, bool given)>& apply,
                     std::string_view operands) {
  const OptionSpec* bare_optional = nullptr;  // the option before, when its value could only follow "="
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (!is_option(arg)) {
      std::string reason(operands);
      if (bare_optional != nullptr)
        reason = "--" + std::string(bare_optional->name) + " takes its " + lowercase(bare_optional->value_name) +
                 " as --" + std::string(bare_optional->name) + "=" + std::string(bare_optional->value_name);
      return quoted(arg) + ": unexpected argument (" + reason + ")";
    }
    std::size_t row = 0;
    const OptionSpec* spec = find_spec(specs, arg, row);
    const std::string name = typed_name(arg);
    if (spec == nullptr) return name + ": unknown option (see --help)";
    const auto equals = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
    const bool given = equals != std::string_view::npos;
    std::string_view value;
    if (given) {
      if (spec->value == ValueKind::None) return name + ": takes no value";
      value = arg.substr(equals + 1);
    } else if (spec->value == ValueKind::Required) {
      // A next argument that is an option ("--trace --help") means the value was left out.
      if (i + 1 >= args.size() || is_option(args[i + 1]))
        return name + ": needs a value (" + std::string(spec->value_name) + ")";
      value = args[++i];
    }
    bare_optional = spec->value == ValueKind::Optional && !given ? spec : nullptr;
    if (Problem problem = apply(row, value, given)) return problem.about(name);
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
