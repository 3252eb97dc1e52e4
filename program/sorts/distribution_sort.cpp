#include "program/sorts/distribution_sort.h"

#include "program/cost_model.h"
#include "program/sorts/element_operations.h"

namespace sorttest {
namespace {

constexpr std::uint8_t FIRST_LETTER = 0;
constexpr std::uint8_t SECOND_LETTER = 1;
constexpr std::uint8_t LETTER_A = 65;  // the letter of bucket 0

std::uint8_t bucket_of(const WorkArea& w, std::uint16_t slot, std::uint8_t letter) {
  return static_cast<std::uint8_t>(w.records[slot].key[letter] - LETTER_A);
}

void count_letters(WorkArea& w, std::uint16_t first_slot, std::uint16_t count, std::uint8_t letter,
                   BucketTable& table) {
  w.pc.clock.charge(pc::cost::BUCKET_TABLE_SETUP);
  table = BucketTable{};
  // Counting reads each letter once and writes only the table, so its direction is unobservable.
  for (std::uint16_t slot = first_slot; slot < first_slot + count; ++slot) {
    w.pc.clock.charge(pc::cost::LETTER_COUNT);
    ++table.count[bucket_of(w, slot, letter)];
  }
  for (std::size_t bucket = 1; bucket < BUCKET_COUNT; ++bucket)
    table.start[bucket] = static_cast<std::uint16_t>(table.start[bucket - 1] + table.count[bucket - 1]);
}

std::uint16_t next_unconfirmed(const BucketTable& table, std::uint16_t first_slot, std::uint8_t bucket) {
  return static_cast<std::uint16_t>(first_slot + table.start[bucket] + table.placed[bucket]);
}

}  // namespace

void distribution_step(WorkArea& w, std::uint16_t first_slot, std::uint16_t count, std::uint8_t letter,
                       BucketTable& table) {
  count_letters(w, first_slot, count, letter, table);
  w.bucket = 0;
  while (w.bucket < BUCKET_COUNT) {
    const std::uint8_t scanned = w.bucket;
    if (table.placed[scanned] >= table.count[scanned]) {
      // Every bucket below the next one is now complete, so what is found there belongs there or
      // higher; a bucket already filled by earlier exchanges is passed over at once.
      ++w.bucket;
      continue;
    }
    w.pc.clock.charge(pc::cost::BUCKET_STEP);
    const std::uint16_t slot = next_unconfirmed(table, first_slot, scanned);
    const std::uint8_t own = bucket_of(w, slot, letter);
    if (own == scanned) {
      ++table.placed[scanned];
      continue;
    }
    // The record goes to the next free slot of its own bucket, which is never this slot; the
    // record it displaces is examined next, here.
    const std::uint16_t free_slot = next_unconfirmed(table, first_slot, own);
    ++table.placed[own];
    SWAP_RECORDS(w, slot, free_slot);
  }
}

void second_letter_pass(WorkArea& w) {
  const BucketTable& first = w.first_letter_table;
  for (w.first_letter_bucket = 0; w.first_letter_bucket < BUCKET_COUNT; ++w.first_letter_bucket) {
    w.pc.clock.charge(pc::cost::BUCKET_SELECT);
    const std::uint8_t bucket = w.first_letter_bucket;
    if (first.count[bucket] <= 1) continue;  // none or one record is already in order
    w.bucket_first_slot = static_cast<std::uint16_t>(first.start[bucket] + 1);
    distribution_step(w, w.bucket_first_slot, first.count[bucket], SECOND_LETTER, w.second_letter_table);
  }
}

void DISTRIBUTION_SORT(WorkArea& w) {
  distribution_step(w, 1, SORT_LAST, FIRST_LETTER, w.first_letter_table);
  second_letter_pass(w);
}

}  // namespace sorttest
