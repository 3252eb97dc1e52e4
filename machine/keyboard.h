#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace pc {

// The keyboard buffer: keys typed and not yet read, oldest first. As the PC's, it is a ring of
// sixteen slots of which one always stays free, so it holds fifteen keys; a key typed into a
// full buffer is dropped with a beep. A key without a character (an arrow, Home, a function key)
// takes one slot and is read as two codes, as the console's read gives it: 00h, then the key's
// scan code.
class Keyboard {
 public:
  static constexpr std::uint8_t ENTER = 13;
  static constexpr std::size_t CAPACITY = 15;

  // `beep` sounds for each dropped key.
  explicit Keyboard(std::function<void()> beep) : beep_(std::move(beep)) {}

  void press(std::uint8_t code) { press_key(code); }
  // A key without a character, by its scan code.
  void press_extended(std::uint8_t scan_code) { press_key(static_cast<std::uint16_t>(scan_code << 8)); }
  bool empty() const { return head_ == tail_ && scan_code_ == 0; }
  // The code take() answers next; the buffer must not be empty.
  std::uint8_t next() const { return scan_code_ != 0 ? scan_code_ : static_cast<std::uint8_t>(slots_[head_]); }
  std::uint8_t take() {
    if (scan_code_ != 0) return std::exchange(scan_code_, std::uint8_t{0});
    const std::uint16_t key = slots_[head_];
    head_ = (head_ + 1) % SLOTS;
    scan_code_ = static_cast<std::uint8_t>(key >> 8);
    return static_cast<std::uint8_t>(key);
  }

 private:
  static constexpr std::size_t SLOTS = CAPACITY + 1;

  // A slot holds the character in its low byte, or 00h and the scan code in its high byte.
  void press_key(std::uint16_t key) {
    const std::size_t next = (tail_ + 1) % SLOTS;
    if (next == head_) {
      beep_();
      return;
    }
    slots_[tail_] = key;
    tail_ = next;
  }

  std::array<std::uint16_t, SLOTS> slots_{};
  std::size_t head_ = 0;        // the oldest key
  std::size_t tail_ = 0;        // the slot the next key goes into
  std::uint8_t scan_code_ = 0;  // the second code of a key without a character, still to be read
  std::function<void()> beep_;
};

}  // namespace pc
