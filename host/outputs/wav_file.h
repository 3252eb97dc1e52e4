#pragma once
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "host/run/problem.h"
#include "host/run/sound.h"

namespace pc {

// A 16-bit PCM WAV of one channel, or two (stereo), at SAMPLE_RATE, written as the samples come, in pieces of
// WRITE_BYTES: a piece of the stream's own buffer each would cost a write to the system. The
// sizes in its header are filled in at the end where the file can be gone back in; where it
// cannot (a pipe), they stay at their largest, as a WAV of unknown length has them.
class WavFile final : public SampleSink {
 public:
  // Writes the header into `stream`.
  explicit WavFile(std::FILE* stream, std::uint16_t channels = 1);
  void play(std::span<const std::int16_t> samples) override;
  // Fills in the sizes; answers the problem, or none.
  Problem finish();

 private:
  static constexpr std::size_t WRITE_BYTES = 1 << 16;
  // Writes out the bytes kept.
  void write_out();

  std::FILE* stream_;
  std::uint16_t channels_;
  std::uint64_t samples_ = 0;        // written, of all the channels together
  std::vector<std::uint8_t> bytes_;  // the samples not yet written, little-endian
};

}  // namespace pc
