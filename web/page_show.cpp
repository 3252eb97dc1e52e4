#include "page_show.h"

#include <array>
#include <cmath>
#include <cstring>

namespace web {

std::string_view PageShow::state_name(State state) {
  static constexpr std::string_view NAMES[] = {"running", "paused", "press a key", "finished"};
  return NAMES[static_cast<std::size_t>(state)];
}

void PageShow::hot_key(const pc::Input& input) {
  if (input.kind == pc::Input::Kind::Step) step();
  else controls_.hear(input);
  rebase(pc::host_now());
}

void PageShow::rebase(pc::WallTime now) {
  controls_.pace.take_up(shown_cycles(), now);
  controls_.pace.rebase(shown_cycles(), now);
}

std::uint64_t PageShow::due(pc::WallTime now) {
  controls_.pace.catch_up(shown_cycles(), now);
  return controls_.pace.moment_at(now);
}

namespace {

// A grey of 0 to 255 as that share of the lit colour.
std::uint8_t shade(std::uint8_t channel, std::uint8_t grey) {
  return static_cast<std::uint8_t>((unsigned{channel} * grey + 127) / 255);
}

}  // namespace

void PageShow::draw_video(const pc::VideoMemory::Bytes& video, Rgb lit, std::vector<std::uint8_t>& rgba) {
  constexpr int W = pc::VideoMemory::WIDTH, H = pc::VideoMemory::HEIGHT;
  rgba.resize(std::size_t{W} * H * 4);
  std::uint8_t* out = rgba.data();
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; x += 8) {
      const std::uint8_t eight =
          video[pc::VideoMemory::offset_of(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y))];
      for (int bit = 7; bit >= 0; --bit, out += 4) {
        const bool on = ((eight >> bit) & 1) != 0;
        out[0] = on ? lit.red : 0;
        out[1] = on ? lit.green : 0;
        out[2] = on ? lit.blue : 0;
        out[3] = 255;
      }
    }
}

void PageShow::draw_grey(std::span<const std::uint8_t> grey, Rgb lit, std::vector<std::uint8_t>& rgba) {
  // Each grey's colour once, then a look-up a pixel: the race's grid is a million of them.
  std::array<std::array<std::uint8_t, 4>, 256> colours;
  for (std::size_t g = 0; g < colours.size(); ++g) {
    const auto level = static_cast<std::uint8_t>(g);
    colours[g] = {shade(lit.red, level), shade(lit.green, level), shade(lit.blue, level), 255};
  }
  rgba.resize(grey.size() * 4);
  std::uint8_t* out = rgba.data();
  for (const std::uint8_t g : grey) {
    std::memcpy(out, colours[g].data(), 4);
    out += 4;
  }
}

}  // namespace web
