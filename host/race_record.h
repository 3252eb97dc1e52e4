#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/canvas.h"
#include "host/gif_recorder.h"
#include "host/highlight.h"
#include "host/race.h"

namespace pc {

// A GIF of the race in the layout of its screenshot, a frame per 1/25 s as it plays at `speed`:
// frame k shows the race at the k-th frame boundary of emulated time, each machine by the rule
// of every frame (the first complete point at or after it), and after the last boundary the
// end with every rank, held for three seconds. A frame that shows nothing new lengthens
// the one before; each holds the rectangle that changed, unchanged pixels in it transparent.
// With the highlight, each machine's columns that changed from frame to frame are lit in its
// shades, as in one program's recording.
class RaceRecording final : public Race::Observer {
 public:
  // Null when recording is not built in. `lit` colours the lit pixels and labels (0xRRGGBB);
  // `highlight`, when given, the columns just redrawn.
  static std::unique_ptr<RaceRecording> start(const Race& race, std::FILE* file, double speed, std::uint32_t lit,
                                              std::optional<std::uint32_t> highlight = std::nullopt);
  RaceRecording(std::unique_ptr<GifWriter> gif, const Race& race, double speed, bool highlighted);

  std::uint64_t next_moment() const override { return next_; }
  void at_moment(const Race& race) override;
  // Takes the end of the race, which has ended, and ends the GIF; answers the problem, or none.
  Problem finish(const Race& race);

 private:
  // The race's picture, with the highlight its columns just redrawn marked.
  Canvas picture(const Race& race, bool final);
  // The pending picture has been shown for `delay` more; `now` is the picture after it.
  void take(Canvas now, int delay);
  void write_pending();

  std::unique_ptr<GifWriter> gif_;
  const std::uint64_t interval_;
  std::vector<Highlight> highlights_;  // each machine's, with the highlight; none without
  std::uint64_t next_;
  std::optional<Canvas> written_;  // what the frames written so far show
  Canvas pending_;                 // the picture of the frame not yet written
  int pending_delay_ = 0;
};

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
