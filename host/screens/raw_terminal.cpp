#include "host/screens/raw_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>

#include "host/run/interrupts.h"

namespace pc {
namespace {

constexpr char TAKE_OVER[] = "\x1b[?1049h\x1b[?25l\x1b[H\x1b[2J";  // alternate screen, no cursor
constexpr char GIVE_BACK[] = "\x1b[0m\x1b[?25h\x1b[?1049l";

// What the signal handlers need to give the terminal back and take it again: fixed storage,
// no allocation.
termios saved_modes{};
termios raw_modes{};
std::atomic<bool> taken_over{false};
volatile std::sig_atomic_t continued = 0;

// The process goes on after a stop: the terminal is taken again, outside the handler.
void note_continued() { continued = 1; }

std::int64_t monotonic_ms() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// Writes what the terminal takes without ever waiting long for it: one that takes nothing for
// a while (a stalled link, a hung terminal emulator) is given up on, so that no way out hangs
// on it. Async-signal-safe: the descriptor is made non-blocking for the while and then put back.
void write_unless_stalled(std::string_view bytes) {
  constexpr std::int64_t PATIENCE_MS = 250;
  const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
  if (flags < 0 || ::fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK) != 0) return;
  const char* data = bytes.data();
  std::size_t size = bytes.size();
  for (std::int64_t taken_at = monotonic_ms(); size > 0;) {
    const ssize_t put = ::write(STDOUT_FILENO, data, size);
    if (put > 0) {
      data += put;
      size -= static_cast<std::size_t>(put);
      taken_at = monotonic_ms();
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    const std::int64_t left = taken_at + PATIENCE_MS - monotonic_ms();
    if (put == 0 || errno != EAGAIN || left <= 0) break;
    pollfd room{STDOUT_FILENO, POLLOUT, 0};
    ::poll(&room, 1, static_cast<int>(left));
  }
  ::fcntl(STDOUT_FILENO, F_SETFL, flags);
}

void take() {
  const StopsHeld held;
  continued = 0;
  taken_over.store(true);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw_modes);  // keys typed ahead stay to be read
  write_to_terminal({TAKE_OVER, sizeof TAKE_OVER - 1});
}

}  // namespace

std::string why_terminal_cannot_be_taken() {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) return "needs standard input and output to be a terminal";
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') return "needs a terminal that moves its cursor, and TERM is not set";
  if (std::string_view(term) == "dumb") return "needs a terminal that moves its cursor, and TERM is dumb";
  return {};
}

void write_to_terminal(std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t size = bytes.size();
  while (size > 0) {
    const ssize_t put = ::write(STDOUT_FILENO, data, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    data += put;
    size -= static_cast<std::size_t>(put);
  }
}

// Async-signal-safe: fcntl, write, poll, tcgetpgrp, tcsetattr and tcflush only.
void give_back_terminal() {
  if (!taken_over.load()) return;
  // In the background the terminal belongs to another job: it is given back once this process
  // is in the foreground again (at its stop there) or, ending in the background, left alone.
  const pid_t foreground = ::tcgetpgrp(STDIN_FILENO);
  if (foreground > 0 && foreground != ::getpgrp()) return;
  taken_over.store(false);
  write_unless_stalled({GIVE_BACK, sizeof GIVE_BACK - 1});
  // The modes at once and the keys typed ahead dropped, as TCSAFLUSH would, but without its
  // wait for the output to drain, which a stalled terminal never does.
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_modes);
  ::tcflush(STDIN_FILENO, TCIFLUSH);
}

bool terminal_continued() { return continued != 0; }

void take_over_terminal() {
  ::tcgetattr(STDIN_FILENO, &saved_modes);
  static const bool registered = (on_interrupt(give_back_terminal, note_continued), true);
  (void)registered;
  raw_modes = saved_modes;
  raw_modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
  raw_modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  raw_modes.c_cc[VMIN] = 1;
  raw_modes.c_cc[VTIME] = 0;
  take();
}

void take_terminal_again() { take(); }

}  // namespace pc
