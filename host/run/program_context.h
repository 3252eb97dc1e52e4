#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace pc {

// The context a program runs in beside the host's, and the hand-over of the one turn between
// them: exactly one side runs at a time, the other waiting for its turn. Natively the context
// is a thread; where there are no threads (the browser) it is a fiber on the host's own thread.
class ProgramContext {
 public:
  ProgramContext();
  ProgramContext(const ProgramContext&) = delete;
  ProgramContext& operator=(const ProgramContext&) = delete;
  ~ProgramContext();

  bool started() const { return started_; }
  // Makes the context, in which `body` runs from the first resume on; when it returns, the
  // turn goes back to the host for good.
  void start(std::function<void()> body);
  // The host's side: gives the turn to the program and waits until it comes back.
  void resume();
  // The program's side: gives the turn to the host and waits until it comes back.
  void yield();
  // Whether the host comes back for the program only after a while, as at each frame of a show
  // paced on the wall clock: the program then waits for its turn asleep at once, rather than
  // first watching for it. The host sets it while it has the turn.
  void set_patient(bool patient) { patient_ = patient; }
  // After the body has returned: the context is taken down.
  void join();

  struct Native;  // the platform's own parts

 private:
  std::function<void()> body_;
  std::unique_ptr<Native> native_;
  bool started_ = false;
  bool patient_ = false;
};

}  // namespace pc
