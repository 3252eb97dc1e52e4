#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "host/options.h"
#include "host/run/frame_screen.h"
#include "host/run/problem.h"
#include "host/run/sound.h"
#include "program/driver.h"

namespace pc {

// The line --version prints: "selsort (sorttest) 1.0.0".
std::string version_text(std::string_view program_name);

// Why --sound without a file is not heard where nobody watches `watched` ("the run").
Problem nobody_watches_to_hear(std::string_view watched);
// What --sound without a file says when it cannot be heard, for `why`.
Problem unheard(const Problem& why);
// The audio device that the person watching `watched` ("the run", "the race") hears --sound
// on, for samples in `channels` channels. Null when nobody watches (`watching` false) or the
// device cannot be opened: then `program` says so in one line, and `watched` goes on silent.
std::unique_ptr<SampleSink> audio_for_watching(std::string_view program, std::string_view watched, bool watching,
                                               std::uint8_t channels);

// Runs one of the programs on a fresh emulated PC set up as the command line asks: the screen,
// the clock, the trace, the screenshot, the stats and the recording. Answers the exit code: the
// program's own, or 1 when an output file, standard output or the --stats table on standard
// error could not be written, 2 for bad options or outputs known bad before the run (nothing
// runs).
int run_session(const sorttest::ProgramDescription& program, std::span<const std::string_view> args);
// The same from a program's entry point.
int run_session(const sorttest::ProgramDescription& program, int argc, char** argv);

// Makes the screen a session shows its run on (the settings' start_micros always set); on
// failure answers null and says why in `error`.
using ScreenMaker = std::function<std::unique_ptr<FrameScreen>(const Settings&, std::string& error)>;
// The same on a screen of the caller's making. Closed by the person watching, the run ends
// where it stands, nothing is written and the session answers 130, as if interrupted.
int run_session(const sorttest::ProgramDescription& program, std::span<const std::string_view> args,
                const ScreenMaker& make_screen);

}  // namespace pc
