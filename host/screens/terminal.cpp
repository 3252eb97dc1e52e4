#include "host/screens/terminal.h"
#include "host/screens/terminal_picture.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "machine/machine.h"
#include "host/interrupts.h"
#include "host/output_file.h"
#include "host/screens/raw_terminal.h"

namespace pc {

void decode_terminal_keys(std::string& bytes, std::vector<Input>& inputs) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte != 0x1b || i + 1 == bytes.size()) {
      // A lone escape at the end of what came is the Esc key; bytes above ASCII are parts of
      // characters no PC key gives.
      if (byte == 0x7f) inputs.push_back({Input::Kind::Character, '\b'});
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
    // A control sequence: parameters, then one final byte from @ to ~.
    std::size_t end = i + 2;
    while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7e)) ++end;
    if (end == bytes.size()) break;  // cut off: the rest comes with the next read
    const auto seek = [&](Seek move) { inputs.push_back({Input::Kind::Seek, static_cast<std::uint8_t>(move)}); };
    // The arrows, Home and End: "ESC [ C", "ESC O H", with ";5" for Control ("ESC [ 1 ; 5 D").
    const bool control = bytes.compare(i + 2, 3, "1;5") == 0;
    switch (bytes[end]) {
      case 'D': seek(control ? Seek::SecondBack : Seek::Back); break;
      case 'C': seek(control ? Seek::SecondForward : Seek::Forward); break;
      case 'H': seek(Seek::PhaseStart); break;
      case 'F': seek(Seek::PhaseEnd); break;
      default: break;
    }
    if (kind == '[' && bytes[end] == '~') {
      switch (std::atoi(bytes.c_str() + i + 2)) {
        case 1: seek(Seek::PhaseStart); break;
        case 4: seek(Seek::PhaseEnd); break;
        case 5: seek(Seek::SecondBack); break;
        case 6: seek(Seek::SecondForward); break;
        case 15: inputs.push_back({Input::Kind::Pause}); break;
        case 17: inputs.push_back({Input::Kind::Step}); break;
        case 19: inputs.push_back({Input::Kind::Sound}); break;
        case 20: inputs.push_back({Input::Kind::Slower}); break;
        case 21: inputs.push_back({Input::Kind::Faster}); break;
        case 23: inputs.push_back({Input::Kind::FullScreen}); break;
        case 24: inputs.push_back({Input::Kind::FullSpeed}); break;
        default: break;  // other keys without a character
      }
    }
    i = end + 1;
  }
  bytes.erase(0, i);
}

namespace {

volatile std::sig_atomic_t resized = 0;

extern "C" void note_resize(int) { resized = 1; }

class TerminalPresenter final : public Presenter {
 public:
  void open() override {
    struct sigaction action {};
    action.sa_handler = note_resize;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGWINCH, &action, &old_resize_);
    open_ = true;
    take_over_terminal();
    measure();
  }

  void close() override {
    if (!open_) return;
    open_ = false;
    ::sigaction(SIGWINCH, &old_resize_, nullptr);
    const StopsHeld held;
    give_back_terminal();
  }

  ~TerminalPresenter() override { close(); }

  void show(const Machine& machine, const Status& status) override {
    catch_up();
    shown_ = &machine;
    status_ = status;
    const std::string bytes = picture_.frame(machine.video, machine.console, status);
    // One write for the whole frame, which a stop does not cut: the rest would land on the
    // terminal given back.
    const StopsHeld held;
    write_to_terminal(bytes);
  }

  void listen(WallTime deadline, std::vector<Input>& inputs) override {
    const std::size_t before = inputs.size();
    for (;;) {
      if (resized || terminal_continued()) {
        catch_up();
        if (shown_ != nullptr) show(*shown_, status_);  // redrawn at once
      }
      const WallTime left = deadline - now();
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
      if (inputs.size() > before || now() >= deadline) return;
    }
  }

  WallTime now() const override { return host_now(); }

 private:
  // After a stop the terminal is taken again and everything redrawn, as after a resize.
  void catch_up() {
    if (terminal_continued()) {
      take_terminal_again();
      resized = 1;
    }
    if (resized) {
      resized = 0;
      measure();
    }
  }

  void measure() {
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) size = {24, 80, 0, 0};
    picture_.resize(size.ws_col, size.ws_row);
  }

  TerminalPicture picture_;
  std::string pending_;
  const Machine* shown_ = nullptr;
  Status status_;
  struct sigaction old_resize_ {};
  bool open_ = false;
};

}  // namespace

std::unique_ptr<Presenter> make_terminal_presenter(std::string& error) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    error = "--display: terminal needs standard input and output to be a terminal";
    return nullptr;
  }
  return std::make_unique<TerminalPresenter>();
}

}  // namespace pc
