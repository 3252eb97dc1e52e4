#include "host/screens/raw_terminal.h"

#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "host/interrupts.h"

namespace pc {
namespace {

constexpr char TAKE_OVER[] = "\x1b[?1049h\x1b[?25l\x1b[H\x1b[2J";  // alternate screen, no cursor
constexpr char GIVE_BACK[] = "\x1b[0m\x1b[?25h\x1b[?1049l";

// What the interrupt handler needs to give the terminal back: fixed storage, no allocation.
termios saved_modes{};
std::atomic<bool> taken_over{false};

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

// Async-signal-safe: write and tcsetattr only.
void give_back_terminal() {
  if (!taken_over.exchange(false)) return;
  write_to_terminal({GIVE_BACK, sizeof GIVE_BACK - 1});
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_modes);
}

bool terminal_taken_over() { return taken_over; }

void take_over_terminal() {
  ::tcgetattr(STDIN_FILENO, &saved_modes);
  static const bool registered = (on_interrupt(give_back_terminal), true);
  (void)registered;
  termios raw = saved_modes;
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  taken_over = true;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  write_to_terminal({TAKE_OVER, sizeof TAKE_OVER - 1});
}

}  // namespace pc
