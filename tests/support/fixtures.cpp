#include "support/fixtures.h"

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

#include "machine/font.h"
#include "machine/services.h"
#include "program/bar_display.h"
#include "program/generator.h"

namespace sorttest::testing {

Testbed::Testbed(const char* test_name_text) : work(std::make_unique<WorkArea>(machine, test_name_text)), w(*work) {
  pc::SET_VIDEO_MODE(machine, pc::Machine::GRAPHICS_MODE);
  FILL_RECORDS(w);
  w.bar_watchers.push_back(&plots);
}

Record make_record(std::string_view key, unsigned serial) {
  auto digit = [](unsigned v) { return static_cast<std::uint8_t>('0' + v); };
  return Record{{static_cast<std::uint8_t>(key[0]), static_cast<std::uint8_t>(key[1])},
                ' ',
                {digit(serial / 1000), digit(serial % 1000 / 100), digit(serial % 100 / 10), digit(serial % 10)},
                '\r'};
}

std::uint8_t letter_lighting(std::uint16_t column, int row) {
  std::uint8_t letter = 'A';
  while ((pc::glyph_for(letter)[static_cast<std::size_t>(row)] & pc::VideoMemory::mask_of(column)) == 0) ++letter;
  return letter;
}

void Testbed::set_keys(std::initializer_list<std::string_view> keys, std::uint16_t first_slot) {
  set_keys(std::vector<std::string_view>(keys), first_slot);
}

std::string key_of_value(unsigned value) {
  return std::string{static_cast<char>('A' + value / 25), static_cast<char>('A' + value % 25)};
}

void fill_keys(Testbed& testbed, std::string (*key_of)(std::uint16_t slot), std::uint16_t first, std::uint16_t last) {
  for (std::uint16_t slot = first; slot <= last; ++slot) testbed.w.records[slot] = make_record(key_of(slot), slot);
}

std::string rising_key(std::uint16_t slot) { return key_of_value((slot - 1u) * 624u / (SORT_LAST - 1u)); }
std::string same_key(std::uint16_t) { return "MM"; }

void put_bar(pc::VideoMemory::Bytes& picture, std::uint16_t column, const Record& record) {
  const int top = SCREEN_HEIGHT - 1 - bar_height(key_value(record));
  const std::uint8_t mask = pc::VideoMemory::mask_of(column);
  for (int y = 0; y < SCREEN_HEIGHT; ++y) {
    std::uint8_t& byte = picture[pc::VideoMemory::offset_of(column, static_cast<std::uint16_t>(y))];
    byte = static_cast<std::uint8_t>(y >= top && y > 0 ? byte | mask : byte & ~mask);
  }
}

void Testbed::set_keys(const std::vector<std::string_view>& keys, std::uint16_t first_slot) {
  auto slot = first_slot;
  for (std::string_view key : keys) {
    w.records[slot] = make_record(key, slot);
    ++slot;
  }
}

void Testbed::set_subfile(std::uint16_t first, std::uint16_t last) {
  w.subfile_first = first;
  w.subfile_last = last;
}

void expect_stages(Testbed& b, std::span<const StageCase> stages, bool (*stage)(WorkArea&), std::uint16_t shown_first,
                   std::uint16_t shown_last) {
  b.w.stack.entry[0] = WAITING;
  b.w.stack.count = 1;
  b.set_subfile(stages.front().first, stages.front().last);
  for (const StageCase& c : stages) {
    SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last));
    ASSERT_EQ(b.w.subfile_first, c.first);
    ASSERT_EQ(b.w.subfile_last, c.last);
    b.plots.slots.clear();
    EXPECT_TRUE(stage(b.w));
    EXPECT_EQ(b.plots.slots.size(), 2 * c.exchanges.size());
    EXPECT_EQ(exchanges_of(b.plots), c.exchanges);
    EXPECT_EQ(b.keys(shown_first, shown_last), c.keys_after);
    EXPECT_EQ(b.w.subfile_first, c.next_first);
    EXPECT_EQ(b.w.subfile_last, c.next_last);
    EXPECT_EQ(b.w.stack.count, c.waiting);
  }
}

std::string Testbed::key_at(std::uint16_t slot) const {
  const Record& r = w.records[slot];
  return std::string{static_cast<char>(r.key[0]), static_cast<char>(r.key[1])};
}

std::string Testbed::keys(std::uint16_t first, std::uint16_t last) const {
  std::string all;
  for (std::uint16_t s = first; s <= last; ++s) all += (s == first ? "" : " ") + key_at(s);
  return all;
}

std::vector<Exchange> exchanges_of(const PlotRecorder& plots) {
  std::vector<Exchange> pairs;
  for (std::size_t i = 0; i + 1 < plots.slots.size(); i += 2) pairs.emplace_back(plots.slots[i], plots.slots[i + 1]);
  return pairs;
}

std::string Testbed::record_text(std::uint16_t slot) const {
  const auto* bytes = reinterpret_cast<const char*>(&w.records[slot]);
  return std::string(bytes, 7);
}

bool Testbed::ascending(std::uint16_t first, std::uint16_t last) const {
  for (std::uint16_t s = first; s < last; ++s)
    if (key_number(w.records[s + 1]) < key_number(w.records[s])) return false;
  return true;
}

std::vector<std::string> Testbed::contents(std::uint16_t first, std::uint16_t last) const {
  std::vector<std::string> all;
  for (std::uint16_t s = first; s <= last; ++s)
    all.emplace_back(reinterpret_cast<const char*>(&w.records[s]), sizeof(Record));
  std::sort(all.begin(), all.end());
  return all;
}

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

nlohmann::ordered_json parse_json(std::string_view text) {
  return nlohmann::ordered_json::parse(text, nullptr, /*allow_exceptions=*/false);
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
