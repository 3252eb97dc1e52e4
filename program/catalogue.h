#pragma once
#include "program/driver.h"
#include "program/sorts/binary_heaps.h"
#include "program/sorts/distribution_sort.h"
#include "program/sorts/four_child_heaps.h"
#include "program/sorts/insertion_sorts.h"
#include "program/sorts/quicksort.h"
#include "program/sorts/selection_sort.h"
#include "program/sorts/singleton_sort.h"

// The ten programs as data: each program's entry point runs one of these, and the tests and
// benchmarks run them in-process.
namespace sorttest {

inline constexpr ProgramDescription SELSORT{.name = "selsort",
                                            .algorithm = "Selection sort",
                                            .shows = "the sorted part grows from the right, one bar a pass",
                                            .test_name_text = "  Testing Selection sort.\r\n$",
                                            .sort = SELECTION_SORT};

inline constexpr ProgramDescription INSSORT{.name = "inssort",
                                            .algorithm = "Insertion sort",
                                            .shows = "the sorted part grows from the left as taller bars step right",
                                            .test_name_text = "  Testing Insertion sort.\r\n$",
                                            .sort = INSERTION_SORT};

inline constexpr ProgramDescription SHLSORT{.name = "shlsort",
                                            .algorithm = "Shell sort",
                                            .shows = "insertion passes 364, 121, 40, 13, 4 and 1 bars apart",
                                            .test_name_text = "  Testing Shell sort.\r\n$",
                                            .sort = SHELL_SORT};

inline constexpr ProgramDescription HEAPSORT{.name = "heapsort",
                                             .algorithm = "Heapsort, built by insertion",
                                             .shows = "the bars climb into a heap, then its root goes to the end",
                                             .test_name_text = "  Testing HEAP_INIT $and HEAP_SORT.\r\n$",
                                             .sort = HEAP_SORT,
                                             .build = HEAP_INIT};

inline constexpr ProgramDescription HEAPSRT2{
    .name = "heapsrt2",
    .algorithm = "Bottom-up heapsort",
    .shows = "a bottom-up heap; a hole sinks from the root and the record climbs",
    .test_name_text = "  Testing HeapInit2 $and HEAP_SORT2.\r\n$",
    .sort = HEAP_SORT2,
    .build = HeapInit2};

inline constexpr ProgramDescription HEAPSRT4{.name = "heapsrt4",
                                             .algorithm = "Four-child heapsort, built by insertion",
                                             .shows = "as heapsort, in a heap whose nodes have four children",
                                             .test_name_text = " Testing HEAP_INIT4 $and HEAP_SORT4.\r\n$",
                                             .sort = HEAP_SORT4,
                                             .build = HEAP_INIT4};

inline constexpr ProgramDescription HEAPSRT5{.name = "heapsrt5",
                                             .algorithm = "Bottom-up four-child heapsort",
                                             .shows = "as heapsrt2, in the four-child heap",
                                             .test_name_text = " Testing HEAP_INIT5 $and HEAP_SORT5.\r\n$",
                                             .sort = HEAP_SORT5,
                                             .build = HEAP_INIT5};

inline constexpr ProgramDescription QUIKSORT{.name = "quiksort",
                                             .algorithm = "QuickSort",
                                             .shows = "subfiles split around their first bar, ordered piece by piece",
                                             .test_name_text = "  Testing QuickSort.\r\n$",
                                             .sort = QuickSort};

inline constexpr ProgramDescription SNGSORT{
    .name = "sngsort",
    .algorithm = "Singleton sort",
    .shows = "as quiksort, split around a median of three; short runs exchanged",
    .test_name_text = "  Testing Singleton sort.\r\n$",
    .sort = SINGLETON_SORT};

inline constexpr ProgramDescription DSTSORT{
    .name = "dstsort",
    .algorithm = "Distribution sort",
    .shows = "no comparisons: 25 bands by first letter, then each band in order",
    .test_name_text = "  Testing Distribution sort.\r\n$",
    .sort = DISTRIBUTION_SORT};

// Every program, in the order of the comparison of all ten: the one list that the comparison
// tool, the tests and the benchmarks run.
inline constexpr const ProgramDescription* ALL_PROGRAMS[] = {
    &SELSORT, &HEAPSRT2, &HEAPSORT, &HEAPSRT4, &HEAPSRT5, &SNGSORT, &INSSORT, &SHLSORT, &DSTSORT, &QUIKSORT,
};

}  // namespace sorttest
