#include "program/driver.h"

#include <cstring>
#include <memory>
#include <vector>

#include "machine/services.h"
#include "program/bar_display.h"
#include "program/generator.h"
#include "program/sorts/element_operations.h"
#include "program/timing.h"

namespace sorttest {
namespace {

void pause(WorkArea& w) { pc::CHAR_INPUT_ECHO(w.pc); }

void time_phase(WorkArea& w, Routine routine, std::uint8_t start_slot) {
  GET_TIME(w, start_slot);
  routine(w);
  GET_TIME(w, static_cast<std::uint8_t>(start_slot + 1));
}

void print_elapsed(WorkArea& w, std::uint8_t start_slot) {
  ELAPSED_TIME(w, start_slot);
  PRINT_TIME(w, RESULT_SLOT);
}

}  // namespace

const char* second_start_point(const char* test_name_text) {
  const char* inner = std::strchr(test_name_text, '$');
  const std::size_t length = std::strlen(test_name_text);
  if (inner != test_name_text + length - 1) return inner + 1;
  return test_name_text + length - 3;
}

void RUN_TEST(WorkArea& w, const ProgramDescription& program, const Input& input) {
  pc::SET_VIDEO_MODE(w.pc, pc::Machine::GRAPHICS_MODE);
  pc::PRINT_STRING(w.pc, w.TITLE_TEXT);
  pc::PRINT_STRING(w.pc, w.TEST_NAME_TEXT);
  pc::PRINT_STRING(w.pc, second_start_point(w.TEST_NAME_TEXT));
  w.generator_state = generator_seed(input);
  FILL_RECORDS(w);
  ARRANGE_INPUT(w, input);
  pause(w);
  DRAW_ALL_BARS(w);
  pause(w);

  if (program.build != nullptr) {
    time_phase(w, program.build, BUILD_START);
    pause(w);  // between the phases, outside both timed intervals
    time_phase(w, program.sort, SORT_START);
    PRINT_TIME(w, BUILD_START);
    PRINT_TIME(w, BUILD_END);
    print_elapsed(w, BUILD_START);
    NEW_LINE(w);
  } else {
    time_phase(w, program.sort, SORT_START);
  }
  PRINT_TIME(w, SORT_END);
  PRINT_TIME(w, SORT_START);
  print_elapsed(w, SORT_START);

  pc::PRINT_STRING(w.pc, w.FINIS_TEXT);
  pause(w);
  pc::SET_VIDEO_MODE(w.pc, pc::Machine::TEXT_MODE);
  pc::EXIT_PROGRAM(w.pc, 0);
}

int run_on(pc::Machine& machine, const ProgramDescription& program, std::span<BarWatcher* const> bar_watchers,
           const Input& input, std::span<CompareWatcher* const> compare_watchers) {
  // The work area is large and lives for the whole run, as the program's one static object.
  auto w = std::make_unique<WorkArea>(machine, program.test_name_text);
  w->bar_watchers.assign(bar_watchers.begin(), bar_watchers.end());
  // The others read the note, until the run ends.
  struct Readers {
    std::vector<CompareWatcher*> reading;
    ~Readers() {
      for (CompareWatcher* reader : reading) reader->read_last();
    }
  } readers;
  for (CompareWatcher* watcher : compare_watchers) {
    if (watcher->hears_each()) {
      w->compare_watchers.push_back(watcher);
    } else {
      watcher->reads(w->compared, machine.clock);
      readers.reading.push_back(watcher);
    }
  }
  // The compare watchers that hear each comparison hear it as the clock charges it: a charge
  // that counts one more tells them of the records noted for it. Heard so only when some are
  // attached, and never after the run, whichever way it ends.
  struct Heard {
    pc::Clock& clock;
    ~Heard() { clock.hear_every_charge({}); }
  } heard{machine.clock};
  if (!w->compare_watchers.empty())
    machine.clock.hear_every_charge([&clock = machine.clock, &area = *w, told = std::uint64_t{0}]() mutable {
      const std::uint64_t made = clock.tally(pc::Tally::Comparisons);
      if (made == told) return;
      told = made;
      tell_compared(area);
    });
  try {
    RUN_TEST(*w, program, input);
  } catch (const pc::ProgramExit& exit) {
    return exit.code;
  }
}

}  // namespace sorttest
