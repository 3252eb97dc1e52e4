// The ten programs' tight floors: each only its algorithm's steps, on the floor's operations,
// making the run's comparisons, exchanges, moves and redraws in the run's order.
#include <algorithm>

#include "program/catalogue.h"
#include "tight_floor.h"

namespace tight_floor {
namespace {

using pc::cost::HEAP_COMPARE;
using pc::cost::KEY_COMPARE;

// ---- Selection sort ----

// The highest slot of the greatest key of slots 1 to `last`, charged as the scan's `last`
// comparisons: the greatest key found first, then its highest slot.
std::uint16_t largest_key_slot(Floor& floor, std::uint16_t last) {
  // Charged in one go because the real comparisons are split differently below: the two passes
  // give the slot one scan would, and only the scan's `last` comparisons may be counted.
  floor.charge(KEY_COMPARE, last);
  std::uint16_t greatest = 0;
  for (unsigned slot = 1; slot <= last; ++slot)
    greatest = std::max(greatest, floor.key(static_cast<std::uint16_t>(slot)));
  // Four keys a step while four remain: one a step waits on each comparison's branch.
  const auto holds_greatest = [&](unsigned slot) { return floor.key(static_cast<std::uint16_t>(slot)) == greatest; };
  unsigned slot = last;
  // `slot >= 4` keeps the lowest key read, slot - 3, at slot 1 or above. With `last` = 6, slots 6
  // to 3 are tested together, then 2 and 1 singly by the loop below, which needs no bound since
  // one of slots 1 to `last` holds the greatest key.
  while (slot >= 4 && !holds_greatest(slot) && !holds_greatest(slot - 1) && !holds_greatest(slot - 2) &&
         !holds_greatest(slot - 3))
    slot -= 4;
  while (!holds_greatest(slot)) --slot;
  return static_cast<std::uint16_t>(slot);
}

void selection_sort(Floor& floor) {
  for (std::uint16_t last = sorttest::SORT_LAST; last >= 2; --last) {
    const std::uint16_t largest = largest_key_slot(floor, last);
    // When the greatest key is already last, nothing is exchanged, so no exchange is charged and
    // no bar redrawn.
    if (largest != last) floor.exchange(last, largest);
  }
}

// ---- Insertion and Shell sorts ----

void insert_into_chain(Floor& floor, std::uint16_t outer, std::uint16_t gap) {
  // Sinks the record of `outer` down the chain of slots `gap` apart below it, which must already
  // be in order. Slot 0 holds the record meanwhile and is a shown slot, so this copy is charged
  // and redrawn too.
  floor.copy(outer, 0);
  // Signed, because stepping down by `gap` can pass below 0. With gap 4 and outer 9, slots 5 and 1
  // are compared, `inner` becomes -3 and the record lands in slot -3 + 4 = 1.
  auto inner = static_cast<std::int16_t>(outer - gap);
  // The first comparison needs no bound check: callers start `outer` at gap + 1, so `inner` begins
  // at 1 or more. The comparison is strict, so a record stops behind one of equal key.
  while (floor.less(0, static_cast<std::uint16_t>(inner), KEY_COMPARE)) {
    floor.copy(static_cast<std::uint16_t>(inner), static_cast<std::uint16_t>(inner + gap));
    inner = static_cast<std::int16_t>(inner - gap);
    if (inner <= 0) break;
  }
  // Made even when nothing moved: the record then goes back to `outer` and its redraw is still
  // charged.
  floor.copy(0, static_cast<std::uint16_t>(inner + gap));
}

void insertion_sort(Floor& floor) {
  for (std::uint16_t outer = 2; outer <= sorttest::SORT_LAST; ++outer) insert_into_chain(floor, outer, 1);
}

// The gaps of the table below 639, largest first.
constexpr std::uint16_t SHELL_GAPS[] = {364, 121, 40, 13, 4, 1};

// Chains of one gap are advanced in turn as `outer` rises, not finished one by one. The last gap,
// 1, is a plain insertion sort, so the order at the end does not depend on the earlier gaps.
void shell_sort(Floor& floor) {
  for (const std::uint16_t gap : SHELL_GAPS)
    for (auto outer = static_cast<std::uint16_t>(gap + 1); outer <= sorttest::SORT_LAST; ++outer)
      insert_into_chain(floor, outer, gap);
}

// ---- Heaps ----

constexpr std::uint16_t NO_CHILD = 0;

struct BinaryHeap {
  // The parent of `child`, 0 at the root, which is tested without reading a key.
  static std::uint16_t parent(std::uint16_t child) { return static_cast<std::uint16_t>(child / 2); }
  static std::uint16_t parent_compared(Floor& floor, std::uint16_t child) {
    const std::uint16_t node = parent(child);
    // The root has no parent to compare with, so this test is charged in place of a key
    // comparison.
    if (node == 0) floor.charge(pc::cost::HEAP_ROOT_TEST);
    return node;
  }
  // The greater of the children of `node` up to `end`, the left one of equal keys.
  static std::uint16_t greatest_child(Floor& floor, std::uint16_t node, std::uint16_t end) {
    auto child = static_cast<std::uint16_t>(2 * node);
    if (child > end) return NO_CHILD;
    // `child < end` guards the right sibling: for node 3 and end 6 the only child is 6, and slot 7
    // is outside the heap, so it is neither read nor charged.
    if (child < end && floor.less(child, static_cast<std::uint16_t>(child + 1), HEAP_COMPARE)) ++child;
    return child;
  }
};

struct FourChildHeap {
  // The children of 1 are 2 to 5, those of 2 are 6 to 9: (9 - 2) / 4 + 1 = 2. For the root the
  // division truncates to 0 and gives 1, its own slot, so parent_compared must test for the root
  // first.
  static std::uint16_t parent(std::uint16_t child) { return static_cast<std::uint16_t>((child - 2) / 4 + 1); }
  static std::uint16_t parent_compared(Floor& floor, std::uint16_t child) {
    if (child >= 2) return parent(child);
    floor.charge(pc::cost::HEAP_ROOT_TEST);
    return 0;
  }
  // The greatest of the children of `node` up to `end`, compared from the last back to the
  // first, the highest slot of equal keys.
  static std::uint16_t greatest_child(Floor& floor, std::uint16_t node, std::uint16_t end) {
    const auto first = static_cast<std::uint16_t>(4 * (node - 1) + 2);
    if (first > end) return NO_CHILD;
    // The last node may have fewer than four children. With end 639, node 160 has only 638 and
    // 639, so one comparison is made; a lone child costs none.
    auto best = static_cast<std::uint16_t>(std::min<int>(first + 3, end));
    for (auto rival = static_cast<std::uint16_t>(best - 1); rival >= first; --rival)
      if (floor.less(best, rival, HEAP_COMPARE)) best = rival;
    return best;
  }
};

// The parent of `child` when its key is greater than the parent's, else 0.
template <typename Shape>
[[gnu::always_inline]] inline std::uint16_t greater_than_parent(Floor& floor, std::uint16_t child) {
  const std::uint16_t node = Shape::parent_compared(floor, child);
  return node != 0 && floor.less(node, child, HEAP_COMPARE) ? node : 0;
}

template <typename Shape>
void climb(Floor& floor, std::uint16_t child) {
  // The 0 returned at the root, or when the parent's key is not smaller, ends the loop, so equal
  // keys are not exchanged.
  while (const std::uint16_t node = greater_than_parent<Shape>(floor, child)) {
    floor.exchange(child, node);
    child = node;
  }
}

template <typename Shape>
void build_by_insertion(Floor& floor) {
  // Slots 1 to size - 1 are already a heap when the record of `size` climbs. Size 1 makes no
  // comparison but is still charged its root test.
  for (std::uint16_t size = 1; size <= sorttest::SORT_LAST; ++size) climb<Shape>(floor, size);
}

template <typename Shape>
void build_bottom_up(Floor& floor) {
  // Starts at the last slot with a child and goes down to the root, so the subtrees under `outer`
  // are heaps already. The inner loop follows the greater children to a leaf even after a pair
  // that needed no exchange, and those comparisons are charged too.
  for (std::uint16_t outer = Shape::parent(sorttest::SORT_LAST); outer != 0; --outer)
    for (std::uint16_t node = outer, child; (child = Shape::greatest_child(floor, node, sorttest::SORT_LAST));
         node = child)
      if (greater_than_parent<Shape>(floor, child)) floor.exchange(child, node);
}

template <typename Shape>
void sort_by_exchanges(Floor& floor) {
  for (std::uint16_t outer = sorttest::SORT_LAST; outer > 1;) {
    std::uint16_t node = 1;
    // The first exchange puts the heap's greatest record in its last slot, and `outer` is lowered
    // at once so that the sift below leaves that slot alone.
    std::uint16_t child = outer--;
    for (;;) {
      floor.exchange(child, node);
      const std::uint16_t next = Shape::greatest_child(floor, node, outer);
      if (next == NO_CHILD || !greater_than_parent<Shape>(floor, next)) break;
      // From here on `child` is the upper slot and `node` the lower one, the reverse of the first
      // exchange; the order decides which bar is redrawn first.
      child = node;
      node = next;
    }
  }
}

template <typename Shape>
void sort_by_moves(Floor& floor) {
  for (std::uint16_t outer = sorttest::SORT_LAST; outer > 1;) {
    // The last record must be saved in slot 0 before the root is copied over it.
    floor.copy(outer, 0);
    floor.copy(1, outer--);
    std::uint16_t node = 1;
    // The gap left at the root goes down to a leaf by copying up the greatest child, without
    // comparing the held record. That record is then put in the gap and climbs back as far as it
    // must.
    for (std::uint16_t child; (child = Shape::greatest_child(floor, node, outer)); node = child)
      floor.copy(child, node);
    floor.copy(0, node);
    climb<Shape>(floor, node);
  }
}

// ---- Quicksort and the Singleton sort ----

constexpr std::int16_t CUTOFF = 1;

struct Subfiles {
  std::uint16_t first = 1;
  std::uint16_t last = sorttest::SORT_LAST;
  std::array<std::array<std::uint16_t, 2>, sorttest::SubfileStack::CAPACITY> waiting{};
  std::size_t count = 0;

