#pragma once
#include <cstdint>

namespace pc {

// The PC's scan codes of the keys without a character, which its console's read gives after a
// 00h.
enum Scan : std::uint8_t {
  F1 = 0x3b,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  HOME = 0x47,
  UP,
  PAGE_UP,
  LEFT = 0x4b,
  RIGHT = 0x4d,
  END = 0x4f,
  DOWN,
  PAGE_DOWN,
  INSERT,
  DELETE,
  CONTROL_LEFT = 0x73,
  CONTROL_RIGHT,
  F11 = 0x85,
  F12,
};

// The code of a key held with Control: Left and Right have codes of their own on the PC; the
// others keep theirs.
inline std::uint8_t with_control(std::uint8_t scan) {
  if (scan == LEFT) return CONTROL_LEFT;
  if (scan == RIGHT) return CONTROL_RIGHT;
  return scan;
}

}  // namespace pc
