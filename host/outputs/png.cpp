#include "host/outputs/png.h"

#include <png.h>

#include <csetjmp>
#include <string>
#include <vector>

#include "host/run/look.h"

namespace pc {
namespace {

struct Format {
  int width, height, bit_depth;
  PixelShape shape;              // the PC's: the pHYs of the adapter's picture on a 4:3 monitor
  std::uint32_t lit = 0xFFFFFF;  // 0xRRGGBB: white is grey, any other a palette of its shades
};

// The encoder's own complaints are kept for our line, never printed: an error ends the
// encoding, a warning is of no matter to the picture written.
void keep_error(png_structp png, png_const_charp message) {
  *static_cast<std::string*>(png_get_error_ptr(png)) = message;
  png_longjmp(png, 1);
}
void ignore_warning(png_structp, png_const_charp) {}

// Encodes rows that `row(y)` points to, each already in the PNG's own row layout.
template <typename RowOf>
Problem encode(std::FILE* file, const Format& format, RowOf row) {
  std::string error;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, keep_error, ignore_warning);
  if (png == nullptr) return "cannot start the PNG encoder";
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return Problem("the PNG encoder failed" + (error.empty() ? "" : ": " + error));
  }
  png_init_io(png, file);
  const bool grey = format.lit == 0xFFFFFF;
  png_set_IHDR(png, info, static_cast<png_uint_32>(format.width), static_cast<png_uint_32>(format.height),
               format.bit_depth, grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Each grey level of the picture in its share of the lit colour: black and it at one bit.
  const int levels = 1 << format.bit_depth;
  std::vector<png_color> palette;
  for (int i = 0; i < levels && !grey; ++i) {
    const std::uint32_t rgb = lit_share(format.lit, static_cast<std::uint8_t>(i * 255 / (levels - 1)));
    palette.push_back({static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8), static_cast<png_byte>(rgb)});
  }
  if (!grey) png_set_PLTE(png, info, palette.data(), levels);
  if (format.shape == PixelShape::PC) png_set_pHYs(png, info, 12, 5, PNG_RESOLUTION_UNKNOWN);
  png_write_info(png, info);
  for (int y = 0; y < format.height; ++y) png_write_row(png, row(y));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return {};
}

}  // namespace

Problem write_png(std::FILE* file, const VideoMemory::Bytes& picture, std::uint32_t lit) {
  // A pixel row of the adapter is already a one-bit PNG row: leftmost pixel in the top bit.
  return encode(file, {VideoMemory::WIDTH, VideoMemory::HEIGHT, 1, PixelShape::PC, lit},
                [&](int y) { return picture.data() + VideoMemory::offset_of(0, static_cast<std::uint16_t>(y)); });
}

Problem write_grey_png(std::FILE* file, int width, int height, std::span<const std::uint8_t> pixels, std::uint32_t lit,
                       PixelShape shape) {
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return "the picture's size does not match its pixels";
  return encode(file, {width, height, 8, shape, lit},
                [&](int y) { return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width); });
}

}  // namespace pc
