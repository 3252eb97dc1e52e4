#include "host/options.h"

#include <array>
#include <charconv>
#include <cmath>

namespace pc {
namespace {

bool two_digits(std::string_view text, unsigned limit, unsigned& value) {
  if (text.size() != 2) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + 2, value);
  return ec == std::errc{} && end == text.data() + 2 && value < limit;
}

// A positive decimal number, or a fraction of two of them ("1/4").
std::optional<double> parse_speed(std::string_view text) {
  if (text == "max") return FULL_SPEED;
  auto number = [](std::string_view part) -> std::optional<double> {
    double value = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value, std::chars_format::fixed);
    if (part.empty() || ec != std::errc{} || end != part.data() + part.size()) return std::nullopt;
    return value;
  };
  const auto slash = text.find('/');
  auto value = number(text.substr(0, slash));
  if (value && slash != std::string_view::npos) {
    const auto divisor = number(text.substr(slash + 1));
    value = divisor && *divisor > 0 ? std::optional(*value / *divisor) : std::nullopt;
  }
  if (!value || !(*value >= SLOWEST_SPEED && *value <= FASTEST_SPEED)) return std::nullopt;
  return value;
}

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

// Sets `into` to the value named by `value` among `words`; answers the problem, or empty.
template <typename Value, std::size_t N>
std::string choose(Value& into, std::string_view value, const std::pair<std::string_view, Value> (&words)[N],
                   std::string_view what) {
  for (const auto& [word, meaning] : words)
    if (word == value) {
      into = meaning;
      return {};
    }
  return quoted(value) + " is not " + std::string(what);
}

// A file name for one of the outputs.
std::string file_name(std::string& into, std::string_view value) {
  if (value.empty()) return "needs a file name";
  into = std::string(value);
  return {};
}

// Each row parses its own value into the settings and answers the problem, or empty; `given`
// tells an optional value that is empty from one that is absent.
constexpr std::array OPTIONS{
    OptionSpec{"display", ValueKind::Required, "none|terminal|window",
               "how the PC is shown: by default a window if it can be, else the terminal, else "
               "none (text to standard output, keys from standard input)",
               [](Settings& s, std::string_view value, bool) {
                 return choose(s.display, value,
                               {{"none", DisplayKind::None}, {"terminal", DisplayKind::Terminal},
                                {"window", DisplayKind::Window}},
                               "a display (none, terminal or window)");
               }},
    OptionSpec{"trace", ValueKind::Required, "FILE", "write one line per bar redraw and per key wait to FILE",
               [](Settings& s, std::string_view value, bool) { return file_name(s.trace_path, value); }},
    OptionSpec{"screenshot", ValueKind::Required, "FILE", "write the screen at the last key wait to FILE as PNG",
               [](Settings& s, std::string_view value, bool) { return file_name(s.screenshot_path, value); }},
    OptionSpec{"stats", ValueKind::Optional, "FILE",
               "after the run, each timed phase's counts and times: a table on standard error, or "
               "JSON to FILE",
               [](Settings& s, std::string_view value, bool given) {
                 if (given && value.empty()) return std::string("needs a file name after '='");
                 s.stats = true;
                 s.stats_path = std::string(value);
                 return std::string();
               }},
    OptionSpec{"record", ValueKind::Required, "FILE", "write the run as an animated GIF to FILE",
               [](Settings& s, std::string_view value, bool) { return file_name(s.record_path, value); }},
    OptionSpec{"sound", ValueKind::Optional, "FILE",
               "a short tone for every bar redraw, higher for a taller bar, and the PC's speaker: "
               "heard while watching, or written to FILE as a WAV at the pace of the show",
               [](Settings& s, std::string_view value, bool given) {
                 if (given && value.empty()) return std::string("needs a file name after '='");
                 s.sound = true;
                 s.sound_path = std::string(value);
                 return std::string();
               }},
    OptionSpec{"time", ValueKind::Required, "HH:MM:SS.hh",
               "start the emulated clock at this time of day, not the host's",
               [](Settings& s, std::string_view value, bool) {
                 s.start_micros = parse_time_of_day(value);
                 return s.start_micros ? std::string() : quoted(value) + " is not a time of day (HH:MM:SS.hh)";
               }},
    OptionSpec{"clock", ValueKind::Required, "emulated|ticks|host",
               "time of day from the emulated PC's work, exact to the hundredth (default); the same "
               "read from the PC's 18.2 Hz timer ticks, as its system did; or the host's clock",
               [](Settings& s, std::string_view value, bool) {
                 return choose(s.clock, value,
                               {{"emulated", ClockSource::Emulated}, {"ticks", ClockSource::Ticks},
                                {"host", ClockSource::Host}},
                               "a clock (emulated, ticks or host)");
               }},
    OptionSpec{"speed", ValueKind::Required, "N|max",
               "when watched, N times the original PC's pace (default 1; 1/64 to 1024, 0.5 or 1/4 "
               "allowed), or as fast as the host can",
               [](Settings& s, std::string_view value, bool) {
                 const auto speed = parse_speed(value);
                 if (!speed) return quoted(value) + " is not a speed (1/64 to 1024, as a decimal or a fraction, or max)";
                 s.speed = *speed;
                 return std::string();
               }},
    OptionSpec{"colour", ValueKind::Required, "white|green|amber", "the colour of the window's picture",
               [](Settings& s, std::string_view value, bool) {
                 return choose(s.colour, value,
                               {{"white", Phosphor::White}, {"green", Phosphor::Green}, {"amber", Phosphor::Amber}},
                               "a colour (white, green or amber)");
               }},
    OptionSpec{"help", ValueKind::None, "", "show this help and exit",
               [](Settings& s, std::string_view, bool) {
                 s.help = true;
                 return std::string();
               }},
    OptionSpec{"version", ValueKind::None, "", "show the version and exit",
               [](Settings& s, std::string_view, bool) {
                 s.version = true;
                 return std::string();
               }},
};

