#pragma once
#include <cstdint>
#include <optional>

#include "host/screens/pacing.h"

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

// The move through the history that a key without a character makes while paused.
inline std::optional<Seek> seek_of(std::uint8_t scan) {
  switch (scan) {
    case LEFT: return Seek::Back;
    case RIGHT: return Seek::Forward;
    case CONTROL_LEFT:
    case PAGE_UP: return Seek::SecondBack;
    case CONTROL_RIGHT:
    case PAGE_DOWN: return Seek::SecondForward;
    case HOME: return Seek::PhaseStart;
    case END: return Seek::PhaseEnd;
    default: return std::nullopt;
  }
}

// What a key without a character does, whichever screen it is typed on: a hot key's action, or
// the key for the program.
inline Input key_of(std::uint8_t scan) {
  switch (scan) {
    case F1: return {Input::Kind::Help};
    case F4: return {Input::Kind::Highlight};
    case F5: return {Input::Kind::Pause};
    case F6: return {Input::Kind::Step};
    case F8: return {Input::Kind::Sound};
    case F9: return {Input::Kind::Slower};
    case F10: return {Input::Kind::Faster};
    case F11: return {Input::Kind::FullScreen};
    case F12: return {Input::Kind::FullSpeed};
    default: return {Input::Kind::Extended, scan};
  }
}

}  // namespace pc
