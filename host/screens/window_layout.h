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

// How tall a machine's pixel stood on the colour monitor, to its width: the 640 x 200 picture
// filled the 4:3 screen.
inline constexpr int PIXEL_TALL = 12, PIXEL_WIDE = 5;

// The largest rectangle in the middle of a window `width` x `height` that shows a picture of
// `picture_width` x `picture_height` machine pixels at the monitor's shape of a pixel; the rest
// is the black border.
constexpr Box shown_box(int width, int height, int picture_width, int picture_height) {
  Box shape{0, 0, width, height};
  const long long tall = 1LL * picture_height * PIXEL_TALL, wide = 1LL * picture_width * PIXEL_WIDE;
  if (width * tall > height * wide) shape.w = static_cast<int>(height * wide / tall);
  else shape.h = static_cast<int>(width * tall / wide);
  shape.x = (width - shape.w) / 2;
  shape.y = (height - shape.h) / 2;
  return shape;
}

// The largest 4:3 rectangle in the middle of a window, for the machine's 640 x 200 picture.
constexpr Box picture_box(int width, int height) { return shown_box(width, height, 640, 200); }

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
