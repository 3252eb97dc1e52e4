#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "host/run/frame_screen.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/screen.h"

namespace pc {

// No picture: every console byte goes to standard output as written, and each key comes from
// standard input, a line feed or the end of input counting as Enter. It never waits for anyone
// and runs as fast as it can. `prompt`, when not empty, is written to standard error at each wait
// for a key, for someone typing the keys who does not see the output.
class HeadlessScreen final : public FrameScreen {
 public:
  HeadlessScreen(int input_fd, std::FILE* output, std::string prompt = {})
      : input_fd_(input_fd), output_(output), prompt_(std::move(prompt)) {}
  void console_byte(std::uint8_t code) override;
  void wait_for_key(Machine& machine) override;
  void detach(Machine&) override;
  // From now on the output is held back, for a run that may yet be refused at its end: it is
  // written by release(), and never when the run is refused.
  void hold_back() { holding_back_ = true; }
  void release();

 private:
  int input_fd_;
  std::FILE* output_;
  std::string prompt_;
  bool input_ended_ = false;
  bool holding_back_ = false;
  std::string held_back_;
};

// No picture and no one watching, for a run inside a tool, a test or a benchmark: each wait for
// a key is answered with Enter at once, and the console's text is kept.
class EnterScreen final : public FrameScreen {
 public:
  void console_byte(std::uint8_t code) override { output.push_back(static_cast<char>(code)); }
  void wait_for_key(Machine& machine) override { machine.keyboard.press(Keyboard::ENTER); }
  std::string output;
};

}  // namespace pc
