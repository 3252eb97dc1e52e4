#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace sorttest {

inline constexpr std::size_t BUCKET_COUNT = 32;

// Per bucket k, for one range of slots and one letter position: how many records have the
// letter 65 + k, how many of them are already confirmed in their bucket, and how many have a
// lower letter (where the bucket starts in the range).
struct BucketTable {
  std::array<std::uint16_t, BUCKET_COUNT> count{};
  std::array<std::uint16_t, BUCKET_COUNT> placed{};
  std::array<std::uint16_t, BUCKET_COUNT> start{};
};

// The distribution sort's tables, bucket under scan k, first-letter bucket p and bucket start f.
struct DistributionWords {
  BucketTable first_letter_table{};
  BucketTable second_letter_table{};
  std::uint8_t bucket = 0;
  std::uint8_t first_letter_bucket = 0;
  std::uint16_t bucket_first_slot = 0;
};

}  // namespace sorttest
