#pragma once
#include <cstdint>
#include <string>

#include "machine/screen.h"

namespace pc {

// No picture: every console byte goes to standard output as written, and each key comes from
// standard input, a line feed or the end of input counting as Enter. It never waits for anyone
// and runs as fast as it can.
class HeadlessScreen final : public Screen {
 public:
  HeadlessScreen(int input_fd, std::FILE* output) : input_fd_(input_fd), output_(output) {}
  void console_byte(std::uint8_t code) override;
  void wait_for_key(Machine& machine) override;
  void detach(Machine&) override;

 private:
  int input_fd_;
  std::FILE* output_;
  bool input_ended_ = false;
};

}  // namespace pc
