#include "program/sorts/distribution_sort.h"

#include "program/cost_model.h"
#include "program/sorts/element_operations.h"

namespace sorttest {
namespace {

constexpr std::uint8_t FIRST_LETTER = 0;
constexpr std::uint8_t SECOND_LETTER = 1;
constexpr std::uint8_t LETTER_A = 65;  // the letter of bucket 0

std::uint8_t bucket_of(const WorkArea& w, std::uint16_t slot, std::uint8_t q) {
  return static_cast<std::uint8_t>(w.records[slot].key[q] - LETTER_A);
}

void count_letters(WorkArea& w, std::uint16_t f, std::uint16_t n, std::uint8_t q, BucketTable& table) {
  w.pc.clock.charge(pc::cost::BUCKET_TABLE_SETUP);
  table = BucketTable{};
  // Counting reads each letter once and writes only the table, so its direction is unobservable.
  for (std::uint16_t s = f; s < f + n; ++s) {
    w.pc.clock.charge(pc::cost::LETTER_COUNT);
    ++table.count[bucket_of(w, s, q)];
  }
  for (std::size_t k = 1; k < BUCKET_COUNT; ++k)
    table.start[k] = static_cast<std::uint16_t>(table.start[k - 1] + table.count[k - 1]);
}

std::uint16_t next_unconfirmed(const BucketTable& table, std::uint16_t f, std::uint8_t k) {
  return static_cast<std::uint16_t>(f + table.start[k] + table.placed[k]);
}

}  // namespace

void distribution_step(WorkArea& w, std::uint16_t f, std::uint16_t n, std::uint8_t q, BucketTable& table) {
  count_letters(w, f, n, q, table);
  w.bucket = 0;
  while (w.bucket < BUCKET_COUNT) {
    const std::uint8_t k = w.bucket;
    if (table.placed[k] >= table.count[k]) {
      // Every bucket below the next one is now complete, so what is found there belongs there or
      // higher; a bucket already filled by earlier exchanges is passed over at once.
      ++w.bucket;
      continue;
    }
    w.pc.clock.charge(pc::cost::BUCKET_STEP);
    const std::uint16_t s = next_unconfirmed(table, f, k);
    const std::uint8_t d = bucket_of(w, s, q);
    if (d == k) {
      ++table.placed[k];
      continue;
    }
    // The record goes to the next free slot of its own bucket, which is never s; the record it
    // displaces is examined next, in slot s.
    const std::uint16_t t = next_unconfirmed(table, f, d);
    ++table.placed[d];
    SWAP_RECORDS(w, s, t);
  }
}

void second_letter_pass(WorkArea& w) {
  const BucketTable& first = w.first_letter_table;
  for (w.first_letter_bucket = 0; w.first_letter_bucket < BUCKET_COUNT; ++w.first_letter_bucket) {
    w.pc.clock.charge(pc::cost::BUCKET_SELECT);
    const std::uint8_t p = w.first_letter_bucket;
    if (first.count[p] <= 1) continue;  // none or one record is already in order
    w.bucket_first_slot = static_cast<std::uint16_t>(first.start[p] + 1);
    distribution_step(w, w.bucket_first_slot, first.count[p], SECOND_LETTER, w.second_letter_table);
  }
}

void DISTRIBUTION_SORT(WorkArea& w) {
  distribution_step(w, 1, SORT_LAST, FIRST_LETTER, w.first_letter_table);
  second_letter_pass(w);
}

}  // namespace sorttest
