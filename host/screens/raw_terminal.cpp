#include "host/screens/raw_terminal.h"

#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

#include "host/interrupts.h"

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

void take() {
  const StopsHeld held;
  continued = 0;
  taken_over.store(true);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw_modes);  // keys typed ahead stay to be read
  write_to_terminal({TAKE_OVER, sizeof TAKE_OVER - 1});
}

}  // namespace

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

// Async-signal-safe: write, tcgetpgrp and tcsetattr only.
void give_back_terminal() {
  if (!taken_over.load()) return;
  // In the background the terminal belongs to another job: it is given back once this process
  // is in the foreground again (at its stop there) or, ending in the background, left alone.
  const pid_t foreground = ::tcgetpgrp(STDIN_FILENO);
  if (foreground > 0 && foreground != ::getpgrp()) return;
  taken_over.store(false);
  write_to_terminal({GIVE_BACK, sizeof GIVE_BACK - 1});
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_modes);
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
