// The phases of a run, as the program's own sequence has them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/catalogue.h"
#include "program/phases.h"
#include "support/program/fixtures.h"

namespace sorttest::testing {
namespace {

// Notes the phase each pause of a real run stands in, by the pauses answered before it.
class PhaseAtEachPause final : public pc::Probe {
 public:
  explicit PhaseAtEachPause(std::string_view program) : program_(program) {}
  void key_wait(const pc::Machine&) override { at_pauses.push_back(name_of(phase_after(program_, pauses_, true))); }
  void key_taken(const pc::Machine&) override { ++pauses_; }
  std::vector<std::string_view> at_pauses;

 private:
  std::string_view program_;
  int pauses_ = 0;
};

TEST(Phases, EachPauseEndsAPhaseAndTheLastFindsTheProgramDone) {
  for (const ProgramDescription* program : ALL_PROGRAMS) {
    SCOPED_TRACE(program->name);
    QuietScreen screen;
    pc::Machine machine(screen);
    PhaseAtEachPause phases(program->name);
    machine.attach(phases);
    EXPECT_EQ(run_on(machine, *program), 0);
    std::vector<std::string_view> expected{"generating", "drawing"};
    if (program->build != nullptr) expected.push_back("building");
    expected.push_back("done");
    EXPECT_EQ(phases.at_pauses, expected);
    // Between the last two pauses the program sorts.
    EXPECT_EQ(phase_after(program->name, static_cast<int>(expected.size()) - 1, false), Phase::Sorting);
    EXPECT_EQ(phase_after(program->name, static_cast<int>(expected.size()), false), Phase::Done);
  }
}

}  // namespace
}  // namespace sorttest::testing
