#include "host/run/interrupts.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <array>
#include <atomic>
#include <string_view>

namespace pc {
namespace {

// Asynchronous signals whose default action ends the process (the real-time ones too, below).
constexpr int ENDINGS[] = {
    SIGHUP,    SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGPROF, SIGVTALRM,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// Faults of the program itself: after the cleanup it dies of them as it would have, so that a
// core dump and the cause are kept.
constexpr int FAULTS[] = {SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGSEGV, SIGSYS, SIGTRAP};
constexpr int STOPS[] = {SIGTSTP, SIGTTIN, SIGTTOU};

// Fixed storage, so that the signal handlers can read it without allocating.
constexpr std::size_t MAX_FILES = 8;
constexpr std::size_t MAX_PATH = 4096;
std::array<std::array<char, MAX_PATH>, MAX_FILES> pending_paths{};
std::array<int, MAX_FILES> pending_folders{};
std::array<std::atomic<bool>, MAX_FILES> pending_used{};

struct Holding {
  std::atomic<void (*)()> give_back{nullptr};
  std::atomic<void (*)()> take_again{nullptr};
};
constexpr std::size_t MAX_HOLDINGS = 4;
std::array<Holding, MAX_HOLDINGS> holdings{};

void give_all_back() {
  for (auto& holding : holdings)
    if (auto* give_back = holding.give_back.load()) give_back();
}

void take_all_again() {
  for (auto& holding : holdings)
    if (auto* take_again = holding.take_again.load()) take_again();
}

void remove_pending_files() {
  for (std::size_t i = 0; i < MAX_FILES; ++i)
    if (pending_used[i].load()) ::unlinkat(pending_folders[i], pending_paths[i].data(), 0);
}

// The files first: giving the terminal back is the part that may meet a terminal that takes
// nothing more, and gives up on it then.
void clean_up() {
  remove_pending_files();
  give_all_back();
}

// Lets the signal's default action happen now (the end of the process, or a stop until
// SIGCONT), then puts the handler back.
void take_default_action(int signal_number) {
  struct sigaction plain {
  }, ours{};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  ::sigaction(signal_number, &plain, &ours);
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, signal_number);
  ::sigprocmask(SIG_UNBLOCK, &just, nullptr);
  ::raise(signal_number);
  ::sigprocmask(SIG_BLOCK, &just, nullptr);
  ::sigaction(signal_number, &ours, nullptr);
}

extern "C" void handle_ending(int signal_number) {
  clean_up();
  ::_exit(128 + signal_number);
}

extern "C" void handle_fault(int signal_number) {
  clean_up();
  take_default_action(signal_number);
  ::_exit(128 + signal_number);  // not reached: the default action of a fault ends the process
}

extern "C" void handle_stop(int signal_number) {
  const int error = errno;
  give_all_back();
  take_default_action(signal_number);
  // Also where the stop was discarded (an orphaned process group does not stop), so that what
  // was given back is never left so.
  take_all_again();
  errno = error;
}

extern "C" void handle_continue(int) {
  // After a SIGSTOP, which gives nobody a chance to give anything back.
  const int error = errno;
  take_all_again();
  errno = error;
}

// Only over the default action: an ignored signal stays ignored, someone else's handler stays.
void install(int signal_number, void (*handler)(int), int flags) {
  struct sigaction now {};
  if (::sigaction(signal_number, nullptr, &now) != 0) return;
  if ((now.sa_flags & SA_SIGINFO) != 0 || now.sa_handler != SIG_DFL) return;
  struct sigaction action {};
  action.sa_handler = handler;
  sigfillset(&action.sa_mask);  // one handler at a time, and none inside the cleanup
  action.sa_flags = flags;
  ::sigaction(signal_number, &action, nullptr);
}

int remember_temporary(int folder, const char* path) {
  const std::size_t length = std::strlen(path);
  if (length >= MAX_PATH) return -1;
  for (std::size_t i = 0; i < MAX_FILES; ++i) {
    if (pending_used[i].load()) continue;
    std::memcpy(pending_paths[i].data(), path, length + 1);
    pending_folders[i] = folder;
    pending_used[i].store(true);
    return static_cast<int>(i);
  }
  return -1;
}

// Opens a new file of the pattern's name in the folder, its XXXXXX made random letters and
// digits, trying other letters while the name is taken.
int open_new_file(int folder, char* pattern) {
  constexpr std::string_view LETTERS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  constexpr std::size_t RANDOM = 6;
  constexpr int TRIES = 100;
  const std::size_t length = std::strlen(pattern);
  if (length < RANDOM || std::strcmp(pattern + length - RANDOM, "XXXXXX") != 0) {
    errno = EINVAL;
    return -1;
  }
  for (int tries = 0; tries < TRIES; ++tries) {
    std::array<unsigned char, RANDOM> bits{};
    if (::getrandom(bits.data(), bits.size(), 0) != static_cast<ssize_t>(bits.size())) return -1;
    for (std::size_t i = 0; i < RANDOM; ++i) pattern[length - RANDOM + i] = LETTERS[bits[i] % LETTERS.size()];
    const int fd = ::openat(folder, pattern, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

int create_temporary(int folder, char* name, int& slot) {
  // No signal may come between the file's making and its noting.
  sigset_t all, before;
  sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, &before);
  const int fd = open_new_file(folder, name);
  const int error = errno;
  slot = fd < 0 ? -1 : remember_temporary(folder, name);
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  errno = error;
  return fd;
}

void forget_temporary(int slot) {
  if (slot >= 0) pending_used[static_cast<std::size_t>(slot)].store(false);
}

void install_interrupt_handlers() {
  // A library may end the process with exit() (Xlib does when its display goes away): that way
  // out leaves no temporary either.
  static const bool removing_at_exit = std::atexit(remove_pending_files) == 0;
  (void)removing_at_exit;
  for (int signal_number : ENDINGS) install(signal_number, handle_ending, 0);
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
    install(signal_number, handle_ending, 0);
  for (int signal_number : FAULTS) install(signal_number, handle_fault, 0);
  // Calls that a stop interrupts go on afterwards: a background process that takes over the
  // terminal stops in tcsetattr and takes it when it is brought to the foreground.
  for (int signal_number : STOPS) install(signal_number, handle_stop, SA_RESTART);
  install(SIGCONT, handle_continue, SA_RESTART);
}

void on_interrupt(void (*give_back)(), void (*take_again)()) {
  for (auto& holding : holdings) {
    void (*empty)() = nullptr;
    if (!holding.give_back.compare_exchange_strong(empty, give_back)) continue;
    holding.take_again.store(take_again);
    return;
  }
}

StopsHeld::StopsHeld() {
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTSTP);
  sigaddset(&stops, SIGTTIN);
  ::sigprocmask(SIG_BLOCK, &stops, &before_);
}

StopsHeld::~StopsHeld() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }

}  // namespace pc
