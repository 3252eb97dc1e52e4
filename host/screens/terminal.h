#pragma once
#include <signal.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/run/look.h"
#include "host/screens/pacing.h"

namespace pc {

// Turns the bytes a terminal sends for keys into inputs: characters as the PC's keyboard gives
// them (Enter is a carriage return, the backspace key a backspace), the function keys F5, F6,
// F9 to F12 as hot keys, the PC's other keys without a character by their scan codes; keys the
// PC has not are dropped. An escape sequence cut off
// at the end of `bytes` stays there for the next call.
void decode_terminal_keys(std::string& bytes, std::vector<Input>& inputs);

// Shows the machine on the terminal of standard input and output: the alternate screen, the
// cursor hidden, keys read raw, everything as it was on every way out and while the process is
// stopped (Ctrl+Z), then taken again and redrawn when it goes on. Answers null, with the reason
// in `error`, when standard input and output are not a terminal that can be taken over.
// The picture in the PC's own colours, lit dots in the phosphor's on the PC's black, as near as
// the terminal's colours have them (environment_colour_depth); the terminal's own where
// NO_COLOR is set.
std::unique_ptr<Presenter> make_terminal_presenter(Phosphor colour, std::string& error);

// How many colours a terminal shows: none asked for (NO_COLOR set), the eight basic ones, the
// 256 of the palette (a TERM that says 256color), or any (COLORTERM truecolor or 24bit).
enum class ColourDepth : std::uint8_t { None, Basic, Palette, True };
ColourDepth colour_depth(const char* no_color, const char* colorterm, const char* term);
// The same from this process's environment.
ColourDepth environment_colour_depth();

// The control sequence that sets the phosphor's colour on the PC's black on a terminal of this
// depth, or empty for the terminal's own colours.
std::string terminal_colour(Phosphor colour, ColourDepth depth);
// The control sequences of a marked column's shades on such a terminal: a write's, the freshest
// first, fading towards the phosphor's colour, then a comparison's likewise.
std::vector<std::string> highlight_shades(Phosphor colour, ColourDepth depth);

// Whether standard input and output are a terminal that can be taken over (see
// why_terminal_cannot_be_taken); else false, with the reason in `error`.
bool terminal_available(std::string& error);

// The terminal of standard input and output taken over for a picture (the alternate screen,
// keys raw; see raw_terminal.h), its size followed and its keys decoded.
class TerminalSession {
 public:
  TerminalSession() = default;
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;
  ~TerminalSession();
  void open();
  // Gives the terminal back; also on the way out of an error.
  void close();
  // Writes a frame: `draw(fresh)` answers the bytes that bring the terminal from what it shows
  // to the picture now, or with `fresh` (just taken over, resized, or taken again after a stop)
  // that draw everything at the size now. The last frame is drawn again at once, fresh, after a
  // resize or a stop while listening.
  void show(std::function<std::string(bool fresh)> draw);
  // Waits until `deadline` or until input comes and appends what came.
  void listen(WallTime deadline, std::vector<Input>& inputs);
  int columns() const { return columns_; }
  int rows() const { return rows_; }

 private:
  // Takes the terminal again after a stop and measures it after a resize: answers whether the
  // next frame is to draw everything.
  bool catch_up();
  void measure();

  std::function<std::string(bool)> draw_;
  bool fresh_ = false;
  int columns_ = 80, rows_ = 24;
  std::string pending_;
  struct sigaction old_resize_ {};
  bool open_ = false;
};

}  // namespace pc
