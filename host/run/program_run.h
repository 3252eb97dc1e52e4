#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>

#include "host/run/frame_sampler.h"
#include "host/run/frame_screen.h"
#include "host/run/program_context.h"
#include "machine/machine.h"

namespace pc {

// A machine and the program running on it in a context of its own, so that the host can drive
// the run frame by frame: each advance resumes the program until the frame asked for, a wait
// for a key with the keyboard empty, or its end, and returns. Exactly one side runs at a time,
// the other waiting for its turn, so a run does the same work in the same order as on one
// thread. An advance never waits for anyone but the program, so a screen that must never
// block can make one advance per frame of its own, and several runs can each be advanced to
// the same emulated moment. The run is its machine's screen: it passes the console bytes on
// to the screen shown and hands the waits for a key to the host.
class ProgramRun final : public Screen, public Probe {
 public:
  enum class Stop : std::uint8_t { Frame, KeyWait, End };

  explicit ProgramRun(Screen& shown);
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;
  ~ProgramRun() override { end(); }

  Machine& machine() { return machine_; }
  const Machine& machine() const { return machine_; }
  // Starts `program` on the machine; it runs at the first advance. A run that has ended may
  // start another on the same machine.
  void start(std::function<int(Machine&)> program);
  // Runs the program to where `until` says, a wait for a key with the keyboard empty (or any,
  // when `until` asks for every one) or its end; rethrows what the program threw.
  Stop advance(Until until);
  // Runs the program to its end, frame by frame on `screen`: answers its exit code, or nothing
  // when the screen was closed (the program then stands where it was, until end()). For a
  // screen that wants no frames the program runs on the caller's thread, which answers its
  // waits for a key where they come: the same work, without a context to start.
  std::optional<int> show_on(FrameScreen& screen);
  // A program that has not reached its end is unwound where it stands; its context is joined.
  void end();
  // The program's exit code, once an advance has answered Stop::End.
  int exit_code() const { return exit_code_; }

  // The program's side.
  void console_byte(std::uint8_t code) override { shown_.console_byte(code); }
  void mode_set(Machine& machine) override { shown_.mode_set(machine); }
  void wait_for_key(Machine& machine) override;
  void key_wait(const Machine& machine) override;
  void update_complete(const Machine&, Update what) override { frames_.update_complete(what); }

 private:
  // Thrown where an abandoned program stands, to unwind it.
  struct Abandoned {};

  void body();
  void stop_here(Stop stop);

  Screen& shown_;
  Machine machine_{*this};
  FrameSampler frames_{machine_, [this] { stop_here(Stop::Frame); }};
  bool watching_ = false;        // attached to the machine as its last instrument
  bool every_key_wait_ = false;  // the advance under way stops at a wait with keys typed ahead too
  std::function<int(Machine&)> program_;
  FrameScreen* answering_ = nullptr;  // the screen answering the waits of a run with no context
  ProgramContext context_;            // started at the first advance
  Stop stop_ = Stop::End;
  bool running_ = false;  // started and not yet at its end
  bool abandon_ = false;
  int exit_code_ = 0;
  std::exception_ptr failure_;
};

}  // namespace pc
