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
