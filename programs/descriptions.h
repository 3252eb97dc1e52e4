#pragma once
#include "harness/driver.h"
#include "sorts/distribution_sort.h"
#include "sorts/quicksort.h"
#include "sorts/selection_sort.h"
#include "sorts/singleton_sort.h"

// The ten programs as data: each program's entry point runs one of these, and the tests and
// benchmarks run them in-process.
namespace sorttest {

inline constexpr ProgramDescription SELSORT{.name = "selsort",
                                            .algorithm = "Selection sort",
                                            .test_name_text = "  Testing Selection sort.\r\n$",
                                            .sort = SELECTION_SORT};

inline constexpr ProgramDescription QUIKSORT{.name = "quiksort",
                                             .algorithm = "QuickSort",
                                             .test_name_text = "  Testing QuickSort.\r\n$",
                                             .sort = QuickSort};

inline constexpr ProgramDescription SNGSORT{.name = "sngsort",
                                            .algorithm = "Singleton sort",
                                            .test_name_text = "  Testing Singleton sort.\r\n$",
                                            .sort = SINGLETON_SORT};

inline constexpr ProgramDescription DSTSORT{.name = "dstsort",
                                            .algorithm = "Distribution sort",
                                            .test_name_text = "  Testing Distribution sort.\r\n$",
                                            .sort = DISTRIBUTION_SORT};

}  // namespace sorttest
