#include "host/screens/menu.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "host/run/interrupts.h"
#include "host/screens/raw_terminal.h"

namespace pc {
namespace {

// The terminal's size, or 80 x 24 when it does not say.
std::pair<std::size_t, std::size_t> terminal_size() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0)
    return {size.ws_col, size.ws_row};
  return {80, 24};
}

}  // namespace

std::vector<MenuKey> decode_menu_keys(std::string_view bytes) {
  std::vector<MenuKey> keys;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char byte = bytes[i];
    if (byte == '\x1b') {
      // ESC [ or ESC O, parameters, then the final letter: A is up and B down, with or without
      // a modifier; anything else after ESC is another key's.
      if (i + 2 < bytes.size() && (bytes[i + 1] == '[' || bytes[i + 1] == 'O')) {
        std::size_t end = i + 2;
        while (end + 1 < bytes.size() && (bytes[end] == ';' || (bytes[end] >= '0' && bytes[end] <= '9'))) ++end;
        if (bytes[end] == 'A') keys.push_back(MenuKey::Up);
        if (bytes[end] == 'B') keys.push_back(MenuKey::Down);
        i = end;
      } else if (i + 1 == bytes.size()) {
        keys.push_back(MenuKey::Quit);
      }
    } else if (byte == 'k') {
      keys.push_back(MenuKey::Up);
    } else if (byte == 'j') {
      keys.push_back(MenuKey::Down);
    } else if (byte == '\r' || byte == '\n') {
      keys.push_back(MenuKey::Choose);
    } else if (byte == 'q') {
      keys.push_back(MenuKey::Quit);
    }
  }
  return keys;
}

std::string menu_frame(std::string_view heading, std::span<const MenuEntry> entries, std::size_t chosen,
                       std::size_t columns, std::size_t rows) {
  // Every entry's detail when the terminal has the rows for them, else the chosen one's alone.
  const bool all_details = rows >= 2 * entries.size() + 4;
  std::vector<std::pair<std::string, bool>> lines{{std::string(heading), false}, {"", false}};  // text, marked
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const bool marked = i == chosen;
    lines.emplace_back((marked ? " > " : "   ") + entries[i].line, marked);
    if (all_details || marked) lines.emplace_back("             " + entries[i].detail, false);
  }
  lines.insert(lines.end(), {{"", false}, {" Up and Down choose, Enter runs, q or Esc quits.", false}});
  std::string frame = "\x1b[H";
  for (std::size_t i = 0; i < lines.size() && i < rows; ++i) {
    // Cut short of the last column, whose wrap would scroll; the last row gets no line end for
    // the same reason.
    const auto& [text, marked] = lines[i];
    frame += marked ? "\x1b[7m" + text.substr(0, columns - 1) + "\x1b[0m" : text.substr(0, columns - 1);
    frame += i + 1 < rows && i + 1 < lines.size() ? "\x1b[K\r\n" : "\x1b[K";
  }
  return frame + "\x1b[J";
}

std::optional<std::size_t> choose_on_terminal(std::string_view heading, std::span<const MenuEntry> entries,
                                              std::size_t marked) {
  install_interrupt_handlers();  // every way out and every stop gives the terminal back
  take_over_terminal();
  std::size_t chosen = marked < entries.size() ? marked : 0;
  std::optional<std::size_t> answer;
  for (bool done = false; !done;) {
    if (terminal_continued()) take_terminal_again();  // after a stop, and drawn again
    {
      const auto [columns, rows] = terminal_size();
      const StopsHeld held;  // a stop does not cut the frame
      write_to_terminal(menu_frame(heading, entries, chosen, columns, rows));
    }
    // poll, unlike read, is never restarted after a signal, so that the menu wakes after a stop.
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (::poll(&in, 1, -1) < 0) continue;
    char bytes[64];
    const ssize_t got = ::read(STDIN_FILENO, bytes, sizeof bytes);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // the terminal is gone
    for (MenuKey key : decode_menu_keys(std::string_view(bytes, static_cast<std::size_t>(got)))) {
      if (key == MenuKey::Up && chosen > 0) --chosen;
      if (key == MenuKey::Down && chosen + 1 < entries.size()) ++chosen;
      if (key == MenuKey::Choose) answer = chosen;
      done = key == MenuKey::Choose || key == MenuKey::Quit;
      if (done) break;
    }
  }
  give_back_terminal();
  return answer;
}

bool back_to_menu() {
  write_to_terminal("\n Enter: back to the menu; q, Enter: leave. ");
  std::string line;
  for (char byte = 0;;) {
    const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
    if (got < 0 && errno == EINTR) continue;  // a stop and going on: the same question
    if (got <= 0) return false;
    if (byte == '\n') return line.find('q') == std::string::npos;
    line += byte;
  }
}

}  // namespace pc
