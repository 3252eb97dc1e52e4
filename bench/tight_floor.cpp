#include "tight_floor.h"

#include "program/generator.h"

namespace tight_floor {
namespace {

// Keeps the video memory before the first drawing (at the first key taken, which the program
// waits for just before it) and, at each reading of the clock, the cycles, the counts and the
// video memory: the last reading ends the sort, each timed phase is between two.
class RunSeer final : public pc::Probe {
 public:
  RunSeer() : Probe(Updates::Unheard) {}
  void key_taken(const pc::Machine& machine) override {
    if (keys_taken_++ == 0) seen.before_drawing = machine.video.bytes();
  }
  void clock_read(const pc::Machine& machine) override {
    if (reads_++ % 2 == 0) {
      started_at_ = machine.clock.cycles();
      return;
    }
    // Both readings are charged; the phase between them is what the floor does.
    seen.phase_cycles[seen.phases++] = machine.clock.cycles() - started_at_ - pc::cost::CLOCK_READ.cycles;
    seen.tallies = machine.clock.tallies();
    seen.at_sort_end = machine.video.bytes();
  }
  Seen seen;

 private:
  int keys_taken_ = 0;
  int reads_ = 0;
  std::uint64_t started_at_ = 0;
};

// The rows of each bank one after another, a row's width apart: back and forth between the
// banks, stores 8 KiB apart wait on one another.
template <bool Lit>
void write_banks(std::uint8_t* video, std::uint16_t column, int first, int end) {
  const std::uint8_t mask = pc::VideoMemory::mask_of(column);
  for (int bank_first = first; bank_first < first + 2; ++bank_first) {
    std::uint8_t* byte = video + pc::VideoMemory::offset_of(column, static_cast<std::uint16_t>(bank_first));
#pragma GCC unroll 4
    for (int row = bank_first; row < end; row += 2, byte += pc::VideoMemory::BYTES_PER_ROW)
      *byte = static_cast<std::uint8_t>(Lit ? *byte | mask : *byte & ~mask);
  }
}

}  // namespace

void write_column_rows(std::uint8_t* video, std::uint16_t column, int first, int end, bool lit) {
  if (lit) write_banks<true>(video, column, first, end);
  else write_banks<false>(video, column, first, end);
}

Seen see_run(const sorttest::ProgramDescription& program) {
  pc::EnterScreen screen;
  pc::Machine machine(screen);
  RunSeer seer;
  machine.attach(seer);
  sorttest::run_on(machine, program);
  return seer.seen;
}

Memory::Memory(const sorttest::ProgramDescription& program)
    : run(see_run(program)), area(std::make_unique<sorttest::WorkArea>(machine, program.test_name_text)) {}

void Memory::start() {
  area->records[0] = {};  // the one slot the generator leaves as it was
  area->generator_state = sorttest::LCG_SEED;
  sorttest::FILL_RECORDS(*area);
  video = run.before_drawing;
  shown.fill(0);
}

std::string differences_from_the_run(const Memory& memory, const Result& floor) {
  std::string differences;
  const auto differ = [&](bool differs, const char* what) {
    if (differs) differences += std::string(differences.empty() ? "" : ", ") + what;
  };
  const auto count_differs = [&](pc::Tally tally) {
    return floor.tallies[pc::Counter(tally).index()] != memory.run.tallies[pc::Counter(tally).index()];
  };
  differ(count_differs(pc::Tally::Comparisons), "comparisons");
  differ(count_differs(pc::Tally::Exchanges), "exchanges");
  differ(count_differs(pc::Tally::Moves), "moves");
  differ(count_differs(pc::Tally::Redraws), "redraws");
  differ(count_differs(pc::Tally::PixelWrites), "pixel writes");
  differ(floor.phases != memory.run.phases || floor.phase_cycles != memory.run.phase_cycles,
         "the timed phases' cycles");
  differ(memory.video != memory.run.at_sort_end, "the video memory at the sort's end");
  return differences.empty() ? differences : "not the run's: " + differences;
}

}  // namespace tight_floor
