#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/outputs/gif_recorder.h"
#include "host/outputs/video_recorder.h"
#include "host/run/canvas.h"
#include "host/run/highlight.h"
#include "host/run/race.h"
#include "host/run/sound.h"

namespace pc {

// A GIF of the race in the layout of its screenshot, a frame per 1/25 s as it plays at `speed`:
// frame k shows the race at the k-th frame boundary of emulated time, each machine by the rule
// of every frame (the first complete point at or after it), and after the last boundary the
// end with every rank, held for three seconds. A frame that shows nothing new lengthens
// the one before; each holds the rectangle that changed, unchanged pixels in it transparent.
// With the highlight, each machine's columns that changed from frame to frame, and those it last
// compared, are lit in their shades, as in one program's recording.
// The race's picture as a recording shows it: with `marks`, each machine's columns that changed
// since the picture before, and those it last compared, lit in their shades, the grey of their
// mark.
class RacePictures {
 public:
  RacePictures(const Race& race, Highlighting marks)
      : marks_(marks), highlights_(marks != Highlighting::Off ? race.size() : 0) {}
  Canvas picture(const Race& race, bool final);

 private:
  const Highlighting marks_;
  std::vector<Highlight> highlights_;  // each machine's, with the highlight; none without
};

class RaceRecording final : public Race::Observer {
 public:
  // Null when recording is not built in. `lit` colours the lit pixels and labels (0xRRGGBB);
  // `marks` what is marked, the comparisons told by the race's lanes.
  static std::unique_ptr<RaceRecording> start(const Race& race, std::FILE* file, double speed, std::uint32_t lit,
                                              const RecordedMarks& marks = {});
  RaceRecording(std::unique_ptr<GifWriter> gif, const Race& race, double speed, Highlighting marks);

  std::uint64_t next_moment() const override { return next_; }
  void at_moment(const Race& race) override;
  // Takes the end of the race, which has ended, and ends the GIF; answers the problem, or none.
  Problem finish(const Race& race);

 private:
  // The pending picture has been shown for `delay` more; `now` is the picture after it.
  void take(Canvas now, int delay);
  void write_pending();

  std::unique_ptr<GifWriter> gif_;
  const std::uint64_t interval_;
  RacePictures pictures_;
  std::uint64_t next_;
  std::optional<Canvas> written_;  // what the frames written so far show
  Canvas pending_;                 // the picture of the frame not yet written
  int pending_delay_ = 0;
};

// The sound of a race, at `speed` (at max, at the PCs' own pace): each machine's sound as one
// program's is made, mixed into stereo, each panned by where its tile stands in the race's
// picture, from full left for the left column to full right for the right (the middle for a
// race of one), the loudness kept level. It depends on the race alone, as one program's
// sound does. Made before the race, it gives the race the instruments of each lane; it mixes
// what all the lanes have made at each second of emulated time, so that the samples wait no
// longer, and at the end. Heard live, it is told at each frame of the watched race how the
// person watching wants it heard, and hands on at once what the lanes have made.
class RaceSound final : public Race::Observer {
 public:
  RaceSound(std::size_t lanes, double speed, SampleSink& stereo);
  // For the race's constructor: attaches a lane's sound to its machine.
  std::vector<sorttest::BarWatcher*> instrument(std::size_t lane, Machine& machine);

  std::uint64_t next_moment() const override { return next_; }
  void at_moment(const Race& race) override;
  // Heard live: mixes what the lanes have made so far and hands it on; from there on every lane's
  // sound follows `hearing`, as one program's follows the person watching it (F8 turns it off
  // and on, the speed is the race's).
  void hear(const Race& race, const Sound::Hearing& hearing);
  // Takes the sound to the end of the race, which has ended, and hands on the last of it.
  void finish(const Race& race);

 private:
  // Makes each lane's sound up to where its machine stands, ends the sound of those that have
  // ended, and mixes.
  void catch_up(const Race& race);

  const double speed_;
  Sound::Hearing hearing_;  // what each lane's sound asks for: as made, until told otherwise
  StereoMix mix_;
  std::vector<std::unique_ptr<Sound>> sounds_;
  std::vector<bool> ended_;
  std::uint64_t next_ = Clock::HZ;
};

// A video of the race in the layout of its screenshot, each of its pixels a sharp block in the
// monitor's shape, frames at a fixed rate as it plays at `speed`: frame k shows the race at the
// k-th frame boundary of emulated time, as the GIF's do, and after the last the end with every
// rank, held for three seconds; with the race's stereo sound in step.
class RaceVideo final : public Race::Observer {
 public:
  // Null, with the problem in `problem`, when the video cannot start. The race's sound, made
  // into `soundtrack`, goes into the video from now on.
  static std::unique_ptr<RaceVideo> start(const Race& race, OutputFile& file, const VideoSettings& settings,
                                          VideoSoundtrack& soundtrack, Problem& problem);
  RaceVideo(std::unique_ptr<VideoWriter> video, const Race& race, double speed, Highlighting marks);

  std::uint64_t next_moment() const override { return next_; }
  void at_moment(const Race& race) override;
  // Takes the end of the race, which has ended, and ends the video; answers the problem, or none.
  Problem finish(const Race& race);

 private:
  void emit(const Race& race, bool final, std::uint64_t count);

  std::unique_ptr<VideoWriter> video_;
  const std::uint64_t interval_;
  RacePictures pictures_;
  std::uint64_t next_;
};

// The place of tile `index` of `count` in the race's picture, from its left column (0) to its
// right (1), in the middle when there is one column.
double race_tile_place(std::size_t index, std::size_t count);

// The race at one moment of emulated time, for --screenshot-at: each machine at the first
// complete point at or after it; a machine that had ended before shows its end.
class RaceMoment final : public Race::Observer {
 public:
  explicit RaceMoment(std::uint64_t cycle) : cycle_(cycle) {}
  std::uint64_t next_moment() const override { return picture ? Clock::NEVER : cycle_; }
  void at_moment(const Race& race) override { picture.emplace(race.picture(false)); }
  std::optional<Canvas> picture;  // once taken

 private:
  const std::uint64_t cycle_;
};

}  // namespace pc
