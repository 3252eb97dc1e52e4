#pragma once
#include <signal.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/options.h"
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
// Lit dots in the phosphor's colour where the terminal has colours: true colour when COLORTERM
// says so, the 256-colour palette otherwise, none where NO_COLOR is set.
std::unique_ptr<Presenter> make_terminal_presenter(Phosphor colour, std::string& error);

// The control sequence that sets the phosphor's colour on a terminal of this environment, or
// empty for the terminal's own.
std::string terminal_colour(Phosphor colour, const char* no_color, const char* colorterm);
// The control sequences of a highlighted column's shades on such a terminal, the freshest
// first, fading towards the phosphor's colour.
std::vector<std::string> highlight_shades(Phosphor colour, const char* no_color, const char* colorterm);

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
