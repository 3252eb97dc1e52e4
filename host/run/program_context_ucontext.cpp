#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>

#include <cstdint>
#include <new>

#include "host/run/program_context.h"

#if defined(__SANITIZE_ADDRESS__)
#define SORTTEST_ASAN_FIBERS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SORTTEST_ASAN_FIBERS 1
#endif
#endif
#ifdef SORTTEST_ASAN_FIBERS
#include <sanitizer/common_interface_defs.h>
#endif

namespace pc {

// The program's fiber on the host's own thread: its own stack, and each side's registers saved
// while the other runs. A hand-over is a swap of the registers and the signal mask, with no one
// to wake and nothing to watch for.
struct ProgramContext::Native {
  // As much as a thread gets: the pages are taken only as the program reaches them.
  static constexpr std::size_t STACK = 8 << 20;
  // Below the stack: a program that runs past it faults at once, rather than writing elsewhere.
  static constexpr std::size_t GUARD = 64 << 10;

  Native() = default;
  Native(const Native&) = delete;
  Native& operator=(const Native&) = delete;
  ~Native() {
    if (mapped != nullptr) ::munmap(mapped, GUARD + STACK);
  }

  // Mapped at the first start: a run that never needs its context (a headless one) maps none.
  char* stack() {
    if (mapped == nullptr) {
      void* pages =
          ::mmap(nullptr, GUARD + STACK, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
      if (pages == MAP_FAILED || ::mprotect(pages, GUARD, PROT_NONE) != 0) throw std::bad_alloc();
      mapped = static_cast<char*>(pages);
    }
    return mapped + GUARD;
  }

  // makecontext hands its function only ints: the context's address comes in two halves.
  static void entry(unsigned high, unsigned low) {
    auto& self = *reinterpret_cast<ProgramContext*>(static_cast<std::uintptr_t>(std::uint64_t{high} << 32 | low));
    Native& n = *self.native_;
#ifdef SORTTEST_ASAN_FIBERS
    __sanitizer_finish_switch_fiber(nullptr, &n.host_bottom, &n.host_size);
#endif
    self.body_();
    // The context leaves for good, and the sanitizer's frames of it with it.
#ifdef SORTTEST_ASAN_FIBERS
    __sanitizer_start_switch_fiber(nullptr, n.host_bottom, n.host_size);
#endif
    ::setcontext(&n.host);
  }

  // Saves this side in `from` and goes on in `to`, whose stack starts at `bottom`, `size` long;
  // `frames` keeps the sanitizer's frames of the side left until it comes back.
  static void swap(ucontext_t& from, const ucontext_t& to, void** frames, const void* bottom, std::size_t size) {
#ifdef SORTTEST_ASAN_FIBERS
    // AddressSanitizer's swapcontext warns at its first call that it may not follow the switch.
    // Told of the switch here, the same is done with getcontext and setcontext, left alone.
    __sanitizer_start_switch_fiber(frames, bottom, size);
    volatile bool back = false;
    ::getcontext(&from);
    if (!back) {
      back = true;
      ::setcontext(&to);
    }
    __sanitizer_finish_switch_fiber(*frames, nullptr, nullptr);
#else
    (void)frames, (void)bottom, (void)size;
    ::swapcontext(&from, &to);
#endif
  }

  char* mapped = nullptr;
  ucontext_t host{};
  ucontext_t program{};
  const void* host_bottom = nullptr;  // the host's stack, as the sanitizer knows it
  std::size_t host_size = 0;
  void* host_frames = nullptr;
  void* program_frames = nullptr;
};

ProgramContext::ProgramContext() : native_(std::make_unique<Native>()) {}
ProgramContext::~ProgramContext() = default;

void ProgramContext::start(std::function<void()> body) {
  body_ = std::move(body);
  Native& n = *native_;
  ::getcontext(&n.program);
  n.program.uc_stack.ss_sp = n.stack();
  n.program.uc_stack.ss_size = Native::STACK;
  n.program.uc_link = nullptr;
  // The program's context takes no signals but its own faults: the others wait for the host's
  // turn, where the screens wait for them (a terminal's resize) and hold them (a stop).
  sigfillset(&n.program.uc_sigmask);
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS}) sigdelset(&n.program.uc_sigmask, fault);
  const auto address = std::uint64_t{reinterpret_cast<std::uintptr_t>(this)};
  ::makecontext(&n.program, reinterpret_cast<void (*)()>(&Native::entry), 2, static_cast<unsigned>(address >> 32),
                static_cast<unsigned>(address & 0xffffffffu));
  started_ = true;
}

void ProgramContext::resume() {
  Native& n = *native_;
  Native::swap(n.host, n.program, &n.host_frames, n.stack(), Native::STACK);
}

void ProgramContext::yield() {
  Native& n = *native_;
  Native::swap(n.program, n.host, &n.program_frames, n.host_bottom, n.host_size);
}

void ProgramContext::join() { started_ = false; }

}  // namespace pc
