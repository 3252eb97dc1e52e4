#include "host/outputs/wav_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>

namespace pc {
namespace {

constexpr std::uint32_t HEADER_BYTES = 44;
constexpr std::uint32_t UNKNOWN = std::numeric_limits<std::uint32_t>::max();

void put16(std::uint8_t*& at, std::uint16_t value) {
  *at++ = static_cast<std::uint8_t>(value);
  *at++ = static_cast<std::uint8_t>(value >> 8);
}
void put32(std::uint8_t*& at, std::uint32_t value) {
  put16(at, static_cast<std::uint16_t>(value));
  put16(at, static_cast<std::uint16_t>(value >> 16));
}
void put_tag(std::uint8_t*& at, const char (&tag)[5]) {
  std::memcpy(at, tag, 4);
  at += 4;
}

// The header of a WAV of `channels` whose samples take `data_bytes`.
std::array<std::uint8_t, HEADER_BYTES> header(std::uint16_t channels, std::uint32_t data_bytes) {
  std::array<std::uint8_t, HEADER_BYTES> bytes{};
  std::uint8_t* at = bytes.data();
  put_tag(at, "RIFF");
  put32(at, data_bytes == UNKNOWN ? UNKNOWN : data_bytes + HEADER_BYTES - 8);
  put_tag(at, "WAVE");
  put_tag(at, "fmt ");
  put32(at, 16);  // the format's size
  put16(at, 1);   // PCM
  put16(at, channels);
  put32(at, SAMPLE_RATE);
  put32(at, SAMPLE_RATE * 2 * channels);                // bytes a second
  put16(at, static_cast<std::uint16_t>(2 * channels));  // bytes a sample of every channel
  put16(at, 16);                                        // bits a sample
  put_tag(at, "data");
  put32(at, data_bytes);
  return bytes;
}

}  // namespace

WavFile::WavFile(std::FILE* stream, std::uint16_t channels) : stream_(stream), channels_(channels) {
  const auto bytes = header(channels_, UNKNOWN);
  bytes_.reserve(WRITE_BYTES);
  bytes_.assign(bytes.begin(), bytes.end());
}

void WavFile::play(std::span<const std::int16_t> samples) {
  samples_ += samples.size();
  while (!samples.empty()) {
    const std::size_t count = std::min(samples.size(), (WRITE_BYTES - bytes_.size()) / 2);
    const std::size_t at = bytes_.size();
    bytes_.resize(at + 2 * count);
    // A WAV's samples are little-endian, as this host's own may already be.
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(bytes_.data() + at, samples.data(), 2 * count);
    } else {
      std::uint8_t* to = bytes_.data() + at;
      for (std::size_t i = 0; i < count; ++i) put16(to, static_cast<std::uint16_t>(samples[i]));
    }
    samples = samples.subspan(count);
    if (bytes_.size() == WRITE_BYTES) write_out();
  }
}

void WavFile::write_out() {
  std::fwrite(bytes_.data(), 1, bytes_.size(), stream_);
  bytes_.clear();
}

Problem WavFile::finish() {
  write_out();
  const std::uint64_t data_bytes = 2 * samples_;
  if (data_bytes > UNKNOWN - HEADER_BYTES) return "the sound is too long for a WAV (over 4 GiB)";
  // A stream that cannot go back keeps the sizes of unknown length.
  if (std::fseek(stream_, 0, SEEK_SET) != 0) return {};
  const auto bytes = header(channels_, static_cast<std::uint32_t>(data_bytes));
  std::fwrite(bytes.data(), 1, bytes.size(), stream_);
  if (std::fseek(stream_, 0, SEEK_END) != 0) return std::strerror(errno);
  return {};
}

}  // namespace pc
