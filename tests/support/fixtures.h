#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "harness/work_area.h"
#include "pc/machine.h"

namespace sorttest::testing {

// A screen that shows nothing and answers every wait for a key with Enter.
class QuietScreen final : public pc::Screen {
 public:
  void console_byte(std::uint8_t code) override { output.push_back(static_cast<char>(code)); }
  void wait_for_key(pc::Machine& machine) override { machine.keyboard.press(pc::Keyboard::ENTER); }
  std::string output;
};

// Records every bar plotted, as slot numbers, in order.
class PlotRecorder final : public pc::Probe {
 public:
  void bar_plotted(std::uint16_t slot, const std::uint8_t*) override { slots.push_back(slot); }
  std::vector<std::uint16_t> slots;
};

// An emulated PC with a work area on it, the records as the generator leaves them, in graphics
// mode, plotted bars recorded.
struct Bench {
  explicit Bench(const char* test_name_text = "  Testing.\r\n$");

  // Slots 1.. get records with these two-letter keys, serials 0001.. (the rest stay as they are).
  void set_keys(std::initializer_list<std::string_view> keys, std::uint16_t first_slot = 1);
  std::string key_at(std::uint16_t slot) const;
  std::string record_text(std::uint16_t slot) const;  // first seven bytes, "NB 0001"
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

Record make_record(std::string_view key, unsigned serial);

// Runs a built program with arguments and standard input from `input_file` (or /dev/null);
// answers its exit code and fills `output` with its standard output.
int run_program(std::string_view program, const std::string& arguments, std::string& output,
                const std::string& input_file = "/dev/null");
// Runs a shell command; answers its exit code and fills `output` with its standard output.
int run_command(const std::string& command, std::string& output);
std::string program_path(std::string_view program);
std::string read_file(const std::string& path);
std::string temp_path(std::string_view name);

// The rows of an aligned table whose cells are two or more spaces apart, each keyed by the
// heading of its column in the first line.
using Figures = std::map<std::string, std::string>;
std::vector<Figures> parse_table(const std::string& text);

}  // namespace sorttest::testing
