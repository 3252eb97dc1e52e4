#include "host/screens/terminal.h"
#include "host/screens/terminal_picture.h"
#include "host/show/pc_keys.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "host/outputs/output_file.h"
#include "host/run/interrupts.h"
#include "host/screens/raw_terminal.h"
#include "machine/machine.h"

namespace pc {

namespace {

// The key of a control sequence by its final byte (ESC [ A, ESC O P), or by its number before
// a tilde (ESC [ 15 ~); 0 for none the PC has.
std::uint8_t scan_of_final(char final) {
  switch (final) {
    case 'A': return UP;
    case 'B': return DOWN;
    case 'C': return RIGHT;
    case 'D': return LEFT;
    case 'H': return HOME;
    case 'F': return END;
    case 'P': return F1;
    case 'Q': return F2;
    case 'R': return F3;
    case 'S': return F4;
    default: return 0;
  }
}

std::uint8_t scan_of_number(int number) {
  struct Numbered {
    int number;
    std::uint8_t scan;
  };
  static constexpr Numbered NUMBERED[] = {
      {1, HOME}, {2, INSERT}, {3, DELETE}, {4, END},  {5, PAGE_UP}, {6, PAGE_DOWN}, {7, HOME},
      {8, END},  {11, F1},    {12, F2},    {13, F3},  {14, F4},     {15, F5},       {17, F6},
      {18, F7},  {19, F8},    {20, F9},    {21, F10}, {23, F11},    {24, F12},
  };
  for (const Numbered& n : NUMBERED)
    if (n.number == number) return n.scan;
  return 0;
}

}  // namespace

void decode_terminal_keys(std::string& bytes, std::vector<Input>& inputs) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte != 0x1b || i + 1 == bytes.size()) {
      // A lone escape at the end of what came is the Esc key; bytes above ASCII are parts of
      // characters no PC key gives.
      if (byte == 0x7f) inputs.push_back({Input::Kind::Character, '\b'});
      else if (byte == '?') inputs.push_back({Input::Kind::Help});
      else if (byte < 0x80) inputs.push_back({Input::Kind::Character, byte});
      ++i;
      continue;
    }
    const char kind = bytes[i + 1];
    if (kind != '[' && kind != 'O') {  // Alt and a key: the escape, then the key
      inputs.push_back({Input::Kind::Character, 0x1b});
      ++i;
      continue;
    }
    // A control sequence: parameters, then one final byte from @ to ~. A modifier held with
    // the key (ESC [ 1 ; 2 A) is passed over, as the PC's read gives the same two codes.
    std::size_t end = i + 2;
    while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7e)) ++end;
    if (end == bytes.size()) break;  // cut off: the rest comes with the next read
    std::uint8_t scan =
        bytes[end] == '~' ? scan_of_number(std::atoi(bytes.c_str() + i + 2)) : scan_of_final(bytes[end]);
    if (bytes.compare(i + 2, 3, "1;5") == 0) scan = with_control(scan);  // ESC [ 1 ; 5 D
    if (scan != 0) inputs.push_back(key_of(scan));
    i = end + 1;
  }
  bytes.erase(0, i);
}

namespace {

volatile std::sig_atomic_t resized = 0;

extern "C" void note_resize(int) { resized = 1; }

}  // namespace

void TerminalSession::open() {
  struct sigaction action {};
  action.sa_handler = note_resize;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGWINCH, &action, &old_resize_);
  open_ = true;
  take_over_terminal();
  measure();
  fresh_ = true;
}

void TerminalSession::close() {
  if (!open_) return;
  open_ = false;
  ::sigaction(SIGWINCH, &old_resize_, nullptr);
  const StopsHeld held;
  give_back_terminal();
}

TerminalSession::~TerminalSession() { close(); }

void TerminalSession::show(std::function<std::string(bool)> draw) {
  draw_ = std::move(draw);
  const std::string bytes = draw_(catch_up());
  if (bytes.empty()) return;
  // One write for the whole frame, which a stop does not cut: the rest would land on the
  // terminal given back.
  const StopsHeld held;
  write_to_terminal(bytes);
}

void TerminalSession::listen(WallTime deadline, std::vector<Input>& inputs) {
  const std::size_t before = inputs.size();
  for (;;) {
    if (resized || terminal_continued()) {  // drawn again at once
      if (draw_) {
        show(draw_);
      } else {
        catch_up();
        fresh_ = true;  // nothing drawn yet: the first frame draws everything
      }
    }
    const WallTime left = deadline - host_now();
    const auto wait = left.count() > 0 ? left : WallTime(0);
    timespec timeout{static_cast<time_t>(wait.count() / 1'000'000'000),
                     static_cast<long>(wait.count() % 1'000'000'000)};
    pollfd in{STDIN_FILENO, POLLIN, 0};
    const int ready = ::ppoll(&in, 1, &timeout, nullptr);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return;
    char buffer[256];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) {
      // The terminal went away: nobody can answer a pause any more.
      inputs.push_back({Input::Kind::Close});
      return;
    }
    pending_.append(buffer, static_cast<std::size_t>(got));
    decode_terminal_keys(pending_, inputs);
    if (inputs.size() > before || host_now() >= deadline) return;
  }
}

bool TerminalSession::catch_up() {
  // After a stop the terminal is taken again and everything redrawn, as after a resize.
  if (terminal_continued()) {
    take_terminal_again();
    resized = 1;
  }
  if (resized) {
    resized = 0;
    measure();
    fresh_ = true;
  }
  return std::exchange(fresh_, false);
}

void TerminalSession::measure() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) size = {24, 80, 0, 0};
  columns_ = size.ws_col;
  rows_ = size.ws_row;
}

