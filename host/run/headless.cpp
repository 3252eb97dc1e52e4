/*
 * Passes console bytes to a stream, or keeps them until release(), and answers each wait for a key
 * with one byte read from a descriptor.
 */
#include "host/run/headless.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "machine/machine.h"

namespace pc {

void HeadlessScreen::console_byte(std::uint8_t code) {
  if (holding_back_) held_back_.push_back(static_cast<char>(code));
  else std::fputc(code, output_);
}

void HeadlessScreen::wait_for_key(Machine& machine) {
  std::fflush(output_);
  unsigned char byte = Keyboard::ENTER;
  if (!input_ended_ && !prompt_.empty()) std::fputs(prompt_.c_str(), stderr);
  if (!input_ended_) {
    ssize_t got = 0;
    do got = ::read(input_fd_, &byte, 1);
    while (got < 0 && errno == EINTR);
    // A read error other than an interruption counts as the end too, and the flag keeps later
    // waits from prompting or reading again.
    if (got != 1) {
      input_ended_ = true;
      byte = Keyboard::ENTER;
    }
  }
  machine.keyboard.press(byte == '\n' ? Keyboard::ENTER : byte);
}

void HeadlessScreen::detach(Machine&) { std::fflush(output_); }

void HeadlessScreen::release() {
  std::fwrite(held_back_.data(), 1, held_back_.size(), output_);
  held_back_.clear();
  holding_back_ = false;
  std::fflush(output_);
}

}  // namespace pc
