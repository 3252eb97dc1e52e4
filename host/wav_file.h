#pragma once
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "host/sound.h"

namespace pc {

// A 16-bit PCM WAV of one channel at SAMPLE_RATE, written as the samples come. The sizes in
// its header are filled in at the end where the file can be gone back in; where it cannot (a
// pipe), they stay at their largest, as a WAV of unknown length has them.
class WavFile final : public SampleSink {
 public:
  // Writes the header into `stream`.
  explicit WavFile(std::FILE* stream);
  void play(std::span<const std::int16_t> samples) override;
  // Fills in the sizes; answers the problem, or empty.
  std::string finish();

 private:
  std::FILE* stream_;
  std::uint64_t samples_ = 0;
};

}  // namespace pc
