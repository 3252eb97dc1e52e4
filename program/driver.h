#pragma once
#include <span>
#include <string_view>

#include "program/input.h"
#include "program/work_area.h"

namespace sorttest {

using Routine = void (*)(WorkArea&);

// What makes one of the ten programs itself: its name, its test text and its routines. A heap
// program has a build routine, timed on its own before the sort routine.
struct ProgramDescription {
  std::string_view name;       // "selsort"
  std::string_view algorithm;  // "Selection sort", as people call it
  std::string_view shows;      // one line of what the bars do while it sorts
  const char* test_name_text;  // ends in "\r\n$"; a heap program's has a "$" inside
  Routine sort;
  Routine build = nullptr;
};

// Where the second PRINT_STRING of the test name starts: after its inner "$", or else at its
// closing line end, which prints an empty row under the name.
const char* second_start_point(const char* test_name_text);

// The program's whole sequence, from mode 6 to EXIT_PROGRAM, on the input's records.
[[noreturn]] void RUN_TEST(WorkArea& w, const ProgramDescription& program, const Input& input = {});

// Runs the program's whole sequence on a machine that is already set up (its screen, its
// instruments), in-process, to its exit, telling `bar_watchers` of each bar and
// `compare_watchers` of each key comparison; answers the exit code.
int run_on(pc::Machine& machine, const ProgramDescription& program, std::span<BarWatcher* const> bar_watchers = {},
           const Input& input = {}, std::span<CompareWatcher* const> compare_watchers = {});

// What every program does, in two lines for its help.
inline constexpr std::string_view ABOUT_TEXT =
    "Runs the sort test on an emulated PC: fills 639 records, shows them as bars,\n"
    "times the sort while every record write redraws its bar, and prints the times.\n";

}  // namespace sorttest
