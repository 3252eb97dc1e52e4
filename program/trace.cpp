#include "program/trace.h"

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

void Trace::key_wait(const Machine&) { std::fputs("pause\n", stream_); }

}  // namespace pc