  bool pop(Floor& floor) {
    floor.charge(pc::cost::SUBFILE_POP);
    // The pop is charged even when nothing waits; false tells the sort that it is done.
    if (count == 0) return false;
    --count;
    first = waiting[count][0];
    last = waiting[count][1];
    return true;
  }
  // The smaller side next, the larger waiting; of equal sides the right one waits.
  bool choose_next(Floor& floor, std::uint16_t pivot_home) {
    floor.charge(pc::cost::SUBFILE_CHOICE);
    const auto left = static_cast<std::int16_t>(pivot_home - first);
    const auto right = static_cast<std::int16_t>(last - pivot_home);
    const auto left_last = static_cast<std::uint16_t>(pivot_home - 1);
    const auto right_first = static_cast<std::uint16_t>(pivot_home + 1);
    // With slots 1 to 10 and the pivot at 4, left is 3 and right is 6: 5 to 10 wait and 1 to 3
    // come next. Taking the smaller side first keeps the stack shallow, as the next subfile is at
    // most half of the one split. Sides of one record or none are dropped as sorted.
    if (right >= left && left > CUTOFF) {
      waiting[count++] = {right_first, last};
      last = left_last;
    } else if (left > right && right > CUTOFF) {
      waiting[count++] = {first, left_last};
      first = right_first;
    } else if (right > CUTOFF) {
      first = right_first;
    } else if (left > CUTOFF) {
      last = left_last;
    } else {
      return pop(floor);
    }
    return true;
  }
};

void store_sentinels(Floor& floor) {
  floor.store(floor.slot_record(0), sorttest::LOW_SENTINEL);
  // This slot is past the last one sorted; it ends the upward scan of a subfile that reaches
  // SORT_LAST, as the scan has no bound check.
  floor.store(floor.slot_record(sorttest::SORT_LAST + 1), sorttest::HIGH_SENTINEL);
}

// Partitions around the record of `pivot_slot`, held apart, between it and `above_last`;
// answers where the downward scan stopped.
std::uint16_t partition_scans(Floor& floor, std::uint16_t pivot_slot, std::uint16_t above_last) {
  sorttest::Record pivot;
  floor.store(pivot, floor.record(pivot_slot));
  const std::uint16_t pivot_key = sorttest::key_number(pivot);
  std::uint16_t up = pivot_slot;
  std::uint16_t down = above_last;
  for (;;) {
    do {
      // Both scans step before they compare, so neither `pivot_slot` nor `above_last` is read
      // first. Both stop on a key equal to the pivot's, so the downward scan ends at `pivot_slot`
      // at the latest.
      floor.charge(pc::cost::PIVOT_COMPARE);
    } while (floor.key(++up) < pivot_key);
    do {
      floor.charge(pc::cost::PIVOT_COMPARE);
    } while (pivot_key < floor.key(--down));
    // Keys 5, 9, 3, 7 in slots 1 to 4 with pivot slot 1: the scans stop at 2 and 3, which are
    // exchanged, then cross at 3 and 2. The answer 2 is where the caller puts the pivot.
    if (down <= up) return down;
    floor.exchange(down, up);
  }
}

void quicksort(Floor& floor) {
  store_sentinels(floor);
  Subfiles subfiles;
  do {
    floor.charge(pc::cost::SUBFILE_SETUP);
    const std::uint16_t first = subfiles.first;
    const std::uint16_t pivot_home = partition_scans(floor, first, static_cast<std::uint16_t>(subfiles.last + 1));
    // Made and charged even when the pivot is already home and the slot is exchanged with itself.
    floor.exchange(pivot_home, first);
    if (!subfiles.choose_next(floor, pivot_home)) return;
  } while (true);
}

bool compare_exchange(Floor& floor, std::uint16_t x, std::uint16_t y) {
  if (!floor.less(y, x, KEY_COMPARE)) return false;
  floor.exchange(x, y);
  return true;
}

void singleton_sort(Floor& floor) {
  store_sentinels(floor);
  Subfiles subfiles;
  for (bool more = true; more;) {
    floor.charge(pc::cost::SUBFILE_SETUP);
    const std::uint16_t first = subfiles.first;
    const std::uint16_t last = subfiles.last;
    const auto second = static_cast<std::uint16_t>(first + 1);
    // Two or three records are sorted by compare-exchanges alone.
    if (static_cast<std::uint16_t>(last - first) <= 2) {
      if (last - first == 1) {
        compare_exchange(floor, first, last);
      } else {
        compare_exchange(floor, first, second);
        compare_exchange(floor, second, last);
        compare_exchange(floor, first, second);
      }
      more = subfiles.pop(floor);
    } else {
      // The middle record goes to `second`, and the comparisons leave the median of three there
      // with no greater key at `first` and no smaller one at `last`. Those ends are already on
      // their right sides, so the partition runs only between them.
      floor.exchange(static_cast<std::uint16_t>((first + last) / 2), second);
      compare_exchange(floor, first, second);
      // The third comparison is needed only when `second` has just received another record; the
      // three-record case above makes it regardless.
      if (compare_exchange(floor, second, last)) compare_exchange(floor, first, second);
      const std::uint16_t pivot_home = partition_scans(floor, second, last);
      floor.exchange(pivot_home, second);
      more = subfiles.choose_next(floor, pivot_home);
    }
  }
}

// ---- Distribution sort ----

struct Buckets {
  std::array<std::uint16_t, sorttest::BUCKET_COUNT> count{};
  std::array<std::uint16_t, sorttest::BUCKET_COUNT> placed{};
  std::array<std::uint16_t, sorttest::BUCKET_COUNT> start{};
};

// Puts `count` records from `first_slot` on in the order of their letter `letter`, each record
// exchanged into the next free slot of its bucket.
void distribution_step(Floor& floor, std::uint16_t first_slot, std::uint16_t count, std::uint8_t letter,
                       Buckets& buckets) {
  const auto bucket_of = [&](std::uint16_t slot) {
    return static_cast<std::uint8_t>(floor.record(slot).key[letter] - 'A');
  };
  floor.charge(pc::cost::BUCKET_TABLE_SETUP);
  floor.charge(pc::cost::LETTER_COUNT, count);
  // Cleared here because the caller reuses one table for many buckets.
  buckets = Buckets{};
  for (std::uint16_t slot = first_slot; slot < first_slot + count; ++slot) ++buckets.count[bucket_of(slot)];
  // Starts are offsets from `first_slot`: counts of 2, 0 and 3 give starts 0, 2 and 2.
  for (std::size_t bucket = 1; bucket < sorttest::BUCKET_COUNT; ++bucket)
    buckets.start[bucket] = static_cast<std::uint16_t>(buckets.start[bucket - 1] + buckets.count[bucket - 1]);
  const auto next_unconfirmed = [&](std::uint8_t bucket) {
    return static_cast<std::uint16_t>(first_slot + buckets.start[bucket] + buckets.placed[bucket]);
  };
  for (std::uint8_t scanned = 0; scanned < sorttest::BUCKET_COUNT;) {
    if (buckets.placed[scanned] >= buckets.count[scanned]) {
      ++scanned;
      continue;
    }
    floor.charge(pc::cost::BUCKET_STEP);
    const std::uint16_t slot = next_unconfirmed(scanned);
    const std::uint8_t own = bucket_of(slot);
    // The exchange must come before `placed` is raised, as that count gives the target slot. The
    // record received in return is examined on the next turn, so one record is settled a step and
    // `count` steps are charged.
    if (own != scanned) floor.exchange(slot, next_unconfirmed(own));
    ++buckets.placed[own];
  }
}

void distribution_sort(Floor& floor) {
  // Two tables, because the first pass's counts and starts are still read while the second
  // letter's passes fill their own.
  Buckets first_letter;
  Buckets second_letter;
  distribution_step(floor, 1, sorttest::SORT_LAST, 0, first_letter);
  for (std::size_t bucket = 0; bucket < sorttest::BUCKET_COUNT; ++bucket) {
    floor.charge(pc::cost::BUCKET_SELECT);
    // Buckets with fewer than two records are already in order, but their selection is charged.
    // Starts count from 0 and the first pass began at slot 1, hence the + 1.
    if (first_letter.count[bucket] > 1)
      distribution_step(floor, static_cast<std::uint16_t>(first_letter.start[bucket] + 1), first_letter.count[bucket],
                        1, second_letter);
  }
}

}  // namespace

// The heap sorts name a build and so leave two phases of cycles; the others pass nullptr and leave
// one.
const std::array<Program, 10> PROGRAMS = {{
    {&sorttest::SELSORT, run<nullptr, selection_sort>},
    {&sorttest::HEAPSRT2, run<build_bottom_up<BinaryHeap>, sort_by_moves<BinaryHeap>>},
    {&sorttest::HEAPSORT, run<build_by_insertion<BinaryHeap>, sort_by_exchanges<BinaryHeap>>},
    {&sorttest::HEAPSRT4, run<build_by_insertion<FourChildHeap>, sort_by_exchanges<FourChildHeap>>},
    {&sorttest::HEAPSRT5, run<build_bottom_up<FourChildHeap>, sort_by_moves<FourChildHeap>>},
    {&sorttest::SNGSORT, run<nullptr, singleton_sort>},
    {&sorttest::INSSORT, run<nullptr, insertion_sort>},
    {&sorttest::SHLSORT, run<nullptr, shell_sort>},
    {&sorttest::DSTSORT, run<nullptr, distribution_sort>},
    {&sorttest::QUIKSORT, run<nullptr, quicksort>},
}};

}  // namespace tight_floor
