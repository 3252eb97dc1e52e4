// The headless run that tells how far a run gets and where its waits come, apart from the
// moments' parsing, so that the browser's build (whose C++ library parses no decimals) has it too.
#include "host/run/headless.h"
#include "host/run/moment.h"
#include "program/cost_model.h"

namespace pc {
namespace {

// Keeps the cycle of each wait for a key.
class PauseCycles final : public Probe {
 public:
  PauseCycles() : Probe(Updates::Unheard) {}
  void key_wait(const Machine& machine) override { cycles.push_back(machine.clock.cycles()); }
  std::vector<std::uint64_t> cycles;
};

}  // namespace

RunExtent measure_run(const sorttest::ProgramDescription& program, std::uint64_t start_micros, ClockSource source,
                      const sorttest::Input& input) {
  EnterScreen screen;
  Machine machine(screen);
  machine.clock.start_at(start_micros);
  machine.clock.set_source(source);
  PauseCycles pauses;
  machine.attach(pauses);
  sorttest::run_on(machine, program, {}, input);
  const std::uint64_t last = pauses.cycles.empty() ? 0 : pauses.cycles.back();
  return {machine.clock.tally(Tally::Redraws), last, std::move(pauses.cycles)};
}

}  // namespace pc
