#include "host/options.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <utility>

#include "host/outputs/video_recorder.h"
#include "host/show/show.h"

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

// A value that must be one of the choices' names: sets the field to the choice's value, or
// answers the problem, naming the choices ("'vga' is not a display (none, terminal or window)").
template <typename Value, std::size_t N>
Problem choose(Value& field, std::string_view value, const std::pair<std::string_view, Value> (&choices)[N],
               std::string_view what) {
  std::string names;
  for (std::size_t i = 0; i < N; ++i) {
    if (choices[i].first == value) {
      field = choices[i].second;
      return {};
    }
    names.append(i == 0 ? "" : i + 1 == N ? " or " : ", ").append(choices[i].first);
  }
  return quoted(value) + " is not " + std::string(what) + " (" + names + ")";
}

constexpr std::pair<std::string_view, DisplayKind> DISPLAYS[] = {
    {"none", DisplayKind::None}, {"terminal", DisplayKind::Terminal}, {"window", DisplayKind::Window}};
constexpr std::pair<std::string_view, ClockSource> CLOCKS[] = {
    {"emulated", ClockSource::Emulated}, {"ticks", ClockSource::Ticks}, {"host", ClockSource::Host}};
constexpr std::pair<std::string_view, Highlighting> HIGHLIGHTINGS[] = {
    {"writes", Highlighting::Writes}, {"compares", Highlighting::Compares}, {"both", Highlighting::Both}};
constexpr std::pair<std::string_view, SoundOf> SOUNDS_OF[] = {
    {"writes", SoundOf::Writes}, {"compares", SoundOf::Compares}, {"both", SoundOf::Both}};
constexpr std::pair<std::string_view, Phosphor> PHOSPHORS[] = {
    {"white", Phosphor::White}, {"green", Phosphor::Green}, {"amber", Phosphor::Amber}};

// An output that is on without a file and goes to FILE in the --name=FILE form; `given` tells
// an empty file name from none.
Problem optional_file(bool& on, std::string& path, std::string_view value, bool given) {
  if (given && value.empty()) return "needs a file name after '='";
  on = true;
  path = std::string(value);
  return {};
}

using Row = Option<Settings>;

// The emulated PC's options, each with its effect on the settings.
constexpr Row OPTIONS[] = {
    {{"display", ValueKind::Required, "none|terminal|window",
      "how the PC is shown: by default a window if it can be, else the terminal, else "
      "none (text to standard output, keys from standard input)"},
     [](Settings& s, std::string_view value, bool) { return choose(s.display, value, DISPLAYS, "a display"); }},
    {{"trace", ValueKind::Required, "FILE", "write one line per bar redraw and per key wait to FILE"},
     [](Settings& s, std::string_view value, bool) { return file_name(s.trace_path, value); }},
    {{"trace-compares", ValueKind::None, "",
      "--trace's file also gets a line per key comparison, \"compare X Y\", X and Y slots or "
      "\"held\" for the record held apart from the array"},
     [](Settings& s, std::string_view, bool) -> Problem {
       s.trace_compares = true;
       return {};
     }},
    {{"screenshot", ValueKind::Required, "FILE", "write the screen at the last key wait to FILE as PNG"},
     [](Settings& s, std::string_view value, bool) { return file_name(s.screenshot_path, value); }},
    {{"screenshot-at", ValueKind::Required, "N|Ts",
      "the screenshot right after the N-th bar redraw (counted from the first of the full "
      "drawing), or T seconds of emulated time after the program started (12.5s), instead "
      "of at the last key wait"},
     [](Settings& s, std::string_view value, bool) -> Problem {
       s.screenshot_at = parse_moment(value);
       if (!s.screenshot_at) return quoted(value) + " is not a moment (a redraw number, or seconds as 12.5s)";
       return {};
     }},
    {{"stats", ValueKind::Optional, "FILE",
      "after the run, each timed phase's counts and times: a table on standard error, or "
      "JSON to FILE"},
     [](Settings& s, std::string_view value, bool given) {
       return optional_file(s.stats, s.stats_path, value, given);
     }},
    {{"record", ValueKind::Required, "FILE",
      "write the run to FILE: an animated GIF (FILE.gif), or a video with its sound (FILE.webm, "
      "FILE.mp4)"},
     [](Settings& s, std::string_view value, bool) -> Problem {
       if (Problem problem = file_name(s.record_path, value)) return problem;
       if (!record_format(value)) return quoted(value) + " is not a format it writes (FILE.gif, FILE.webm or FILE.mp4)";
       return {};
     }},
    {{"fps", ValueKind::Required, "N", "--record's video in N frames a second (1 to 60, default 30); a GIF has 25"},
     [](Settings& s, std::string_view value, bool) -> Problem {
       int fps = 0;
       auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), fps);
       if (ec != std::errc{} || end != value.data() + value.size() || fps < 1 || fps > VIDEO_MOST_FRAMES_PER_SECOND)
         return quoted(value) + " is not a frame rate (1 to 60)";
       s.frames_per_second = fps;
       return {};
     }},
    {{"sound", ValueKind::Optional, "FILE",
      "a soft tone for every bar redraw (or what --sound-of chooses), higher for a taller "
      "bar, and the PC's speaker: heard while watching, or written to FILE as a WAV at the "
      "pace of the show"},
     [](Settings& s, std::string_view value, bool given) {
       return optional_file(s.sound, s.sound_path, value, given);
     }},
    {{"sound-of", ValueKind::Required, "writes|compares|both",
      "what --sound's tones and a video's follow: every bar redraw (the default), every key "
      "comparison at the taller bar's pitch, or both; at most one new tone every 40 ms"},
     [](Settings& s, std::string_view value, bool) -> Problem {
       s.sound_of.emplace();
       return choose(*s.sound_of, value, SOUNDS_OF, "what sounds");
     }},
    {{"time", ValueKind::Required, "HH:MM:SS.hh", "start the emulated clock at this time of day, not the host's"},
     [](Settings& s, std::string_view value, bool) -> Problem {
       s.start_micros = parse_time_of_day(value);
       if (!s.start_micros) return quoted(value) + " is not a time of day (HH:MM:SS.hh)";
       return {};
     }},
    {{"clock", ValueKind::Required, "emulated|ticks|host",
      "time of day from the emulated PC's work, exact to the hundredth (default); the same "
      "read from the PC's 18.2 Hz timer ticks, as its system did; or the host's clock"},
     [](Settings& s, std::string_view value, bool) { return choose(s.clock, value, CLOCKS, "a clock"); }},
    {{"speed", ValueKind::Required, "N|max",
      "when watched, N times the original PC's pace (default 1; 1/64 to 1024, 0.5 or 1/4 "
      "allowed), or as fast as the host can"},
     [](Settings& s, std::string_view value, bool) -> Problem {
       const auto speed = parse_speed(value);
       if (!speed) return quoted(value) + " is not a speed (1/64 to 1024, as a decimal or a fraction, or max)";
       s.speed = *speed;
       return {};
     }},
    {{"input", ValueKind::Required, INPUT_VALUES, INPUT_HELP},
     [](Settings& s, std::string_view value, bool) { return parse_input(s.input, value); }},
    {{"colour", ValueKind::Required, "white|green|amber", "the picture's colour: window, terminal, GIF, PNG", 0,
      "color"},
     [](Settings& s, std::string_view value, bool) { return choose(s.colour, value, PHOSPHORS, "a colour"); }},
    {{"highlight", ValueKind::Optional, "writes|compares|both",
      "when watched, and in --record's GIF or video, the bars just redrawn in a second colour "
      "and the two just compared in a third, each fading back over a few frames (default both); "
      "F4 goes through off, writes, compares and both"},
     [](Settings& s, std::string_view value, bool given) -> Problem {
       if (!given) {
         s.highlight = Highlighting::Both;
         return {};
       }
       return choose(s.highlight, value, HIGHLIGHTINGS, "a highlight");
     }},
    HELP_OPTION<Settings>,
    VERSION_OPTION<Settings>,
};

}  // namespace

