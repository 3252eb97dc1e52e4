#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

namespace pc {

// The colour of the picture's lit pixels, after the phosphors of the monochrome monitors.
enum class Phosphor : std::uint8_t { White, Green, Amber };

// What --highlight marks in a second colour: the bars just redrawn, the bars just compared, or
// both; F4 goes through them in this order, from off.
enum class Highlighting : std::uint8_t { Off, Writes, Compares, Both };
constexpr bool marks_writes(Highlighting marks) { return marks == Highlighting::Writes || marks == Highlighting::Both; }
constexpr bool marks_compares(Highlighting marks) {
  return marks == Highlighting::Compares || marks == Highlighting::Both;
}
// What stays of `marks` where no comparisons are known, as at a moment of the past.
constexpr Highlighting without_compares(Highlighting marks) {
  return marks_writes(marks) ? Highlighting::Writes : Highlighting::Off;
}

// A lit pixel's colour in the phosphor's light, as 0xRRGGBB.
constexpr std::uint32_t lit_rgb(Phosphor colour) {
  switch (colour) {
    case Phosphor::Green: return 0x33FF66;  // a P1 green screen
    case Phosphor::Amber: return 0xFFB000;  // a P3 amber screen
    case Phosphor::White: break;
  }
  return 0xFFFFFF;
}

// A grey level (0 black, 255 white) in the phosphor's light `lit` (0xRRGGBB): that share of it.
constexpr std::uint32_t lit_share(std::uint32_t lit, std::uint8_t grey) {
  std::uint32_t rgb = 0;
  for (int shift = 16; shift >= 0; shift -= 8) rgb |= ((lit >> shift & 0xFFu) * grey + 127) / 255 << shift;
  return rgb;
}

// What the sound's tones follow: the bars redrawn, the records compared, or both.
enum class SoundOf : std::uint8_t { Writes, Compares, Both };

// --speed=max: as fast as the host can.
inline constexpr double FULL_SPEED = std::numeric_limits<double>::infinity();
// The range of --speed and of the hot keys that halve and double it.
inline constexpr double SLOWEST_SPEED = 1.0 / 64;
inline constexpr double FASTEST_SPEED = 1024;
// The pace of what a run makes as it plays, a GIF, a WAV or a frame's emulated time: the speed,
// or at max, which has no pace, the PC's own.
inline double recorded_speed(double speed) { return std::isinf(speed) ? 1.0 : speed; }

}  // namespace pc
