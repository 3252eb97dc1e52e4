#include "page_show.h"

#include <array>
#include <cmath>
#include <cstring>

namespace web {

std::string_view PageShow::state_name(State state) {
  static constexpr std::string_view NAMES[] = {"running", "paused", "press a key", "finished"};
  return NAMES[static_cast<std::size_t>(state)];
}

std::vector<std::string> PageShow::help() const {
  if (!show().controls().help) return {};
  return help_lines();
}

std::span<const std::uint8_t> PageShow::picture(pc::Phosphor colour) {
  // Drawn again only when the show has something new, or another colour is asked for.
  if (show().changed() || drawn_colour_ != static_cast<int>(colour)) {
    draw(colour, rgba_);
    drawn_colour_ = static_cast<int>(colour);
  }
  return rgba_;
}

namespace {

// A grey of 0 to 255 as that share of the lit colour.
std::uint8_t shade(std::uint8_t channel, std::uint8_t grey) {
  // Adding 127 rounds to nearest: channel 180 at grey 100 gives 71, not 70.
  return static_cast<std::uint8_t>((unsigned{channel} * grey + 127) / 255);
}

std::array<std::uint8_t, 4> rgba_of(std::uint32_t rgb) {
  return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb),
          255};
}

}  // namespace

void PageShow::draw_video(const pc::VideoMemory::Bytes& video, pc::Phosphor colour, const pc::Highlight::Ages& marks,
                          std::vector<std::uint8_t>& rgba) {
  constexpr int W = pc::VideoMemory::WIDTH, H = pc::VideoMemory::HEIGHT;
  // Each column's lit colour: the phosphor's, or with the highlight its shade of the column's mark.
  const std::uint32_t lit = pc::lit_rgb(colour);
  std::array<std::array<std::uint8_t, 4>, W> lit_in{};
  for (std::size_t x = 0; x < lit_in.size(); ++x)
    lit_in[x] = rgba_of(pc::marked_rgb(lit, pc::highlight_rgb(colour), marks[x]));
  rgba.resize(std::size_t{W} * H * 4);
  std::uint8_t* out = rgba.data();
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; x += 8) {
      const std::uint8_t eight =
          video[pc::VideoMemory::offset_of(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y))];
      for (int bit = 7; bit >= 0; --bit, out += 4) {
        const bool on = ((eight >> bit) & 1) != 0;
        const auto& pixel = lit_in[static_cast<std::size_t>(x + 7 - bit)];
        out[0] = on ? pixel[0] : 0;
        out[1] = on ? pixel[1] : 0;
        out[2] = on ? pixel[2] : 0;
        out[3] = 255;
      }
    }
}

void PageShow::draw_grey(std::span<const std::uint8_t> grey, pc::Phosphor colour, std::vector<std::uint8_t>& rgba) {
  // Each grey's colour once, then a look-up a pixel: the race's grid is a million of them.
  const std::array<std::uint8_t, 4> lit = rgba_of(pc::lit_rgb(colour));
  std::array<std::array<std::uint8_t, 4>, 256> colours;
  for (std::size_t g = 0; g < colours.size(); ++g) {
    const auto level = static_cast<std::uint8_t>(g);
    colours[g] = {shade(lit[0], level), shade(lit[1], level), shade(lit[2], level), 255};
  }
  rgba.resize(grey.size() * 4);
  std::uint8_t* out = rgba.data();
  for (const std::uint8_t g : grey) {
    std::memcpy(out, colours[g].data(), 4);
    out += 4;
  }
}

}  // namespace web