const OptionSpec* find_option(std::string_view name) {
  for (const auto& option : OPTIONS)
    if (option.name == name) return &option;
  return nullptr;
}

}  // namespace

// Appended rather than added to a literal: GCC 12 at -O3 warns falsely (-Wrestrict) of that.
std::string quoted(std::string_view value) { return std::string("'").append(escaped(value)).append("'"); }

std::span<const OptionSpec> option_table() { return OPTIONS; }

std::optional<std::uint64_t> parse_time_of_day(std::string_view text) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon > 2) return std::nullopt;
  if (text.size() != colon + 9 || text[colon + 3] != ':' || text[colon + 6] != '.') return std::nullopt;
  unsigned hours = 0, minutes = 0, seconds = 0, hundredths = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + colon, hours);
  if (ec != std::errc{} || end != text.data() + colon || hours > 23) return std::nullopt;
  if (!two_digits(text.substr(colon + 1, 2), 60, minutes) || !two_digits(text.substr(colon + 4, 2), 60, seconds) ||
      !two_digits(text.substr(colon + 7, 2), 100, hundredths))
    return std::nullopt;
  return ((hours * 3600ULL + minutes * 60ULL + seconds) * 100ULL + hundredths) * 10'000ULL;
}

ParseResult parse_options(std::span<const std::string_view> args) {
  ParseResult result;
  auto fail = [&](std::string_view name, const std::string& problem) {
    result.error = "--" + escaped(name) + ": " + problem;
    return result;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg.size() < 3 || !arg.starts_with("--")) {
      result.error = quoted(arg) + ": unexpected argument (the programs take options only)";
      return result;
    }
    const auto equals = arg.find('=');
    const std::string_view name = arg.substr(2, equals == std::string_view::npos ? arg.npos : equals - 2);
    const OptionSpec* option = find_option(name);
    if (option == nullptr) return fail(name, "unknown option (see --help)");
    std::string_view value;
    const bool given = equals != std::string_view::npos;
    if (equals != std::string_view::npos) {
      if (option->value == ValueKind::None) return fail(name, "takes no value");
      value = arg.substr(equals + 1);
    } else if (option->value == ValueKind::Required) {
      // A next argument that is an option ("--trace --help") means the value was left out.
      if (i + 1 >= args.size() || args[i + 1].starts_with("--"))
        return fail(name, "needs a value (" + std::string(option->value_name) + ")");
      value = args[++i];
    }
    if (auto problem = option->apply(result.settings, value, given); !problem.empty()) return fail(name, problem);
  }
  return result;
}

namespace {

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

}  // namespace

std::string usage_text(std::string_view program, std::string_view about) {
  std::string text = "Usage: " + std::string(program) + " [OPTION]...\n" + std::string(about) +
                     "Each key wait takes one key; headless, a line feed or the end of input is Enter.\n"
                     "Watched in a window or terminal: F9 slower, F10 faster, F12 full speed on and off,\n"
                     "F5 pause and resume, F6 one redraw while paused, F8 sound off and on (--sound),\n"
                     "F11 full screen (window).\n\n"
                     "Options:\n";
  for (const auto& option : OPTIONS) {
    std::string left = "  --" + std::string(option.name);
    if (option.value == ValueKind::Required) left.append("=").append(option.value_name);
    if (option.value == ValueKind::Optional) left.append("[=").append(option.value_name).append("]");
    text += left;
    text += left.size() < HELP_COLUMN ? std::string(HELP_COLUMN - left.size(), ' ')
                                      : std::string("\n") + std::string(HELP_COLUMN, ' ');
    text += wrapped(option.help);
  }
  text +=
      "\nExit status: 0 when the program ran to its end; 1 when an output file could not be\n"
      "written at the end; 2 for a bad option or an output path that cannot be written\n"
      "(nothing runs); 130 when interrupted or the window is closed.\n";
  return text;
}

}  // namespace pc
