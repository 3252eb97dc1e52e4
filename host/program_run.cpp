#include "host/program_run.h"

#include <pthread.h>
#include <signal.h>

#include <utility>

namespace pc {

ProgramRun::ProgramRun(Screen& shown) : shown_(shown) {}

void ProgramRun::start(std::function<int(Machine&)> program) {
  end();
  if (!watching_) {
    // Last of the instruments, so that each has seen an update before the run stops at it.
    machine_.attach(*this);
    watching_ = true;
  }
  program_ = std::move(program);
  running_ = true;
  abandon_ = false;
  answering_ = nullptr;
  turn_ = Turn::Host;
}

void ProgramRun::launch() {
  // The program's context takes no signals but its own faults: the others come to the host's
  // side, where the screens wait for them (a terminal's resize) and hold them (a stop).
  sigset_t all, before;
  sigfillset(&all);
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS}) sigdelset(&all, fault);
  ::pthread_sigmask(SIG_SETMASK, &all, &before);
  context_ = std::thread([this] { body(); });
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void ProgramRun::body() {
  wait_for_turn(Turn::Program);
  if (!abandon_) {
    try {
      exit_code_ = program_(machine_);
    } catch (const Abandoned&) {
      // Unwound at the host's word.
    } catch (...) {
      failure_ = std::current_exception();
    }
  }
  running_ = false;
  stop_ = Stop::End;
  give_turn(Turn::Host);
}

void ProgramRun::give_turn(Turn to) {
  turn_.store(to, std::memory_order_release);
  turn_.notify_one();
}

void ProgramRun::wait_for_turn(Turn mine) {
  // A frame at full speed is a few microseconds of the host's time: the turn usually comes back
  // sooner than a sleeping thread would wake, so it is watched for a moment first.
  for (int look = 0; look < SPINS; ++look)
    if (turn_.load(std::memory_order_acquire) == mine) return;
  // On a busy host the other side may be waiting for a processor: let it have this one.
  for (int look = 0; look < YIELDS; ++look) {
    if (turn_.load(std::memory_order_acquire) == mine) return;
    std::this_thread::yield();
  }
  for (Turn now = turn_.load(std::memory_order_acquire); now != mine; now = turn_.load(std::memory_order_acquire))
    turn_.wait(now, std::memory_order_acquire);
}

void ProgramRun::hand_over(Turn to) {
  give_turn(to);
  wait_for_turn(to == Turn::Program ? Turn::Host : Turn::Program);
}

void ProgramRun::stop_here(Stop stop) {
  stop_ = stop;
  hand_over(Turn::Host);
  if (abandon_) throw Abandoned{};
}

void ProgramRun::wait_for_key(Machine& machine) {
  if (answering_ != nullptr) answering_->wait_for_key(machine);
  else stop_here(Stop::KeyWait);
}

void ProgramRun::key_wait(const Machine& machine) {
  // The wait with a key already typed ends at once; the screen still gets to show its pause.
  if (every_key_wait_ && answering_ == nullptr && !machine.keyboard.empty()) stop_here(Stop::KeyWait);
}

ProgramRun::Stop ProgramRun::advance(Until until) {
  if (!running_) return Stop::End;
  if (!context_.joinable()) launch();
  if (until.drawing_end) frames_.due_after_drawing();
  else frames_.due_at(until.cycle);
  every_key_wait_ = until.every_key_wait;
  hand_over(Turn::Program);
  frames_.clear();
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  return stop_;
}

std::optional<int> ProgramRun::show_on(FrameScreen& screen) {
  const Until first = screen.next_frame();
  if (running_ && !context_.joinable() && first.cycle == Clock::NEVER && !first.drawing_end) {
    // A screen that wants no frames only answers the waits for a key: the program needs no
    // context of its own and runs here to its end, its waits answered where they come.
    running_ = false;  // whatever it throws, it runs only this once
    answering_ = &screen;
    exit_code_ = program_(machine_);
    answering_ = nullptr;
    return exit_code_;
  }
  for (;;) {
    switch (advance(screen.next_frame())) {
      case Stop::End:
        return exit_code_;
      case Stop::KeyWait:
        screen.wait_for_key(machine_);
        break;
      case Stop::Frame:
        screen.frame(machine_);
        break;
    }
    if (screen.closed()) return std::nullopt;
  }
}

void ProgramRun::end() {
  if (!context_.joinable()) return;
  if (running_) {
    abandon_ = true;
    hand_over(Turn::Program);
  }
  context_.join();
}

}  // namespace pc
