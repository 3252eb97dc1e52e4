#pragma once
#include <cstdint>
#include <functional>
#include <memory>

namespace pc {

// The context a program runs in beside the host's, and the hand-over of the one turn between
// them: exactly one side runs at a time. The context is a fiber on the host's own thread, with
// a stack of its own (natively a ucontext, in the browser emscripten's fiber): a hand-over
// switches stacks at once, with no other thread to wake, and neither side spends anything
// while the other runs.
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
  // After the body has returned: the context is taken down.
  void join();

  struct Native;  // the platform's own parts

 private:
  std::function<void()> body_;
  std::unique_ptr<Native> native_;
  bool started_ = false;
};

}  // namespace pc
