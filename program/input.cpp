#include "program/input.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace sorttest {
namespace {

constexpr InputKindName KINDS[] = {
    {"original", InputKind::Original, "the generated records, as every program has them"},
    {"sorted", InputKind::Sorted,
     "the same 639 records in ascending key order, records with equal keys in the order they "
     "were generated"},
    {"reversed", InputKind::Reversed,
     "the reverse of sorted: descending keys, equal keys in the reverse of their generated order"},
    {"nearly-sorted", InputKind::NearlySorted,
     "sorted, then the records of slots 64k+1 and 64k+14 exchanged for k = 0 to 9: twenty "
     "records 13 slots out of place"},
    {"organ-pipe", InputKind::OrganPipe,
     "rising then falling: the 1st, 3rd, 5th ... 639th records of sorted in slots 1 to 320, "
     "then the 638th, 636th ... 2nd in slots 321 to 639"},
    {"few-distinct", InputKind::FewDistinct,
     "the generated records in their order, each key made five-valued from its first letter: "
     "A-E give CC, F-J HH, K-O MM, P-T RR, U-Y WW"},
    {"seed:N", InputKind::Seed,
     "the generator started from N (0 to 4294967295) instead of its fixed seed, for all 4096 "
     "slots"},
};

constexpr std::string_view SEED_PREFIX = "seed:";

// Slots 1..SORT_LAST as one range.
std::span<Record> shown(WorkArea& w) { return std::span(w.records).subspan(1, SORT_LAST); }

void sort_stably(WorkArea& w) {
  const std::span<Record> records = shown(w);
  std::stable_sort(records.begin(), records.end(),
                   [](const Record& a, const Record& b) { return key_number(a) < key_number(b); });
}

// The middle letter of the first letter's group of five, twice.
void few_distinct_key(Record& record) {
  const auto group = static_cast<std::uint8_t>((record.key[0] - 'A') / 5);
  record.key[0] = record.key[1] = static_cast<std::uint8_t>('A' + group * 5 + 2);
}

}  // namespace

std::span<const InputKindName> input_kinds() { return KINDS; }

std::string input_name(const Input& input) {
  if (input.kind == InputKind::Seed) return std::string(SEED_PREFIX) + std::to_string(input.seed);
  for (const InputKindName& kind : KINDS)
    if (kind.kind == input.kind) return std::string(kind.name);
  return {};
}

std::string run_title(std::string_view program, const Input& input) {
  return input == Input{} ? std::string(program) : std::string(program) + " on " + input_name(input);
}

std::optional<Input> input_from_name(std::string_view name) {
  if (name.starts_with(SEED_PREFIX)) {
    const std::string_view digits = name.substr(SEED_PREFIX.size());
    std::uint32_t seed = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), seed);
    const bool decimal =
        !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!decimal || ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return Input{InputKind::Seed, seed};
  }
  for (const InputKindName& kind : KINDS)
    if (kind.kind != InputKind::Seed && kind.name == name) return Input{kind.kind};
  return std::nullopt;
}

std::uint32_t generator_seed(const Input& input) { return input.kind == InputKind::Seed ? input.seed : LCG_SEED; }

void ARRANGE_INPUT(WorkArea& w, const Input& input) {
  const std::span<Record> records = shown(w);
  switch (input.kind) {
    case InputKind::Original:
    case InputKind::Seed: return;
    case InputKind::Sorted: sort_stably(w); return;
    case InputKind::Reversed:
      sort_stably(w);
      std::reverse(records.begin(), records.end());
      return;
    case InputKind::NearlySorted:
      sort_stably(w);
      for (std::size_t k = 0; k <= 9; ++k) std::swap(w.records[64 * k + 1], w.records[64 * k + 14]);
      return;
    case InputKind::OrganPipe: {
      sort_stably(w);
      std::array<Record, SORT_LAST> sorted{};
      std::copy(records.begin(), records.end(), sorted.begin());
      // Sorted position p (from 0) rises in the left half when even, falls in the right when odd.
      for (std::size_t p = 0; p < SORT_LAST; ++p) records[p % 2 == 0 ? p / 2 : SORT_LAST - 1 - p / 2] = sorted[p];
      return;
    }
    case InputKind::FewDistinct: std::for_each(records.begin(), records.end(), few_distinct_key); return;
  }
}

}  // namespace sorttest
