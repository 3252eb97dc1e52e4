#include "support/host/fixtures.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include <gtest/gtest.h>
#include <png.h>

namespace sorttest::testing {

std::string program_path(std::string_view program) {
  return std::string(SORTTEST_PROGRAM_DIR "/") + std::string(program);
}

int run_program(std::string_view program, const std::string& arguments, std::string& output,
                const std::string& input_file) {
  return run_command(program_path(program) + " " + arguments + " <" + input_file, output);
}

int run_command(const std::string& command, std::string& output) {
  output.clear();
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[65536];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  const int status = ::pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<bool> lit_pixels(const Picture& picture) {
  std::vector<bool> pixels;
  for (const auto& row : picture.lit) pixels.insert(pixels.end(), row.begin(), row.end());
  return pixels;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

double elapsed_seconds(const std::string& text) {
  const std::string_view mark = "  0:00:";
  const auto at = text.find(mark);
  return at == std::string::npos ? -1 : std::stod(text.substr(at + mark.size(), 5));
}

namespace {

// Each test's files live in a folder of its own, made when the test first asks for a path and
// removed with everything in it when the test ends, however it ends.
class PrivateFolder final : public ::testing::EmptyTestEventListener {
 public:
  const std::string& path() {
    if (path_.empty()) {
      std::string pattern = std::string(::testing::TempDir()) + "sorttest.XXXXXX";
      if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a folder for the test's files";
      path_ = pattern;
    }
    return path_;
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    path_.clear();
  }

 private:
  std::string path_;
};

// Registered before main, so that every test's folder is removed; gtest owns the listener.
PrivateFolder& private_folder() {
  static PrivateFolder* const folder = [] {
    auto* listener = new PrivateFolder;
    ::testing::UnitTest::GetInstance()->listeners().Append(listener);
    return listener;
  }();
  return *folder;
}
[[maybe_unused]] const bool FOLDER_REGISTERED = (private_folder(), true);

}  // namespace

std::string temp_path(std::string_view name) { return private_folder().path() + "/" + std::string(name); }

}  // namespace sorttest::testing

namespace sorttest::testing {
namespace {

std::vector<std::string> cells_of(const std::string& line) {
  std::vector<std::string> cells;
  for (std::size_t at = line.find_first_not_of(' '); at != std::string::npos;) {
    const auto end = line.find("  ", at);
    cells.push_back(line.substr(at, end - at));
    at = end == std::string::npos ? end : line.find_first_not_of(' ', end);
  }
  return cells;
}

}  // namespace

std::vector<Figures> parse_table(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  const auto headings = cells_of(line);
  std::vector<Figures> rows;
  while (std::getline(in, line)) {
    const auto cells = cells_of(line);
    EXPECT_EQ(cells.size(), headings.size()) << line;
    Figures row;
    for (std::size_t c = 0; c < std::min(cells.size(), headings.size()); ++c) row[headings[c]] = cells[c];
    rows.push_back(row);
  }
  return rows;
}

Picture read_png(const std::string& path) {
  Picture picture;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return picture;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_read_info(png, info);
  int unit = 0;
  png_uint_32 x_per_unit = 0, y_per_unit = 0;
  png_get_pHYs(png, info, &x_per_unit, &y_per_unit, &unit);
  picture.x_per_unit = x_per_unit;
  picture.y_per_unit = y_per_unit;
  picture.bit_depth = png_get_bit_depth(png, info);
  png_colorp colours = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &colours, &count) != 0)
    for (int i = 0; i < count; ++i)
      picture.palette.push_back(static_cast<std::uint32_t>(colours[i].red) << 16 |
                                static_cast<std::uint32_t>(colours[i].green) << 8 | colours[i].blue);
  // A palette's indices one a byte, 1 for lit; grey values spread to 8 bits.
  if (picture.palette.empty()) png_set_expand_gray_1_2_4_to_8(png);
  else png_set_packing(png);
  png_read_update_info(png, info);
  const auto width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  std::vector<png_byte> row(width);
  for (png_uint_32 y = 0; y < height; ++y) {
    png_read_row(png, row.data(), nullptr);
    picture.lit.emplace_back();
    for (png_byte value : row) picture.lit.back().push_back(value != 0);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return picture;
}

}  // namespace sorttest::testing
