// A program on a context of its own, driven by the host: each advance stops at the first
// complete point at or after its boundary, at a wait for a key with the keyboard empty, or at
// the end; an abandoned program is unwound where it stands.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "host/run/headless.h"
#include "host/run/program_run.h"
#include "machine/services.h"
#include "program/catalogue.h"
#include "program/driver.h"
#include "support/host/fixtures.h"

namespace sorttest::testing {
namespace {

// Each piece of work costs 100 cycles, so the points where the test program can stop fall on round
// hundreds and the boundaries of 50, 150 and 350 fall between them.
constexpr pc::Cost STEP{pc::MachineTally::Other, 100};

// Work at cycles 0-100, a drawing charged in two pieces over 100-300, work at 300-400.
int work_drawing_work(pc::Machine& machine) {
  machine.clock.charge(STEP);
  machine.drawing_begins();
  machine.clock.charge(STEP);
  machine.clock.charge(STEP);
  // The drawing is complete only here, at cycle 300. A boundary of 150 is passed by the first
  // piece, at 200, but the run goes on through the second.
  machine.update_complete(pc::Update::Drawing);
  machine.clock.charge(STEP);
  return 7;
}

TEST(ProgramRun, AnAdvanceStopsAtTheFirstCompletePointAtOrAfterItsBoundary) {
  struct Case {
    const char* what;
    pc::Until until;
    std::uint64_t stopped_at;
  };
  const Case cases[] = {
      {"a boundary in the work before the drawing: at the work's end", {50}, 100},
      {"a boundary inside the drawing: at the drawing's end", {150}, 300},
      {"a boundary at the drawing's last piece: at the drawing's end", {300}, 300},
      {"a boundary in the work after it", {350}, 400},
      {"a single step: the end of the next drawing", {pc::Clock::NEVER, true}, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pc::EnterScreen screen;
    pc::ProgramRun run(screen);
    run.start(work_drawing_work);
    EXPECT_EQ(run.advance(c.until), pc::ProgramRun::Stop::Frame);
    EXPECT_EQ(run.machine().clock.cycles(), c.stopped_at);
    EXPECT_FALSE(run.machine().drawing_under_way());
    // A default boundary sets no limit, so the rest runs through. For the boundary of 350 nothing
    // is left but the return: the stop at 400 is still a Frame, and the End comes from this second
    // advance.
    EXPECT_EQ(run.advance({}), pc::ProgramRun::Stop::End);
    EXPECT_EQ(run.exit_code(), 7);
  }
}

TEST(ProgramRun, OnlyAWaitForAKeyWithTheKeyboardEmptyStops) {
  pc::EnterScreen screen;
  pc::ProgramRun run(screen);
  run.machine().keyboard.press('a');
  // The first read finds the 'a' pressed beforehand and goes straight on; the second finds the
  // keyboard empty and stops the advance.
  run.start([](pc::Machine& machine) { return pc::CHAR_INPUT_ECHO(machine) + pc::CHAR_INPUT_ECHO(machine); });
  ASSERT_EQ(run.advance({}), pc::ProgramRun::Stop::KeyWait);
  EXPECT_EQ(screen.output, "a");
  run.machine().keyboard.press('b');
  EXPECT_EQ(run.advance({}), pc::ProgramRun::Stop::End);
  EXPECT_EQ(screen.output, "ab");
  EXPECT_EQ(run.exit_code(), 'a' + 'b');
}

TEST(ProgramRun, AnAbandonedProgramIsUnwoundWhereItStandsAndWhatItThrowsReachesTheHost) {
  pc::EnterScreen screen;
  // Both flags are declared outside the block because the guard writes to its flag while the run
  // is being destroyed.
  bool unwound = false, ended = false;
  {
    pc::ProgramRun run(screen);
    run.start([&](pc::Machine& machine) {
      // Its destructor sets the flag only if the program's stack is really unwound; dropping the
      // stack unrun would leave it false.
      struct Unwound {
        bool& flag;
        ~Unwound() { flag = true; }
      } guard{unwound};
      work_drawing_work(machine);
      ended = true;
      return 0;
    });
    ASSERT_EQ(run.advance({150}), pc::ProgramRun::Stop::Frame);
    EXPECT_FALSE(unwound);
  }
  EXPECT_TRUE(unwound);
  EXPECT_FALSE(ended);

  pc::ProgramRun run(screen);
  // The return type is spelled out because a body that only throws would be deduced to return
  // void.
  run.start([](pc::Machine&) -> int { throw std::runtime_error("no more memory"); });
  EXPECT_THROW(run.advance({}), std::runtime_error);
  // The exception is delivered once; after it the run counts as ended.
  EXPECT_EQ(run.advance({}), pc::ProgramRun::Stop::End);
}

// Starts at -1, so a signal never delivered differs from one heard in the program (1) or on the
// host's turn (0).
volatile std::sig_atomic_t heard_in_program = -1;
volatile std::sig_atomic_t in_program = 0;
extern "C" void note_where_heard(int) { heard_in_program = in_program; }

TEST(ProgramRun, ASignalRaisedWhileTheProgramRunsIsTakenOnTheHostsTurn) {
  // Raised while the program runs, it waits for the host's turn, where the screens look for
  // signals (a resize, a stop).
  struct sigaction action {};
  struct sigaction before {};
  action.sa_handler = note_where_heard;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGUSR1, &action, &before);
  pc::EnterScreen screen;
  pc::ProgramRun run(screen);
  run.start([](pc::Machine& machine) {
    in_program = 1;
    ::raise(SIGUSR1);
    in_program = 0;
    return work_drawing_work(machine);
  });
  EXPECT_EQ(run.advance({150}), pc::ProgramRun::Stop::Frame);
  // Checked while the program still has its last step to do, so the signal has arrived by the
  // first return to the host and not just at the end.
  EXPECT_EQ(heard_in_program, 0);
  EXPECT_EQ(run.advance({}), pc::ProgramRun::Stop::End);
  ::sigaction(SIGUSR1, &before, nullptr);
}

TEST(ProgramRun, AScreenThatWantsNoFramesHasTheProgramRunOnItsOwnThread) {
  pc::EnterScreen screen;
  pc::ProgramRun run(screen);
  // A default id matches no running thread, so the comparison below fails if the program never
  // ran.
  std::thread::id ran_on;
  run.start([&](pc::Machine& machine) {
    ran_on = std::this_thread::get_id();
    return pc::CHAR_INPUT_ECHO(machine);
  });
  EXPECT_EQ(run.show_on(screen), pc::Keyboard::ENTER);
  EXPECT_EQ(ran_on, std::this_thread::get_id());
  EXPECT_EQ(screen.output, "\r");
  EXPECT_EQ(run.advance({}), pc::ProgramRun::Stop::End);
}

TEST(ProgramRun, RunsSideBySideAdvanceToTheSameMomentAndDoWhatOneThreadDoes) {
  // The run on one thread, to compare with.
  pc::EnterScreen alone_screen;
  pc::Machine alone(alone_screen);
  ASSERT_EQ(run_on(alone, SELSORT), 0);

  // The screens are declared before the runs that refer to them, so they are destroyed after them,
  // and the pointers keep each address fixed as the vectors grow.
  std::vector<std::unique_ptr<pc::EnterScreen>> screens;
  std::vector<std::unique_ptr<pc::ProgramRun>> runs;
  for (int i = 0; i < 3; ++i) {
    screens.push_back(std::make_unique<pc::EnterScreen>());
    runs.push_back(std::make_unique<pc::ProgramRun>(*screens.back()));
    runs.back()->start([](pc::Machine& machine) { return run_on(machine, SELSORT); });
  }
  const std::uint64_t frame = pc::Clock::HZ / 60;
  int ended = 0;
  for (std::uint64_t moment = frame; ended < 3; moment += frame) {
    // Counted afresh each round, since a run that is over reports End again at every later moment.
    ended = 0;
    for (auto& run : runs) {
      // A wait for a key can stop a run short of the moment, so it is answered and the same run
      // advanced to the same moment again.
      pc::ProgramRun::Stop stop;
      while ((stop = run->advance({moment})) == pc::ProgramRun::Stop::KeyWait) screens[0]->wait_for_key(run->machine());
      if (stop == pc::ProgramRun::Stop::End) ++ended;
      else EXPECT_GE(run->machine().clock.cycles(), moment);
    }
    // Fails the test after 100 seconds of emulated time if some run never ends.
    ASSERT_LT(moment, 100 * pc::Clock::HZ);
  }
  for (std::size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(runs[i]->machine().clock.cycles(), alone.clock.cycles());
    EXPECT_EQ(runs[i]->machine().clock.tallies(), alone.clock.tallies());
    EXPECT_EQ(runs[i]->machine().video.bytes(), alone.video.bytes());
    EXPECT_EQ(screens[i]->output, alone_screen.output);
  }
}

}  // namespace
}  // namespace sorttest::testing
