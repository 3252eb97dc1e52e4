// The page's way into the emulation: plain C functions that the page's script calls.
#include <emscripten/emscripten.h>

#include <cmath>
#include <memory>
#include <span>
#include <string>

#include "page_run.h"
#include "program/catalogue.h"

namespace {

std::unique_ptr<web::PageRun> current;
std::unique_ptr<web::PageRun> measuring;  // the picker's
int measured = -1;
std::string text;                     // the latest string answered, alive until the next
std::span<const std::int16_t> taken;  // the latest samples taken

const char* answer(std::string_view value) {
  text.assign(value);
  return text.c_str();
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int sorttest_program_count() { return static_cast<int>(std::size(sorttest::ALL_PROGRAMS)); }
EMSCRIPTEN_KEEPALIVE const char* sorttest_program_name(int index) {
  return answer(sorttest::ALL_PROGRAMS[index]->name);
}
EMSCRIPTEN_KEEPALIVE const char* sorttest_program_algorithm(int index) {
  return answer(sorttest::ALL_PROGRAMS[index]->algorithm);
}

// A function that runs the program answers nothing: where the program's fiber hands its turn
// over, the call returns to the page early and its result would be lost. The page asks after.

// Measures program `index` on a machine of its own, its pauses answered at once, for at most
// `budget_ms` of the host's time a call; sorttest_measured tells the result.
EMSCRIPTEN_KEEPALIVE void sorttest_measure(int index, double budget_ms) {
  if (!measuring || measured != index) {
    measuring = std::make_unique<web::PageRun>(*sorttest::ALL_PROGRAMS[index], 0, pc::FULL_SPEED, true);
    measured = index;
  }
  measuring->animation_frame(
      std::chrono::duration_cast<pc::WallTime>(std::chrono::duration<double, std::milli>(budget_ms)));
}

// Once the program measured has ended, its printed elapsed time on the original PC in seconds
// (a heap program's build and sort added up), else -1.
EMSCRIPTEN_KEEPALIVE double sorttest_measured() {
  if (!measuring || measuring->state() != web::PageRun::State::Finished) return -1;
  const double seconds = measuring->timed_seconds();
  measuring.reset();
  return seconds;
}

// Starts program `index` with its clock at `start_micros` past midnight; a speed that is not
// finite is max. Any run before it ends where it stands.
EMSCRIPTEN_KEEPALIVE void sorttest_start(int index, double start_micros, double speed, int automatic_keys) {
  taken = {};
  current.reset();
  current = std::make_unique<web::PageRun>(*sorttest::ALL_PROGRAMS[index], static_cast<std::uint64_t>(start_micros),
                                           std::isfinite(speed) ? speed : pc::FULL_SPEED, automatic_keys != 0);
}

// One frame of the browser's.
EMSCRIPTEN_KEEPALIVE void sorttest_frame() { current->animation_frame(); }
// The state of the run: running, paused, waiting for a key, finished.
EMSCRIPTEN_KEEPALIVE int sorttest_state() { return static_cast<int>(current->state()); }

EMSCRIPTEN_KEEPALIVE void sorttest_key(int code) { current->key(static_cast<std::uint8_t>(code)); }

// The hot keys, by the same names as the screens' keys: 9 slower, 10 faster, 12 full speed,
// 5 pause, 6 step.
EMSCRIPTEN_KEEPALIVE void sorttest_hot_key(int function_key) {
  switch (function_key) {
    case 9: current->slower(); break;
    case 10: current->faster(); break;
    case 12: current->toggle_full_speed(); break;
    case 5: current->toggle_pause(); break;
    case 6: current->step(); break;
    default: break;
  }
}

// The sound on (1) or off (0); off, none is made.
EMSCRIPTEN_KEEPALIVE void sorttest_sound(int on) { current->sound().turn(on != 0); }
// Makes the sound up to the run's clock; answers where its samples not yet played begin (16-bit,
// mono, at 44100 Hz), sorttest_sound_count how many there are. They stay there until the next call.
EMSCRIPTEN_KEEPALIVE const std::int16_t* sorttest_sound_take() {
  taken = current->sound().take();
  return taken.data();
}
EMSCRIPTEN_KEEPALIVE int sorttest_sound_count() { return static_cast<int>(taken.size()); }

// The 16 KiB of graphics memory to show, in the adapter's own layout.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* sorttest_picture() { return current->picture().data(); }
EMSCRIPTEN_KEEPALIVE const char* sorttest_status() { return answer(current->status_text()); }
EMSCRIPTEN_KEEPALIVE const char* sorttest_transcript() { return answer(current->transcript()); }
}
