/*
 * Turns a race, as its emulated time passes, into a GIF, a video or a stereo soundtrack. Each
 * recorder names its next moment in next_, at_moment moves that on and takes what the race has
 * reached, and finish adds the end. Both picture recorders draw through RacePictures, whose
 * highlights carry over from one picture to the next, so pictures are taken once a frame and in
 * order. The GIF holds one picture back until its duration is known, while the video writes each
 * at once.
 */
#include "host/outputs/race_record.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/run/look.h"

namespace pc {
namespace {

// The palette: each grey level of the race's picture, then one for the pixels left unchanged,
// then with the highlight its shades as one program's recording has them. A lit pixel of a
// marked column stands in the recording's picture as the grey of its mark, which no other pixel
// has.
constexpr std::uint8_t TRANSPARENT = 3;
// Must agree with the order in which start lists the colours. Mark entry 2 gives 3 + 2 - 1 = 4,
// the first place after TRANSPARENT; a grey that is neither dark, band nor mark counts as lit.
constexpr std::uint8_t index_of(std::uint8_t grey) {
  if (grey > RACE_DARK && grey <= MARKS) return static_cast<std::uint8_t>(TRANSPARENT + mark_entry(grey) - 1);
  return grey == RACE_DARK ? 0 : grey == RACE_BAND_GREY ? 1 : 2;
}
// The range of marks is tested first in index_of, so a band grey inside it would be taken for a
// mark.
static_assert(RACE_BAND_GREY > MARKS);

}  // namespace

std::unique_ptr<RaceRecording> RaceRecording::start(const Race& race, std::FILE* file, double speed, std::uint32_t lit,
                                                    const RecordedMarks& marks) {
  const Canvas first = race.picture(false);
  // Entry 3 is only a place for TRANSPARENT: its black is not seen.
  std::vector<std::uint32_t> colours{lit_share(lit, RACE_DARK), lit_share(lit, RACE_BAND_GREY),
                                     lit_share(lit, RACE_LIT), 0x000000};
  const std::vector<std::uint32_t> shades = marks_palette(lit, marks);
  // The first two shades are left out, so shades[2] lands at index 4, where index_of looks for it.
  colours.insert(colours.end(), shades.begin() + 2, shades.end());
  std::unique_ptr<GifWriter> gif = open_gif(file, first.width(), first.height(), colours);
  if (!gif) return nullptr;
  return std::make_unique<RaceRecording>(std::move(gif), race, speed, marks.shown);
}

RaceRecording::RaceRecording(std::unique_ptr<GifWriter> gif, const Race& race, double speed, Highlighting marks)
    : gif_(std::move(gif)),
      interval_(gif_frame_cycles(speed)),
      pictures_(race, marks),
      next_(interval_),
      pending_(pictures_.picture(race, false)) {}

// Not a plain query: with the highlight on, each call also moves every lane's Highlight one step.
// Without it highlights_ is empty and the race's picture passes unchanged.
Canvas RacePictures::picture(const Race& race, bool final) {
  Canvas canvas = race.picture(final);
  for (std::size_t lane = 0; lane < highlights_.size(); ++lane) {
    Highlight& highlight = highlights_[lane];
    highlight.next(final ? race.final_screen(lane) : race.screen(lane), race.compares(lane));
    const Highlight::Ages marks = highlight.marks(marks_);
    const int left = race_tile_left(lane), top = race_tile_top(lane);
    // Only lit pixels take the mark's grey, so the background of a marked column stays dark.
    for (int x = 0; x < VideoMemory::WIDTH; ++x)
      if (const std::uint8_t mark = marks[static_cast<std::size_t>(x)]; mark > 0)
        for (int y = top; y < top + VideoMemory::HEIGHT; ++y)
          if (canvas.at(left + x, y) == RACE_LIT) canvas.fill(left + x, y, 1, 1, mark);
  }
  return canvas;
}

void RaceRecording::at_moment(const Race& race) {
  next_ += interval_;
  take(pictures_.picture(race, false), GIF_FRAME_DELAY);
}

// take leaves the end picture pending even when it equals the one before, so the hold is added to
// it.
Problem RaceRecording::finish(const Race& race) {
  take(pictures_.picture(race, true), GIF_FRAME_DELAY);
  pending_delay_ += GIF_LAST_HOLD;
  write_pending();
  return gif_->finish();
}

// The delay belongs to the picture already pending. If A is pending and A, A, B arrive, A is
// written with three delays and B starts from 0.
void RaceRecording::take(Canvas now, int delay) {
  pending_delay_ = std::min(pending_delay_ + delay, GIF_MAX_DELAY);
  const auto same = [](const Canvas& a, const Canvas& b) { return std::ranges::equal(a.pixels(), b.pixels()); };
  if (same(now, pending_)) return;
  // Reads pending_ and pending_delay_, so it comes before both are replaced.
  write_pending();
  pending_ = std::move(now);
  pending_delay_ = 0;
}

void RaceRecording::write_pending() {
  const int width = pending_.width(), height = pending_.height();
  GifWriter::Area area{0, 0, width, height};
  if (written_) {
    // The smallest rectangle around what changed.
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (pending_.at(x, y) != written_->at(x, y)) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    // Changes at x 10 and 14 in row 3 give {10, 3, 5, 1}. With no change right is still -1, and
    // one transparent pixel carries the delay.
    area = right < 0 ? GifWriter::Area{0, 0, 1, 1} : GifWriter::Area{left, top, right - left + 1, bottom - top + 1};
  }
  std::vector<std::uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(area.width * area.height));
  for (int y = area.top; y < area.top + area.height; ++y)
    for (int x = area.left; x < area.left + area.width; ++x) {
      const std::uint8_t grey = pending_.at(x, y);
      pixels.push_back(written_ && written_->at(x, y) == grey ? TRANSPARENT : index_of(grey));
    }
  gif_->frame(area, pending_delay_, pixels, written_ ? TRANSPARENT : GifWriter::NO_TRANSPARENT);
  written_ = pending_;
}

