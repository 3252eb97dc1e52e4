#pragma once
#include "program/driver.h"
#include "program/sorts/binary_heaps.h"
#include "program/sorts/four_child_heaps.h"
#include "program/sorts/insertion_sorts.h"
#include "program/sorts/distribution_sort.h"
#include "program/sorts/quicksort.h"
#include "program/sorts/selection_sort.h"
#include "program/sorts/singleton_sort.h"

// The ten programs as data: each program's entry point runs one of these, and the tests and
// benchmarks run them in-process.
namespace sorttest {

inline constexpr ProgramDescription SELSORT{.name = "selsort",
                                            .algorithm = "Selection sort",
                                            .test_name_text = "  Testing Selection sort.\r\n$",
                                            .sort = SELECTION_SORT};

inline constexpr ProgramDescription INSSORT{.name = "inssort",
                                            .algorithm = "Insertion sort",
                                            .test_name_text = "  Testing Insertion sort.\r\n$",
                                            .sort = INSERTION_SORT};

inline constexpr ProgramDescription SHLSORT{.name = "shlsort",
                                            .algorithm = "Shell sort",
                                            .test_name_text = "  Testing Shell sort.\r\n$",
                                            .sort = SHELL_SORT};

inline constexpr ProgramDescription HEAPSORT{.name = "heapsort",
                                             .algorithm = "Heapsort, built by insertion",
                                             .test_name_text = "  Testing HEAP_INIT $and HEAP_SORT.\r\n$",
                                             .sort = HEAP_SORT,
                                             .build = HEAP_INIT};

inline constexpr ProgramDescription HEAPSRT2{.name = "heapsrt2",
                                             .algorithm = "Bottom-up heapsort",
                                             .test_name_text = "  Testing HeapInit2 $and HEAP_SORT2.\r\n$",
                                             .sort = HEAP_SORT2,
                                             .build = HeapInit2};

inline constexpr ProgramDescription HEAPSRT4{.name = "heapsrt4",
                                             .algorithm = "Four-child heapsort, built by insertion",
                                             .test_name_text = " Testing HEAP_INIT4 $and HEAP_SORT4.\r\n$",
                                             .sort = HEAP_SORT4,
                                             .build = HEAP_INIT4};

inline constexpr ProgramDescription HEAPSRT5{.name = "heapsrt5",
                                             .algorithm = "Bottom-up four-child heapsort",
                                             .test_name_text = " Testing HEAP_INIT5 $and HEAP_SORT5.\r\n$",
                                             .sort = HEAP_SORT5,
                                             .build = HEAP_INIT5};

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

// Every program, in the order of the comparison of all ten: the one list that the comparison
// tool, the tests and the benchmarks run.
inline constexpr const ProgramDescription* ALL_PROGRAMS[] = {
    &SELSORT, &HEAPSRT2, &HEAPSORT, &HEAPSRT4, &HEAPSRT5, &SNGSORT, &INSSORT, &SHLSORT, &DSTSORT, &QUIKSORT,
};

}  // namespace sorttest
