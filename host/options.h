#pragma once
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/command_line.h"
#include "host/moment.h"
#include "machine/clock.h"
#include "program/input.h"

namespace pc {

enum class DisplayKind : std::uint8_t { Automatic, None, Terminal, Window };

// The colour of the picture's lit pixels, after the phosphors of the monochrome monitors.
enum class Phosphor : std::uint8_t { White, Green, Amber };

// What --highlight marks in a second colour: the bars just redrawn, the bars just compared, or
// both; F4 goes through them in this order, from off.
enum class Highlighting : std::uint8_t { Off, Writes, Compares, Both };
constexpr bool marks_writes(Highlighting marks) { return marks == Highlighting::Writes || marks == Highlighting::Both; }
constexpr bool marks_compares(Highlighting marks) {
  return marks == Highlighting::Compares || marks == Highlighting::Both;
}
// What stays of `marks` where no comparisons are known, as at a moment of the past.
constexpr Highlighting without_compares(Highlighting marks) {
  return marks_writes(marks) ? Highlighting::Writes : Highlighting::Off;
}

// A lit pixel's colour in the phosphor's light, as 0xRRGGBB.
constexpr std::uint32_t lit_rgb(Phosphor colour) {
  switch (colour) {
    case Phosphor::Green: return 0x33FF66;  // a P1 green screen
    case Phosphor::Amber: return 0xFFB000;  // a P3 amber screen
    case Phosphor::White: break;
  }
  return 0xFFFFFF;
}

// A grey level (0 black, 255 white) in the phosphor's light `lit` (0xRRGGBB): that share of it.
constexpr std::uint32_t lit_share(std::uint32_t lit, std::uint8_t grey) {
  std::uint32_t rgb = 0;
  for (int shift = 16; shift >= 0; shift -= 8) rgb |= ((lit >> shift & 0xFFu) * grey + 127) / 255 << shift;
  return rgb;
}

// What the sound's tones follow: the bars redrawn, the records compared, or both.
enum class SoundOf : std::uint8_t { Writes, Compares, Both };

// --speed=max: as fast as the host can.
inline constexpr double FULL_SPEED = std::numeric_limits<double>::infinity();
// The range of --speed and of the hot keys that halve and double it.
inline constexpr double SLOWEST_SPEED = 1.0 / 64;
inline constexpr double FASTEST_SPEED = 1024;

// What the emulated PC is asked to do around the program it runs. The program itself reads
// no arguments.
struct Settings {
  DisplayKind display = DisplayKind::Automatic;
  std::string trace_path;
  bool trace_compares = false;  // --trace-compares: a line in the trace for each key comparison
  std::string screenshot_path;
  std::optional<Moment> screenshot_at;        // --screenshot-at: the moment the screenshot shows
  bool stats = false;                         // --stats: the counts of each timed phase after the run
  std::string stats_path;                     // --stats=FILE: as JSON to FILE; empty: as a table to standard error
  std::string record_path;                    // --record: an animated GIF of the run, or a video
  std::optional<int> frames_per_second;       // --fps: of --record's video
  bool sound = false;                         // --sound: a tone for every bar redraw, and the PC's speaker
  std::string sound_path;                     // --sound=FILE: as a WAV to FILE; empty: heard live
  std::optional<SoundOf> sound_of;            // --sound-of: what the tones follow; the writes unless given
  double speed = 1.0;                         // --speed: how many times faster than the original PC the run is
                                              // shown; FULL_SPEED for max
  std::optional<std::uint64_t> start_micros;  // --time, in microseconds since midnight
  ClockSource clock = ClockSource::Emulated;
  Phosphor colour = Phosphor::White;
  Highlighting highlight = Highlighting::Off;  // --highlight: the bars just redrawn or compared, marked
  sorttest::Input input;                       // --input: the records sorted
  bool help = false;
  bool version = false;
};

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
