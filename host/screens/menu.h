#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The menu of `sorttest` on a terminal: one entry chosen with the arrow keys and Enter.
namespace pc {

struct MenuEntry {
  std::string line;    // "selsort   Selection sort   10.88 s"
  std::string detail;  // one line under it
};

enum class MenuKey : std::uint8_t { Up, Down, Choose, Quit };

// The keys in the bytes a terminal sends: arrows (either cursor-key mode), k and j, Enter
// (CR or LF), q or a lone Escape. Anything else is no key.
std::vector<MenuKey> decode_menu_keys(std::string_view bytes);

// The whole menu as one terminal frame of `columns` x `rows`, the chosen entry marked and in
// reverse video, every entry's detail under it when there is room, else the chosen entry's.
std::string menu_frame(std::string_view heading, std::span<const MenuEntry> entries, std::size_t chosen,
                       std::size_t columns, std::size_t rows);

// Shows the menu on the terminal of standard input and output, in raw mode on the alternate
// screen, the entry `marked` marked first; answers the entry chosen, or none when the user
// quit. The terminal is given back on every way out: a choice, q, Esc, the end of input, and
// Ctrl+C (exit 130), SIGTERM (143) and the other signals through the interrupt handlers; a
// stop (Ctrl+Z) gives it back until the menu goes on.
std::optional<std::size_t> choose_on_terminal(std::string_view heading, std::span<const MenuEntry> entries,
                                              std::size_t marked = 0);

// After a command whose output stands on the terminal's normal screen, so that it can be read
// before the menu covers it: asks, and answers whether to go back to the menu. A line is the
// answer: one with a q in it, or the end of input, leaves; any other goes back.
bool back_to_menu();

}  // namespace pc
