#include <emscripten/fiber.h>

#include <array>

#include "host/run/program_context.h"

namespace pc {

// The program's fiber: its own C stack, and for each side the space where its calls are kept
// while the other runs.
struct ProgramContext::Native {
  static constexpr std::size_t STACK = 1 << 20;
  static constexpr std::size_t SAVED_CALLS = 64 << 10;

  static void entry(void* context) {
    auto& self = *static_cast<ProgramContext*>(context);
    self.body_();
    self.native_->ended = true;
    // A fiber must not return: it leaves for good, and the host never resumes it again.
    emscripten_fiber_swap(&self.native_->program, &self.native_->host);
  }

  emscripten_fiber_t host{};
  emscripten_fiber_t program{};
  // Left uninitialised: a new run need not clear a megabyte first.
  alignas(16) std::array<char, STACK> stack;
  alignas(16) std::array<char, SAVED_CALLS> host_calls;
  alignas(16) std::array<char, SAVED_CALLS> program_calls;
  bool ended = false;
};

ProgramContext::ProgramContext() : native_(new Native) {}
ProgramContext::~ProgramContext() = default;

void ProgramContext::start(std::function<void()> body) {
  body_ = std::move(body);
  Native& n = *native_;
  n.ended = false;
  emscripten_fiber_init_from_current_context(&n.host, n.host_calls.data(), n.host_calls.size());
  emscripten_fiber_init(&n.program, &Native::entry, this, n.stack.data(), n.stack.size(), n.program_calls.data(),
                        n.program_calls.size());
  started_ = true;
}

void ProgramContext::resume() { emscripten_fiber_swap(&native_->host, &native_->program); }
void ProgramContext::yield() { emscripten_fiber_swap(&native_->program, &native_->host); }

void ProgramContext::join() { started_ = false; }

}  // namespace pc
