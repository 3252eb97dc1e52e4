#pragma once
#include <cstdint>
#include <deque>

namespace pc {

// The keyboard buffer: key codes typed and not yet read, oldest first.
class Keyboard {
 public:
  static constexpr std::uint8_t ENTER = 13;

  void press(std::uint8_t code) { buffer_.push_back(code); }
  bool empty() const { return buffer_.empty(); }
  std::uint8_t take() {
    const std::uint8_t code = buffer_.front();
    buffer_.pop_front();
    return code;
  }

 private:
  std::deque<std::uint8_t> buffer_;
};

}  // namespace pc
