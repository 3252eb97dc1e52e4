#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "program/driver.h"
#include "support/program/fixtures.h"

// What the heap tests check alike for every heap shape: a build and its sort on the generated
// records, and small heaps run through one routine.
namespace sorttest::testing {

using Slots = std::vector<std::uint16_t>;

// The facts known of one build and the sort that follows it, on the generated records.
struct HeapRunFacts {
  const char* name;
  Routine build;
  Routine sort;
  std::uint16_t (*parent)(std::uint16_t slot);
  Slots build_first_plots;
  std::uint64_t build_exchanges;
  const char* root_after_build;
  Slots sort_first_plots;
  std::optional<std::uint64_t> sort_exchanges;
  bool sort_by_moves;  // through slot 0, which ends as a copy of slot 1
  const char* slot_638_after;
  const char* slot_639_after;
};

std::ostream& operator<<(std::ostream& out, const HeapRunFacts& facts);

// Whether slots 1..end keep no key above its parent's.
bool is_heap(const Testbed& testbed, std::uint16_t (*parent)(std::uint16_t), std::uint16_t end = SORT_LAST);

void expect_build_facts(const HeapRunFacts& facts);
void expect_sort_facts(const HeapRunFacts& facts);

// One heap routine on slots 1.. holding `keys` (serials 0001..), with HEAP_SIZE set first.
struct SmallHeapCase {
  const char* name;
  Routine routine;
  std::vector<std::string_view> keys;
  std::uint16_t heap_size;
  Slots plots;
  std::uint64_t comparisons;
  std::vector<const char*> records_after;  // slots 1..
};

std::ostream& operator<<(std::ostream& out, const SmallHeapCase& c);

void expect_small_heap_case(const SmallHeapCase& c);

}  // namespace sorttest::testing

namespace sorttest::testing {

// A child choice for one node on slots 1.. holding `keys`.
struct ChildChoiceCase {
  const char* name;
  std::vector<std::string_view> keys;
  std::uint16_t node;
  std::uint16_t end;
  bool has_child;
  std::uint16_t child;  // when it has one
  std::uint64_t comparisons;
};

std::ostream& operator<<(std::ostream& out, const ChildChoiceCase& c);

void expect_child_choice(bool (*choose)(WorkArea&, std::uint16_t end), const ChildChoiceCase& c);

// A build on slots 1..639 with `key_of(slot)`: its plots, and its comparisons when known.
void expect_build_on(Routine build, std::string (*key_of)(std::uint16_t), const Slots& plots,
                     std::optional<std::uint64_t> comparisons);

}  // namespace sorttest::testing
