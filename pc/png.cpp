#include "pc/png.h"

#include <png.h>

#include <csetjmp>

namespace pc {

std::string write_png(std::FILE* file, const VideoMemory::Bytes& picture) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return "cannot start the PNG encoder";
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return "the PNG encoder failed";
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, VideoMemory::WIDTH, VideoMemory::HEIGHT, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_pHYs(png, info, 12, 5, PNG_RESOLUTION_UNKNOWN);
  png_write_info(png, info);
  // A pixel row of the adapter is already a one-bit PNG row: leftmost pixel in the top bit.
  for (int y = 0; y < VideoMemory::HEIGHT; ++y)
    png_write_row(png, picture.data() + VideoMemory::offset_of(0, static_cast<std::uint16_t>(y)));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return {};
}

}  // namespace pc
