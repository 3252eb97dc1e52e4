#include "support/program/fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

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

nlohmann::ordered_json parse_json(std::string_view text) {
  return nlohmann::ordered_json::parse(text, nullptr, /*allow_exceptions=*/false);
}

}  // namespace sorttest::testing