bool terminal_available(std::string& error) {
  const std::string why = why_terminal_cannot_be_taken();
  if (why.empty()) return true;
  error = "--display: terminal " + why;
  return false;
}

namespace {

class TerminalPresenter final : public Presenter {
 public:
  TerminalPresenter(std::string colour, std::vector<std::string> shades) {
    picture_.set_colour(std::move(colour));
    picture_.set_highlight(std::move(shades));
  }
  void open() override { session_.open(); }
  void close() override { session_.close(); }

  void show(const Machine& machine, const Status& status) override {
    session_.show([this, &machine, status](bool fresh) {
      if (fresh) picture_.resize(session_.columns(), session_.rows());
      return picture_.frame(machine.video, machine.console, status);
    });
  }

  void listen(WallTime deadline, std::vector<Input>& inputs) override { session_.listen(deadline, inputs); }
  WallTime now() const override { return host_now(); }
  bool held() const override { return picture_.too_small(); }

 private:
  TerminalSession session_;
  TerminalPicture picture_;
};

}  // namespace

namespace {

// The control sequence of a colour, foreground (38) or background (48), as near as a terminal
// of `depth` has it.
std::string colour_sequence(std::uint32_t rgb, ColourDepth depth, int ground) {
  const unsigned red = rgb >> 16, green = (rgb >> 8) & 0xff, blue = rgb & 0xff;
  char sequence[32];
  if (depth == ColourDepth::True) {
    std::snprintf(sequence, sizeof sequence, "\x1b[%d;2;%u;%u;%um", ground, red, green, blue);
  } else if (depth == ColourDepth::Palette) {
    // The nearest of the palette's 6 x 6 x 6 cube, whose levels are 0, 95, 135, ... 255.
    const auto level = [](unsigned value) { return value < 48 ? 0u : value < 115 ? 1u : (value - 35) / 40; };
    std::snprintf(sequence, sizeof sequence, "\x1b[%d;5;%um", ground,
                  16 + 36 * level(red) + 6 * level(green) + level(blue));
  } else {
    // The nearest of the eight, each channel off or full: red 1, green 2, blue 4.
    unsigned nearest = 0;
    int least = INT_MAX;
    for (unsigned basic = 0; basic < 8; ++basic) {
      int distance = 0;
      for (const auto& [value, bit] : {std::pair{red, 1u}, {green, 2u}, {blue, 4u}}) {
        const int off = static_cast<int>(value) - ((basic & bit) != 0 ? 255 : 0);
        distance += off * off;
      }
      if (distance < least) {
        least = distance;
        nearest = basic;
      }
    }
    std::snprintf(sequence, sizeof sequence, "\x1b[%um", static_cast<unsigned>(ground / 10) * 10 + nearest);
  }
  return sequence;
}

constexpr std::uint32_t PC_BLACK = 0x000000;

}  // namespace

ColourDepth colour_depth(const char* no_color, const char* colorterm, const char* term) {
  if (no_color != nullptr && *no_color != '\0') return ColourDepth::None;
  const std::string_view told = colorterm != nullptr ? colorterm : "";
  if (told == "truecolor" || told == "24bit") return ColourDepth::True;
  if (term != nullptr && std::string_view(term).find("256color") != std::string_view::npos) return ColourDepth::Palette;
  return ColourDepth::Basic;
}

ColourDepth environment_colour_depth() {
  return colour_depth(std::getenv("NO_COLOR"), std::getenv("COLORTERM"), std::getenv("TERM"));
}

std::string terminal_colour(Phosphor colour, ColourDepth depth) {
  if (depth == ColourDepth::None) return {};
  return colour_sequence(lit_rgb(colour), depth, 38) + colour_sequence(PC_BLACK, depth, 48);
}

std::vector<std::string> highlight_shades(Phosphor colour, ColourDepth depth) {
  // The shades of a recording's palette, after its black and lit. Without colours, the
  // terminal's bold stands for every shade of a write, and bold underlined for a comparison's.
  const std::vector<std::uint32_t> palette =
      marks_palette(lit_rgb(colour), {Highlighting::Both, highlight_rgb(colour)});
  std::vector<std::string> shades;
  for (std::size_t entry = 2; entry < palette.size(); ++entry)
    shades.push_back(depth != ColourDepth::None     ? colour_sequence(palette[entry], depth, 38)
                     : entry < 2 + Highlight::FRESH ? "\x1b[1m"
                                                    : "\x1b[1;4m");
  return shades;
}

std::unique_ptr<Presenter> make_terminal_presenter(Phosphor colour, std::string& error) {
  if (!terminal_available(error)) return nullptr;
  const ColourDepth depth = environment_colour_depth();
  return std::make_unique<TerminalPresenter>(terminal_colour(colour, depth), highlight_shades(colour, depth));
}

}  // namespace pc
