#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/gif_recorder.h"
#include "host/options.h"
#include "host/output_file.h"
#include "machine/machine.h"
#include "program/bar_watcher.h"

namespace pc {

// What --record writes, told by the file name's ending.
enum class RecordFormat : std::uint8_t { Gif, WebM, Mp4 };
// The format of `path` (a GIF where its name has no ending), or none when its ending names a
// format that --record does not write.
std::optional<RecordFormat> record_format(std::string_view path);

// A video's frames come at a fixed rate: this many a second unless --fps says otherwise.
inline constexpr int VIDEO_FRAMES_PER_SECOND = 30;
inline constexpr int VIDEO_MOST_FRAMES_PER_SECOND = 60;

// Whether this build can write videos: its video module, which links FFmpeg's libraries, is
// there.
bool video_recording_built();

struct VideoSettings {
  RecordFormat format = RecordFormat::WebM;
  double speed = 1;  // the pace it plays at, times the original PC's
  int frames_per_second = VIDEO_FRAMES_PER_SECOND;
  std::uint32_t lit = 0xFFFFFF;
  std::optional<std::uint32_t> highlight;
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
