#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "host/run/look.h"
#include "host/run/moment.h"
#include "machine/clock.h"
#include "program/input.h"

namespace pc {

enum class DisplayKind : std::uint8_t { Automatic, None, Terminal, Window };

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

}  // namespace pc
