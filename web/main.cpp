// The page's way into the emulation: plain C functions that the page's script calls.
#include <emscripten/emscripten.h>

#include <cmath>
#include <memory>
#include <string>

#include "page_run.h"
#include "program/catalogue.h"
#include "program/stats.h"

namespace {

std::unique_ptr<web::PageRun> current;
std::string text;  // the latest string answered, alive until the next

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

// The program's printed elapsed time on the original PC, in seconds: the whole run, on a machine
// of its own whose pauses are answered at once (a heap program's build and sort added up).
EMSCRIPTEN_KEEPALIVE double sorttest_original_seconds(int index) {
  struct Answering final : pc::FrameScreen {
    void wait_for_key(pc::Machine& machine) override { machine.keyboard.press(pc::Keyboard::ENTER); }
  } screen;
  pc::ProgramRun run(screen);
  pc::PhaseStatistics phases;
  run.machine().attach(phases);
  const sorttest::ProgramDescription& program = *sorttest::ALL_PROGRAMS[index];
  run.start([&program](pc::Machine& on) { return sorttest::run_on(on, program); });
  run.show_on(screen);
  double seconds = 0;
  for (const pc::PhaseStats& phase : phases.phases()) seconds += phase.emulated_seconds();
  return seconds;
}

// Starts program `index` with its clock at `start_micros` past midnight; a speed that is not
// finite is max. Any run before it ends where it stands.
EMSCRIPTEN_KEEPALIVE void sorttest_start(int index, double start_micros, double speed, int automatic_keys) {
  current.reset();
  current = std::make_unique<web::PageRun>(*sorttest::ALL_PROGRAMS[index], static_cast<std::uint64_t>(start_micros),
                                           std::isfinite(speed) ? speed : pc::FULL_SPEED, automatic_keys != 0);
}

// One frame of the browser's; answers the state after it (running, paused, waiting for a key,
// finished).
EMSCRIPTEN_KEEPALIVE int sorttest_frame() {
  current->animation_frame();
  return static_cast<int>(current->state());
}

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

// The 16 KiB of graphics memory to show, in the adapter's own layout.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* sorttest_picture() { return current->picture().data(); }
EMSCRIPTEN_KEEPALIVE const char* sorttest_status() { return answer(current->status_text()); }
EMSCRIPTEN_KEEPALIVE const char* sorttest_transcript() { return answer(current->transcript()); }

}
