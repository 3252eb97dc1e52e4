#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "machine/machine.h"
#include "program/cost_model.h"
#include "program/work_area.h"
#include "support/machine/fixtures.h"

// What the tests of the program and of the floors above share: a work area on an emulated PC.
namespace sorttest::testing {

// Records every bar plotted, as slot numbers, in order.
class PlotRecorder final : public BarWatcher {
 public:
  void bar_plotted(std::uint16_t slot, const Record&) override { slots.push_back(slot); }
  std::vector<std::uint16_t> slots;
};

// Two slots exchanged, in the order the exchange redraws them.
using Exchange = std::pair<std::uint16_t, std::uint16_t>;

// The plotted slots read as exchanges, for a routine whose every redraw is one half of an
// exchange (SWAP_RECORDS and COMPARE_EXCHANGE redraw their first slot, then their second).
std::vector<Exchange> exchanges_of(const PlotRecorder& plots);

// An emulated PC with a work area on it, the records as the generator leaves them, in graphics
// mode, plotted bars recorded.
struct Testbed {
  explicit Testbed(const char* test_name_text = "  Testing.\r\n$");

  // Slots 1.. get records with these two-letter keys, serials 0001.. (the rest stay as they are).
  void set_keys(std::initializer_list<std::string_view> keys, std::uint16_t first_slot = 1);
  void set_keys(const std::vector<std::string_view>& keys, std::uint16_t first_slot = 1);
  // Makes first..last the quicksorts' current subfile.
  void set_subfile(std::uint16_t first, std::uint16_t last);
  std::string key_at(std::uint16_t slot) const;
  std::string record_text(std::uint16_t slot) const;  // first seven bytes, "NB 0001"
  // The keys of slots first..last, separated by blanks: "AD BX HH".
  std::string keys(std::uint16_t first, std::uint16_t last) const;
  // Whether slots first..last ascend by key.
  bool ascending(std::uint16_t first = 1, std::uint16_t last = SORT_LAST) const;
  // The records of slots first..last as a sorted multiset of their bytes.
  std::vector<std::string> contents(std::uint16_t first = 1, std::uint16_t last = SORT_LAST) const;

  QuietScreen screen;
  pc::Machine machine{screen};
  PlotRecorder plots;
  std::unique_ptr<WorkArea> work;
  WorkArea& w;
};

// One stage of a quicksort's worked example: the subfile it works on, every exchange it makes in
// order, the keys of the example's slots afterwards, the subfile it chooses next and how many
// subfiles then wait.
struct StageCase {
  std::uint16_t first, last;
  std::vector<Exchange> exchanges;
  const char* keys_after;
  std::uint16_t next_first, next_last;
  std::int16_t waiting;
};

// A subfile pushed before the stages under test, so that their last pop has something to take.
inline constexpr SubfileEntry WAITING{200, 201};

// Starts `stage` on the first case's subfile with WAITING on the stack and runs it once per
// case, checking each; `shown_first` and `shown_last` are the slots whose keys the cases give.
void expect_stages(Testbed& b, std::span<const StageCase> stages, bool (*stage)(WorkArea&), std::uint16_t shown_first,
                   std::uint16_t shown_last);

Record make_record(std::string_view key, unsigned serial);

// The key with this value, 0 (AA) to 624 (YY), as the bars read keys.
std::string key_of_value(unsigned value);
// Gives slots first..last records with the keys `key_of(slot)` and their own slot as serial.
void fill_keys(Testbed& testbed, std::string (*key_of)(std::uint16_t slot), std::uint16_t first = 1,
               std::uint16_t last = SORT_LAST);
// Key patterns over slots 1..639: non-decreasing from AA to YY; all the same.
std::string rising_key(std::uint16_t slot);
std::string same_key(std::uint16_t slot);

// Puts into `picture` what the bar of `record` is in `column`, as a bar is defined apart from
// how it is drawn: lit from its top row (row 1 at the highest) down to the bottom row, clear above.
void put_bar(pc::VideoMemory::Bytes& picture, std::uint16_t column, const Record& record);

// The JSON value the text holds, its members in their order; a discarded value when the text is
// not exactly one JSON value.
nlohmann::ordered_json parse_json(std::string_view text);

}  // namespace sorttest::testing