std::span<const Option<Settings>> option_table() { return OPTIONS; }

const Option<Settings>& option_named(std::string_view name) {
  return *std::find_if(std::begin(OPTIONS), std::end(OPTIONS), [&](const Row& row) { return row.name == name; });
}

Problem file_name(std::string& path, std::string_view value) {
  if (value.empty()) return "needs a file name";
  path = std::string(value);
  return {};
}

Problem parse_input(sorttest::Input& input, std::string_view value) {
  const auto chosen = sorttest::input_from_name(value);
  if (!chosen) return quoted(value) + " is not an input (" + std::string(INPUT_VALUES) + ", N from 0 to 4294967295)";
  input = *chosen;
  return {};
}

std::string inputs_text() {
  std::vector<Term> terms;
  for (const auto& kind : sorttest::input_kinds()) terms.push_back({kind.name, kind.means});
  return "\nInputs (--input=KIND), what slots 1 to 639 hold when the sort begins:\n" + terms_text(terms);
}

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

ParseResult parse_options(std::span<const std::string_view> args, const Operands& operands) {
  ParseResult result;
  result.error = parse_command_line(option_table(), args, result.settings, operands).line();
  const Settings& settings = result.settings;
  if (!result.error.empty()) return result;
  if (settings.screenshot_at && settings.screenshot_path.empty())
    result.error = "--screenshot-at: needs --screenshot=FILE for the picture";
  else if (settings.frames_per_second &&
           record_format(settings.record_path).value_or(RecordFormat::Gif) == RecordFormat::Gif)
    result.error = "--fps: needs --record=FILE.webm or FILE.mp4 for a video";
  else if (settings.trace_compares && settings.trace_path.empty())
    result.error = "--trace-compares: needs --trace=FILE for the lines";
  else if (settings.sound_of && !settings.sound &&
           record_format(settings.record_path).value_or(RecordFormat::Gif) == RecordFormat::Gif)
    result.error = "--sound-of: needs --sound or --record=FILE.webm or FILE.mp4 for a sound";
  return result;
}

std::string usage_text(std::string_view program, std::string_view about) {
  std::string text = "Usage: " + std::string(program) + " [OPTION]...\n" + std::string(about) +
                     "Each key wait takes one key; headless, a line feed or the end of input is Enter.\n" +
                     hot_keys_text() +
                     "Paused: Left/Right a redraw back/forward, Ctrl+Left/Right or PgUp/PgDn a second,\n"
                     "Home/End the phase's start/end (again: the phase before/after). In the window, a\n"
                     "click or a drag on the timeline under the picture goes to that moment, pausing.\n"
                     "Ctrl+C ends the run, as does closing the window; q and Esc are keys for the\n"
                     "program, answering a pause like any other.\n\n"
                     "Options:\n" +
                     options_text(option_table()) + inputs_text();
  text +=
      "\nExit status: 0 when the program ran to its end; 1 when an output file could not be\n"
      "written at the end; 2 for a bad option or an output path that cannot be written\n"
      "(nothing runs); 130 when interrupted (Ctrl+C) or the window is closed.\n";
  return text;
}

}  // namespace pc
