#pragma once
#include <cstdint>
#include <optional>

#include "host/run/seeker.h"
#include "host/show/show.h"
#include "machine/scan_codes.h"

namespace pc {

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

}  // namespace pc
