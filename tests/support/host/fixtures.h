#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/program/fixtures.h"

// What the host's tests and the apps' share: the built programs run as processes, and the files
// they write read back.
namespace sorttest::testing {

// Runs a built program with arguments and standard input from `input_file` (or /dev/null);
// answers its exit code and fills `output` with its standard output.
int run_program(std::string_view program, const std::string& arguments, std::string& output,
                const std::string& input_file = "/dev/null");
// Runs a shell command; answers its exit code (128 + the signal when one ended it) and fills
// `output` with its standard output.
int run_command(const std::string& command, std::string& output);
std::string program_path(std::string_view program);

// A PNG read back: whether each pixel is lit, row after row, and its pHYs chunk.
struct Picture {
  std::vector<std::vector<bool>> lit;
  std::uint32_t x_per_unit = 0, y_per_unit = 0;
  std::vector<std::uint32_t> palette;  // 0xRRGGBB, none for a grey picture
  int bit_depth = 0;
};
Picture read_png(const std::string& path);
// The lit pixels of a picture, row after row.
std::vector<bool> lit_pixels(const Picture& picture);
std::string read_file(const std::string& path);
// The seconds of the first elapsed time ("  0:00:12.65") that `text` shows, or -1. A watched
// run's waits take the wall clock's time, so its timed phases start at another fraction of a
// hundredth than a headless run's, and the same phase's elapsed times may round a hundredth apart.
double elapsed_seconds(const std::string& text);
inline constexpr double ELAPSED_ROUNDING = 0.0101;
// A path for a file or folder of this name in the running test's own temporary folder, which
// is removed with its contents when the test ends.
std::string temp_path(std::string_view name);

// The rows of an aligned table whose cells are two or more spaces apart, each keyed by the
// heading of its column in the first line.
using Figures = std::map<std::string, std::string>;
std::vector<Figures> parse_table(const std::string& text);

}  // namespace sorttest::testing
