#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/outputs/gif_recorder.h"
#include "host/outputs/output_file.h"
#include "host/run/highlight.h"
#include "host/run/look.h"
#include "host/run/problem.h"
#include "host/run/sound.h"
#include "machine/machine.h"
#include "program/bar_watcher.h"

struct SorttestVideo;
struct SorttestVideoInterface;

namespace pc {

// What --record writes, told by the file name's ending.
enum class RecordFormat : std::uint8_t { Gif, WebM, Mp4 };
// The format of `path` (a GIF where its name has no ending), or none when its ending names a
// format that --record does not write.
std::optional<RecordFormat> record_format(std::string_view path);

// A video's frames come at a fixed rate: this many a second unless --fps says otherwise.
inline constexpr int VIDEO_FRAMES_PER_SECOND = 30;
inline constexpr int VIDEO_MOST_FRAMES_PER_SECOND = 60;
// A pause and the end hold their picture as long as the GIF's do.
inline constexpr int VIDEO_PAUSE_HOLD_SECONDS = 1;
inline constexpr int VIDEO_LAST_HOLD_SECONDS = 3;

// Whether this build can write videos: its video module, which links FFmpeg's libraries, is
// there.
bool video_recording_built();

// A video being written through the video module: pictures of palette entries, each pixel
// scaled to a sharp block of whole pixels in the 4:3 shape of the PC's monitor, at a fixed rate,
// beside the sound's 16-bit samples at SAMPLE_RATE.
class VideoWriter {
 public:
  struct Shape {
    int width = 0, height = 0;  // of the pictures given, in the PC's tall pixels
    int column_repeat = 1;      // the video's columns for each of theirs; the rows follow the shape
  };
  // Starts a video into `file`; null, with the problem in `problem`, when the module is not there
  // or the encoder cannot start. `colours` are the palette's (0xRRGGBB).
  static std::unique_ptr<VideoWriter> open(OutputFile& file, RecordFormat format, int frames_per_second, int channels,
                                           Shape shape, std::span<const std::uint32_t> colours, Problem& problem);
  VideoWriter(const SorttestVideoInterface& encoder, SorttestVideo* video, int frames_per_second, int channels,
              Shape shape, std::span<const std::uint32_t> colours);
  VideoWriter(const VideoWriter&) = delete;
  VideoWriter& operator=(const VideoWriter&) = delete;
  ~VideoWriter();

  // The next `count` frames show `picture`, its palette entries row after row.
  void frames(std::span<const std::uint8_t> picture, std::uint64_t count = 1);
  // The next samples, interleaved by channel. A problem is kept by the encoder and told at the end.
  void sound(std::span<const std::int16_t> samples);
  // So many samples of silence.
  void silence(std::uint64_t samples);
  // Makes the sound as long as the frames, encodes what is left and ends the video.
  Problem finish();

  std::uint64_t frames_given() const { return frames_; }
  std::uint64_t frames_of(int seconds) const {
    return static_cast<std::uint64_t>(frames_per_second_) * static_cast<std::uint64_t>(seconds);
  }
  int frames_per_second() const { return frames_per_second_; }

 private:
  // Draws `picture` into the planes; answers whether the frame differs from the last one.
  bool draw(std::span<const std::uint8_t> picture);

  const SorttestVideoInterface& encoder_;
  SorttestVideo* video_;
  const int frames_per_second_;
  const int channels_;
  const Shape shape_;
  int width_, height_;                             // the video's, both even
  std::vector<int> source_rows_, source_columns_;  // the picture's row and column each of the video's shows
  struct Yuv {
    std::uint8_t y, u, v;
  };
  // A colour in BT.601's studio range, as the video's streams say they are.
  static Yuv studio_of(std::uint32_t rgb);
  std::vector<Yuv> palette_;
  std::vector<std::uint8_t> planes_;
  std::vector<std::uint8_t> drawn_;  // the picture the planes show
  std::uint64_t frames_ = 0;
  std::uint64_t samples_ = 0;  // of each channel, silence among them
};

// The sound of a video that is made before the video is (a race's, whose lanes' sounds start
// with the race): its samples go into the video once it is given one.
class VideoSoundtrack final : public SampleSink {
 public:
  void into(VideoWriter& video) { video_ = &video; }
  void play(std::span<const std::int16_t> samples) override {
    if (video_ != nullptr) video_->sound(samples);
  }

 private:
  VideoWriter* video_ = nullptr;
};

struct VideoSettings {
  RecordFormat format = RecordFormat::WebM;
  double speed = 1;  // the pace it plays at, times the original PC's
  int frames_per_second = VIDEO_FRAMES_PER_SECOND;
  std::uint32_t lit = 0xFFFFFF;
  RecordedMarks marks;
  SoundOf sound_of = SoundOf::Writes;  // what its sound's tones follow
  // The emulated cycle the run is expected to end at, for the progress shown on a terminal
  // while it encodes; 0 shows none.
  std::uint64_t expected_end = 0;
  std::string_view program;  // names the progress
};

// A video of a run with its sound: the picture's frames at a fixed rate, by the frame rule the
// GIF follows, and the sound that --sound would write at the same speed, in step with them. Its
// picture is 4:3 with square pixels, each of the PC's pixels a block of whole ones: two
// columns wide, four or five rows high (1280 x 960). A pause holds its picture, silent, for a
// second and the end for three, as the GIF holds them. It hears the bars redrawn, for their
// tones.
class VideoRecording : public Recording, public sorttest::BarWatcher, public sorttest::CompareWatcher {};

// Starts recording `machine` into `file` as a video; null, with the problem in `problem`, when
// the video module is not there or the encoder cannot start.
std::unique_ptr<VideoRecording> start_video_recording(Machine& machine, OutputFile& file, const VideoSettings& settings,
                                                      Problem& problem);

}  // namespace pc
