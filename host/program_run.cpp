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
  running_ = true;
  abandon_ = false;
  turn_ = Turn::Host;
  // The program's context takes no signals: they come to the host's side, where the screens
  // wait for them (a terminal's resize).
  sigset_t all, before;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &before);
  context_ = std::thread([this, run = std::move(program)] { body(run); });
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void ProgramRun::body(const std::function<int(Machine&)>& program) {
  {
    std::unique_lock hold(lock_);
    turned_.wait(hold, [this] { return turn_ == Turn::Program; });
  }
  if (!abandon_) {
    try {
      exit_code_ = program(machine_);
    } catch (const Abandoned&) {
      // Unwound at the host's word.
    } catch (...) {
      failure_ = std::current_exception();
    }
  }
  const std::lock_guard hold(lock_);
  running_ = false;
  stop_ = Stop::End;
  turn_ = Turn::Host;
  turned_.notify_all();
}

void ProgramRun::hand_over(Turn to) {
  const Turn back = to == Turn::Program ? Turn::Host : Turn::Program;
  std::unique_lock hold(lock_);
  turn_ = to;
  turned_.notify_all();
  turned_.wait(hold, [&] { return turn_ == back; });
}

void ProgramRun::stop_here(Stop stop) {
  stop_ = stop;
  hand_over(Turn::Host);
  if (abandon_) throw Abandoned{};
}

ProgramRun::Stop ProgramRun::advance(Until until) {
  if (!running_) return Stop::End;
  if (until.drawing_end) frames_.due_after_drawing();
  else frames_.due_at(until.cycle);
  hand_over(Turn::Program);
  frames_.clear();
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  return stop_;
}

std::optional<int> ProgramRun::show_on(FrameScreen& screen) {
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