std::unique_ptr<RaceVideo> RaceVideo::start(const Race& race, OutputFile& file, const VideoSettings& settings,
                                            VideoSoundtrack& soundtrack, Problem& problem) {
  // Each grey of the race's picture in the phosphor's light, but for the greys that stand for a
  // marked column's mark.
  std::vector<std::uint32_t> colours;
  const bool marked = settings.marks.shown != Highlighting::Off;
  // The table has an entry for each possible grey, so the canvas's pixels serve as indices without
  // translation.
  for (int grey = 0; grey < 256; ++grey) {
    const auto level = static_cast<std::uint8_t>(grey);
    colours.push_back(marked && grey > RACE_DARK && grey <= MARKS
                          ? marked_rgb(settings.lit, settings.marks.highlight, level)
                          : lit_share(settings.lit, level));
  }
  const Canvas first = race.picture(false);
  std::unique_ptr<VideoWriter> video = VideoWriter::open(file, settings.format, settings.frames_per_second, 2,
                                                         {first.width(), first.height(), 1}, colours, problem);
  if (!video) return nullptr;
  // Comes before the constructor below, which already writes the first frame.
  soundtrack.into(*video);
  return std::make_unique<RaceVideo>(std::move(video), race, settings.speed, settings.marks.shown);
}

// video_ is declared before interval_, so it is set when the frame rate is read from it; the
// parameter has been moved from by then.
RaceVideo::RaceVideo(std::unique_ptr<VideoWriter> video, const Race& race, double speed, Highlighting marks)
    : video_(std::move(video)),
      interval_(frame_cycles(speed, video_->frames_per_second())),
      pictures_(race, marks),
      next_(interval_) {
  emit(race, false, 1);
}

// Draws once however large the count, so a held picture moves the highlights one step only.
void RaceVideo::emit(const Race& race, bool final, std::uint64_t count) {
  const Canvas picture = pictures_.picture(race, final);
  video_->frames(picture.pixels(), count);
}

void RaceVideo::at_moment(const Race& race) {
  next_ += interval_;
  emit(race, false, 1);
}

Problem RaceVideo::finish(const Race& race) {
  emit(race, true, video_->frames_of(VIDEO_LAST_HOLD_SECONDS));
  return video_->finish();
}

}  // namespace pc

namespace pc {

double race_tile_place(std::size_t index, std::size_t count) {
  const std::size_t columns = std::min<std::size_t>(count, RACE_COLUMNS);
  // Keeps the division below from having a zero divisor. Two lanes in two columns stand at 0 and
  // 1.
  if (columns < 2) return 0.5;
  return static_cast<double>(index % RACE_COLUMNS) / static_cast<double>(columns - 1);
}

namespace {

std::vector<double> tile_places(std::size_t lanes) {
  std::vector<double> places;
  for (std::size_t lane = 0; lane < lanes; ++lane) places.push_back(race_tile_place(lane, lanes));
  return places;
}

}  // namespace

// Each lane needs its instrument call before the first catch_up, which uses the lane's sound
// unchecked.
RaceSound::RaceSound(std::size_t lanes, double speed, SampleSink& stereo)
    : speed_(recorded_speed(speed)),
      hearing_{true, speed_},
      mix_(tile_places(lanes), stereo),
      sounds_(lanes),
      ended_(lanes, false) {}

std::vector<sorttest::BarWatcher*> RaceSound::instrument(std::size_t lane, Machine& machine) {
  // The callback reads hearing_ through this object, so one change in hear reaches every lane, and
  // the object must stay where it is.
  sounds_[lane] = std::make_unique<Sound>(machine, speed_, mix_.track(lane), [this] { return hearing_; });
  machine.attach(*sounds_[lane]);
  return {sounds_[lane].get()};
}

void RaceSound::at_moment(const Race& race) {
  next_ += Clock::HZ;
  catch_up(race);
}

void RaceSound::hear(const Race& race, const Sound::Hearing& hearing) {
  // What the lanes have made so far, they made as asked before.
  catch_up(race);
  hearing_ = hearing;
}

void RaceSound::finish(const Race& race) { catch_up(race); }

// ended_ lets a lane be finished only once, so finish may follow a moment that already saw it end.
// Mixing waits until every lane has been brought up to date.
void RaceSound::catch_up(const Race& race) {
  for (std::size_t lane = 0; lane < sounds_.size(); ++lane) {
    if (ended_[lane]) continue;
    if (race.ended(lane)) {
      sounds_[lane]->finish();
      mix_.end(lane);
      ended_[lane] = true;
    } else {
      sounds_[lane]->catch_up();
    }
  }
  mix_.mix();
}

}  // namespace pc
