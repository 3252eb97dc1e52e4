#include "program/trace.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace pc {

void Trace::bar_plotted(std::uint16_t slot, const sorttest::Record& record) {
  char line[16];
  char* end = std::to_chars(line, line + 5, slot).ptr;
  *end++ = ' ';
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
  for (int i = 0; i < 7; ++i) *end++ = static_cast<char>(bytes[i]);
  *end++ = '\n';
  std::fwrite(line, 1, static_cast<std::size_t>(end - line), stream_);
}

void Trace::compared(std::uint16_t first, std::uint16_t second, const sorttest::Record&, const sorttest::Record&) {
  char line[32] = "compare ";
  char* end = line + 8;
  const std::uint16_t records[] = {first, second};
  for (std::size_t i = 0; i < 2; ++i) {
    if (records[i] == sorttest::HELD_RECORD) end = std::copy_n("held", 4, end);
    else end = std::to_chars(end, end + 5, records[i]).ptr;
    *end++ = i == 0 ? ' ' : '\n';
  }
  std::fwrite(line, 1, static_cast<std::size_t>(end - line), stream_);
}

void Trace::key_wait(const Machine&) { std::fputs("pause\n", stream_); }

}  // namespace pc
