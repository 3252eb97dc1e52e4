#pragma once
#include "harness/driver.h"
#include "sorts/selection_sort.h"

// The ten programs as data: each program's entry point runs one of these, and the tests and
// benchmarks run them in-process.
namespace sorttest {

inline constexpr ProgramDescription SELSORT{.name = "selsort",
                                            .algorithm = "Selection sort",
                                            .test_name_text = "  Testing Selection sort.\r\n$",
                                            .sort = SELECTION_SORT};

}  // namespace sorttest

namespace sorttest {

// Every program, in the order of the comparison of all ten: the one list that the comparison
// tool, the tests and the benchmarks run.
inline constexpr const ProgramDescription* ALL_PROGRAMS[] = {
    &SELSORT,
};

}  // namespace sorttest
