#include "host/run/program_run.h"

#include <utility>
#include <vector>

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
}

void ProgramRun::body() {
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
}

void ProgramRun::stop_here(Stop stop) {
  stop_ = stop;
  context_.yield();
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
  if (!context_.started()) context_.start([this] { body(); });
  if (until.drawing_end) frames_.due_after_drawing();
  else frames_.due_at(until.cycle);
  every_key_wait_ = until.every_key_wait;
  context_.resume();
  frames_.clear();
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  return stop_;
}

std::optional<int> ProgramRun::show_on(FrameScreen& screen) {
  const Until first = screen.next_frame();
  if (running_ && !context_.started() && first.cycle == Clock::NEVER && !first.drawing_end) {
    // A screen that wants no frames only answers the waits for a key: the program needs no
    // context of its own and runs here to its end, its waits answered where they come. No
    // frame is taken either, so the run is no instrument of the machine meanwhile: each update
    // then costs only the instruments that count it.
    running_ = false;  // whatever it throws, it runs only this once
    answering_ = &screen;
    machine_.detach(*this);
    struct Reattach {
      Machine& machine;
      Probe& run;
      ~Reattach() { machine.attach(run); }
    } reattach{machine_, *this};
    exit_code_ = program_(machine_);
    answering_ = nullptr;
    return exit_code_;
  }
  for (;;) {
    switch (advance(screen.next_frame())) {
      case Stop::End: return exit_code_;
      case Stop::KeyWait: screen.wait_for_key(machine_); break;
      case Stop::Frame: screen.frame(machine_); break;
    }
    if (screen.closed()) return std::nullopt;
  }
}

void ProgramRun::end() {
  if (!context_.started()) return;
  if (running_) {
    abandon_ = true;
    context_.resume();
  }
  context_.join();
}

}  // namespace pc
