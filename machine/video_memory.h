#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace pc {

// The 16 KiB of graphics memory of the PC's colour adapter in its 640 x 200 two-colour mode.
// Even pixel rows fill 80-byte rows from offset 0, odd rows from offset 8192; the leftmost
// pixel of a byte is bit 7 and a set bit is a lit pixel.
class VideoMemory {
 public:
  static constexpr std::size_t SIZE = 16384;
  static constexpr int WIDTH = 640;
  static constexpr int HEIGHT = 200;
  static constexpr std::size_t BYTES_PER_ROW = 80;
  static constexpr std::size_t ODD_BANK = 8192;
  static constexpr std::uint16_t SEGMENT = 0xB800;

  using Bytes = std::array<std::uint8_t, SIZE>;

  VideoMemory() { touch_all(); }

  // The byte offset of the pixel row y, column x: the one place the row interleave lives.
  // Shifts and additions only, as the adapter's own address logic.
  static constexpr std::uint16_t offset_of(std::uint16_t x, std::uint16_t y) {
    const unsigned bank = (y & 1u) << 13;
    const unsigned half = y >> 1;
    const unsigned row = (half << 6) + (half << 4);  // half x 80
    return static_cast<std::uint16_t>(bank + row + (x >> 3));
  }
  static constexpr std::uint8_t mask_of(std::uint16_t x) { return static_cast<std::uint8_t>(0x80u >> (x & 7u)); }

  // Writable access marks the pixel columns it may write: operator[] the eight of its byte,
  // data() and clear() all of them.
  std::uint8_t* data() {
    touch_all();
    return bytes_.data();
  }
  const std::uint8_t* data() const { return bytes_.data(); }
  const Bytes& bytes() const { return bytes_; }
  std::uint8_t& operator[](std::size_t offset) {
    touched_[(offset & (ODD_BANK - 1)) % BYTES_PER_ROW] = 0xFF;
    return bytes_[offset];
  }
  std::uint8_t operator[](std::size_t offset) const { return bytes_[offset]; }

  bool lit(int x, int y) const;
  void clear() {
    bytes_.fill(0);
    touch_all();
  }

  // A writer that keeps its own account of what some columns hold (the program's bar display)
  // writes them through claimed_data(), which marks nothing, and claims a column once it has
  // rewritten it whole: until it is touched again, nothing else has written that column.
  bool touched(std::uint16_t x) const { return (touched_[x >> 3] & mask_of(x)) != 0; }
  void touch(std::uint16_t x) { touched_[x >> 3] |= mask_of(x); }
  void touch_all() { touched_.fill(0xFF); }
  void claim(std::uint16_t x) { touched_[x >> 3] &= static_cast<std::uint8_t>(~mask_of(x)); }
  // Claims the columns of byte `index` of a pixel row (0 to 79) whose bits are set in `columns`.
  void claim_columns(std::size_t index, std::uint8_t columns) {
    touched_[index] &= static_cast<std::uint8_t>(~columns);
  }
  std::uint8_t* claimed_data() { return bytes_.data(); }

 private:
  Bytes bytes_{};
  std::array<std::uint8_t, BYTES_PER_ROW> touched_;  // one bit per pixel column, as in a pixel row
};

// Whether pixel (x, y) is lit in a copy of the graphics memory.
inline bool lit_in(const VideoMemory::Bytes& bytes, int x, int y) {
  const auto ux = static_cast<std::uint16_t>(x);
  return (bytes[VideoMemory::offset_of(ux, static_cast<std::uint16_t>(y))] & VideoMemory::mask_of(ux)) != 0;
}

inline bool VideoMemory::lit(int x, int y) const { return lit_in(bytes_, x, y); }

}  // namespace pc
