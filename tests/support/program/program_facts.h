#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "program/catalogue.h"

// What each of the ten programs does with the fixed data, the one table of these facts that the
// tests read: its whole headless transcript, and what each timed phase counts. The printed times
// are the project's headline: a change to the cost model moves them, and whoever changes a cost
// updates this table on purpose.
namespace sorttest::testing {

// One timed phase of a run: a heap program's build, then its sort; the others' sort alone.
struct PhaseFacts {
  std::uint64_t emulated_cycles;             // --stats=FILE's emulated_cycles
  std::uint64_t redraws;                     // bars plotted by its routine, in trace lines
  std::optional<std::uint64_t> exchanges{};  // where known
  std::optional<std::uint64_t> moves{};      // where known
};

struct ProgramFacts {
  const ProgramDescription* description;  // the catalogue's entry: its name, test name and routines
  const char* transcript;                 // with --time 10:00:00.00, every byte
  std::vector<PhaseFacts> phases;
  const char* first_timed_line;  // the trace's first and last lines of the timed routines
  const char* last_timed_line;
};

inline std::ostream& operator<<(std::ostream& out, const ProgramFacts& facts) { return out << facts.description->name; }

// Two redraws an exchange, where a phase's routine redraws only its exchanges.
inline const ProgramFacts PROGRAM_FACTS[] = {
    {&SELSORT,
     " Sorting test and diagnose program.  Testing Selection sort.\r\n\r\n\r\r"
     " 10:00:16.68\r\n 10:00:04.03\r\n  0:00:12.65\r\n\r\n finis.\r\n\r",
     {{60374701, 634 * 2, 634, 0}},
     "639 YY 0511",
     "1 AA 0144"},
    {&INSSORT,
     " Sorting test and diagnose program.  Testing Insertion sort.\r\n\r\n\r\r"
     " 10:06:58.40\r\n 10:00:04.03\r\n  0:06:54.37\r\n\r\n finis.\r\n\r",
     {{1977675942, 101035}},
     "0 FC 0002",
     "402 QC 0639"},
    {&SHLSORT,
     " Sorting test and diagnose program.  Testing Shell sort.\r\n\r\n\r\r"
     " 10:00:49.71\r\n 10:00:04.03\r\n  0:00:45.68\r\n\r\n finis.\r\n\r",
     {{218011351, 11169}},
     "0 EG 0365",
     "637 YW 0007"},
    {&HEAPSORT,
     " Sorting test and diagnose program.  Testing HEAP_INIT and HEAP_SORT.\r\n\r\r\r"
     " 10:00:04.04\r\n 10:00:10.42\r\n  0:00:06.38\r\n\r\n"
     " 10:00:50.67\r\n 10:00:10.42\r\n  0:00:40.25\r\n\r\n finis.\r\n\r",
     {{30467285, 780 * 2, 780}, {192100794, 11398 - 780 * 2}},
     "4 FC 0002",
     "1 AA 0144"},
    {&HEAPSRT2,
     " Sorting test and diagnose program.  Testing HeapInit2 and HEAP_SORT2.\r\n\r\r\r"
     " 10:00:04.04\r\n 10:00:07.93\r\n  0:00:03.89\r\n\r\n"
     " 10:00:34.58\r\n 10:00:07.93\r\n  0:00:26.65\r\n\r\n finis.\r\n\r",
     {{18575485, 474 * 2, 474}, {127159894, 7463 - 474 * 2, 97}},
     "639 AY 0319",
     "1 AA 0144"},
    {&HEAPSRT4,
     " Sorting test and diagnose program. Testing HEAP_INIT4 and HEAP_SORT4.\r\n\r\r\r"
     " 10:00:04.04\r\n 10:00:06.60\r\n  0:00:02.56\r\n\r\n"
     " 10:00:31.23\r\n 10:00:06.60\r\n  0:00:24.63\r\n\r\n finis.\r\n\r",
     {{12206212, 311 * 2, 311}, {117570019, 6610 - 311 * 2}},
     "4 NB 0001",
     "1 AA 0144"},
    {&HEAPSRT5,
     " Sorting test and diagnose program. Testing HEAP_INIT5 and HEAP_SORT5.\r\n\r\r\r"
     " 10:00:04.04\r\n 10:00:05.52\r\n  0:00:01.48\r\n\r\n"
     " 10:00:23.92\r\n 10:00:05.52\r\n  0:00:18.40\r\n\r\n finis.\r\n\r",
     {{7072452, 179 * 2, 179}, {87809759, 4823 - 179 * 2, 66}},
     "639 JI 0160",
     "1 AA 0144"},
    {&QUIKSORT,
     " Sorting test and diagnose program.  Testing QuickSort.\r\n\r\n\r\r"
     " 10:00:15.99\r\n 10:00:04.03\r\n  0:00:11.96\r\n\r\n finis.\r\n\r",
     {{57062054, 1456 * 2, 1456}},
     "638 VH 0004",
     "213 HX 0520"},
    // 365 of the exchanges by compare-exchange.
    {&SNGSORT,
     " Sorting test and diagnose program.  Testing Singleton sort.\r\n\r\n\r\r"
     " 10:00:18.27\r\n 10:00:04.03\r\n  0:00:14.24\r\n\r\n finis.\r\n\r",
     {{67962385, 1738 * 2, 1738}},
     "320 FC 0002",
     "156 FW 0235"},
    // 601 exchanges in the first pass, 527 in the second.
    {&DSTSORT,
     " Sorting test and diagnose program.  Testing Distribution sort.\r\n\r\n\r\r"
     " 10:00:13.28\r\n 10:00:04.04\r\n  0:00:09.24\r\n\r\n finis.\r\n\r",
     {{44096665, (601 + 527) * 2, 601 + 527}},
     "1 XS 0323",
     "625 YR 0092"},
};

// The facts of one program of the catalogue.
inline const ProgramFacts& facts_of(const ProgramDescription& program) {
  for (const ProgramFacts& facts : PROGRAM_FACTS)
    if (facts.description == &program) return facts;
  throw std::out_of_range("no facts of " + std::string(program.name));
}

}  // namespace sorttest::testing
