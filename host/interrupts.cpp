#include "host/interrupts.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include <array>
#include <atomic>

namespace pc {
namespace {

// Fixed storage, so that the signal handler can read it without allocating.
constexpr std::size_t MAX_FILES = 8;
constexpr std::size_t MAX_PATH = 4096;
std::array<std::array<char, MAX_PATH>, MAX_FILES> pending_paths{};
std::array<std::atomic<bool>, MAX_FILES> pending_used{};

constexpr std::size_t MAX_ACTIONS = 4;
std::array<std::atomic<void (*)()>, MAX_ACTIONS> interrupt_actions{};

void clean_up() {
  for (auto& action : interrupt_actions)
    if (auto* run = action.load()) run();
  for (std::size_t i = 0; i < MAX_FILES; ++i)
    if (pending_used[i].load()) ::unlink(pending_paths[i].data());
}

extern "C" void handle_interrupt(int signal_number) {
  clean_up();
  ::_exit(128 + signal_number);
}

}  // namespace

int remember_temporary(const char* path) {
  const std::size_t length = std::strlen(path);
  if (length >= MAX_PATH) return -1;
  for (std::size_t i = 0; i < MAX_FILES; ++i) {
    if (pending_used[i].load()) continue;
    std::memcpy(pending_paths[i].data(), path, length + 1);
    pending_used[i].store(true);
    return static_cast<int>(i);
  }
  return -1;
}

void forget_temporary(int slot) {
  if (slot >= 0) pending_used[static_cast<std::size_t>(slot)].store(false);
}

void install_interrupt_handlers() {
  struct sigaction action {};
  action.sa_handler = handle_interrupt;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGHUP, &action, nullptr);
}

void on_interrupt(void (*action)()) {
  for (auto& slot : interrupt_actions) {
    void (*empty)() = nullptr;
    if (slot.compare_exchange_strong(empty, action)) return;
  }
}

void abort_run(int code) {
  clean_up();
  std::_Exit(code);
}

}  // namespace pc
