#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace pc {

// The keyboard buffer: key codes typed and not yet read, oldest first. As the PC's, it is a ring
// of sixteen slots of which one always stays free, so it holds fifteen keys; a key typed into a
// full buffer is dropped with a beep.
class Keyboard {
 public:
  static constexpr std::uint8_t ENTER = 13;
  static constexpr std::size_t CAPACITY = 15;

  // `beep` sounds for each dropped key.
  explicit Keyboard(std::function<void()> beep) : beep_(std::move(beep)) {}

  void press(std::uint8_t code) {
    const std::size_t next = (tail_ + 1) % SLOTS;
    if (next == head_) {
      beep_();
      return;
    }
    slots_[tail_] = code;
    tail_ = next;
  }
  bool empty() const { return head_ == tail_; }
  // The oldest key, the one take() gives next; the buffer must not be empty.
  std::uint8_t next() const { return slots_[head_]; }
  std::uint8_t take() {
    const std::uint8_t code = slots_[head_];
    head_ = (head_ + 1) % SLOTS;
    return code;
  }

 private:
  static constexpr std::size_t SLOTS = CAPACITY + 1;

  std::array<std::uint8_t, SLOTS> slots_{};
  std::size_t head_ = 0;  // the oldest key
  std::size_t tail_ = 0;  // the slot the next key goes into
  std::function<void()> beep_;
};

}  // namespace pc
