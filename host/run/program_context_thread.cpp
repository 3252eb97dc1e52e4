#include <pthread.h>
#include <signal.h>

#include <thread>

#include "host/run/program_context.h"

namespace pc {

struct ProgramContext::Native {
  enum class Turn : std::uint8_t { Host, Program };
  static constexpr int SPINS = 20000;
  static constexpr int YIELDS = 50;

  void give_turn(Turn to) {
    turn.store(to, std::memory_order_release);
    turn.notify_one();
  }

  void wait_for_turn(Turn mine, bool patient = false) {
    // A frame at full speed is a few microseconds of the host's time: the turn usually comes
    // back sooner than a sleeping thread would wake, so it is watched for a moment first.
    for (int look = 0; look < SPINS && !patient; ++look)
      if (turn.load(std::memory_order_acquire) == mine) return;
    // On a busy host the other side may be waiting for a processor: let it have this one.
    for (int look = 0; look < YIELDS && !patient; ++look) {
      if (turn.load(std::memory_order_acquire) == mine) return;
      std::this_thread::yield();
    }
    for (Turn now = turn.load(std::memory_order_acquire); now != mine; now = turn.load(std::memory_order_acquire))
      turn.wait(now, std::memory_order_acquire);
  }

  void hand_over(Turn to, bool patient = false) {
    give_turn(to);
    wait_for_turn(to == Turn::Program ? Turn::Host : Turn::Program, patient);
  }

  std::thread thread;
  std::atomic<Turn> turn = Turn::Host;
};

ProgramContext::ProgramContext() : native_(std::make_unique<Native>()) {}
ProgramContext::~ProgramContext() = default;

void ProgramContext::start(std::function<void()> body) {
  body_ = std::move(body);
  native_->turn = Native::Turn::Host;
  // The program's context takes no signals but its own faults: the others come to the host's
  // side, where the screens wait for them (a terminal's resize) and hold them (a stop).
  sigset_t all, before;
  sigfillset(&all);
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS}) sigdelset(&all, fault);
  ::pthread_sigmask(SIG_SETMASK, &all, &before);
  native_->thread = std::thread([this] {
    native_->wait_for_turn(Native::Turn::Program);
    body_();
    native_->give_turn(Native::Turn::Host);
  });
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  started_ = true;
}

void ProgramContext::resume() { native_->hand_over(Native::Turn::Program); }
void ProgramContext::yield() { native_->hand_over(Native::Turn::Host, patient_); }

void ProgramContext::join() {
  if (!started_) return;
  native_->thread.join();
  started_ = false;
}

}  // namespace pc
