#pragma once
#include <algorithm>

// Where the window puts the picture and the timeline, in its own pixels. Inline, as the window's
// module links none of the programs' code.
namespace pc {

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
  constexpr bool empty() const { return w <= 0 || h <= 0; }
  constexpr bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
  friend bool operator==(const Box&, const Box&) = default;
};

// The largest 4:3 rectangle in the middle of a window; the rest is the black border.
constexpr Box picture_box(int width, int height) {
  Box shape{0, 0, width, height};
  if (width * 3 > height * 4) shape.w = height * 4 / 3;
  else shape.h = width * 3 / 4;
  shape.x = (width - shape.w) / 2;
  shape.y = (height - shape.h) / 2;
  return shape;
}

// The timeline's height under a picture: a fortieth of it, within these bounds.
inline constexpr int TIMELINE_LEAST = 8, TIMELINE_MOST = 24;
constexpr int timeline_height(const Box& picture) { return std::clamp(picture.h / 40, TIMELINE_LEAST, TIMELINE_MOST); }

// Where the timeline stands in a window `height` pixels tall: as wide as the picture, in the
// border right under it when the border has room, else over the picture's foot when
// `over_picture` (paused: the window's pixels only, never the video memory), else nowhere.
constexpr Box timeline_strip(const Box& picture, int height, bool over_picture) {
  const int strip = timeline_height(picture);
  const int foot = picture.y + picture.h;
  if (height - foot >= strip) return {picture.x, foot, picture.w, strip};
  if (over_picture) return {picture.x, foot - strip, picture.w, strip};
  return {};
}

}  // namespace pc
