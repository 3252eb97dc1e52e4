#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "host/run/look.h"
#include "machine/video_memory.h"
#include "program/bar_watcher.h"
#include "program/cost_model.h"

namespace pc {

// The latest key comparison a sort made, and how many it has made so far: what every view's
// compare marks read at its frames. It reads the run's note of the latest comparison and the
// clock's count of them when asked, and hears none of them, so that a run watched pays nothing
// to be ready for F4.
class LatestCompare final : public sorttest::CompareWatcher {
 public:
  bool hears_each() const override { return false; }
  void reads(const sorttest::ComparedNote& note, const Clock& clock) override {
    note_ = &note;
    clock_ = &clock;
  }
  void read_last() override {
    last_ = {first(), second()};
    count_ = count();
    note_ = nullptr;
    clock_ = nullptr;
  }
  std::uint16_t first() const { return note_ != nullptr ? (*note_)[0] : last_[0]; }
  std::uint16_t second() const { return note_ != nullptr ? (*note_)[1] : last_[1]; }
  std::uint64_t count() const { return clock_ != nullptr ? clock_->tally(Tally::Comparisons) : count_; }

 private:
  const sorttest::ComparedNote* note_ = nullptr;  // the run's, while it runs
  const Clock* clock_ = nullptr;
  sorttest::ComparedNote last_{sorttest::HELD_RECORD, sorttest::HELD_RECORD};  // once it has ended
  std::uint64_t count_ = 0;
};

// Which pixel columns of the picture changed in the last frames shown, and which were the bars
// last compared, so that a screen can draw them in colours of their own that fade back to the
// phosphor's: the eye follows where the algorithm works. It reads pictures and comparisons
// only; the machine and what is written of it never change. One per picture shown, so a race
// keeps one for each machine.
class Highlight {
 public:
  // A column just changed or compared has this age, and is marked for this many frames after.
  static constexpr std::uint8_t FRESH = 4;
  // A picture standing still, or a sort not comparing, for this many frames (two seconds of
  // frames) has its marks fade out, a step a frame: the eye has found the last ones by then.
  static constexpr int STILL = 120;
  using Ages = std::array<std::uint8_t, VideoMemory::WIDTH>;

  // A new frame: the columns whose pixels differ from the last frame's are fresh, and the
  // others one frame older. A frame like the last one changes nothing, so a run standing still
  // keeps its last writes in view, until it has stood STILL frames. With `compares`, the bars
  // of the latest comparison since the last frame are fresh likewise, those of the frames
  // before one frame older: at speed a scan leaves a short trail. A slot with no column (the
  // sentinel past the screen, a record held apart) marks nothing.
  void next(const VideoMemory::Bytes& picture, const LatestCompare* compares = nullptr);
  // The age of each pixel column: FRESH just changed, down to 0 for one not highlighted.
  const Ages& ages() const { return written_.ages; }
  // Likewise, the age of each column since it was last compared.
  const Ages& compared() const { return compared_.ages; }
  // Each column's mark as `shown`: 0 for none, a write's age (1 to FRESH), or a comparison's
  // FRESH + its age, which a column both written and compared shows.
  Ages marks(Highlighting shown) const;
  // Whether any column is marked.
  bool lit() const;

 private:
  // One kind of mark's ages, and the frames it has gone without a fresh one.
  struct Fading {
    Ages ages{};
    int still = 0;
    // A frame with nothing fresh: after STILL of them, each a frame older.
    void stand();
    // A frame with something fresh: each a frame older, for the fresh to be marked.
    void age();
  };
  Fading written_, compared_;
  VideoMemory::Bytes last_{};
  bool seen_ = false;                // the first frame is the start, not a change
  std::uint64_t compares_seen_ = 0;  // the comparisons made by the last frame
};

// The largest mark: a comparison's freshest.
inline constexpr std::uint8_t MARKS = 2 * Highlight::FRESH;

// The second colour, which stands out against the phosphor's.
constexpr std::uint32_t highlight_rgb(Phosphor colour) { return colour == Phosphor::White ? 0xFF4040 : 0xFFFFFF; }
// The third, the bars compared: a blue, apart from every phosphor's colour and the second's.
inline constexpr std::uint32_t COMPARE_RGB = 0x40A0FF;

// The colour of a lit pixel in a column of `age`: the highlight's when fresh, fading in even
// steps to the phosphor's `lit` at 0.
constexpr std::uint32_t highlighted_rgb(std::uint32_t lit, std::uint32_t highlight, std::uint8_t age) {
  std::uint32_t mixed = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const std::uint32_t from = (lit >> shift) & 0xff, to = (highlight >> shift) & 0xff;
    mixed |= (from * (Highlight::FRESH - age) + to * age) / Highlight::FRESH << shift;
  }
  return mixed;
}

// The colour of a lit pixel in a column of `mark` (see Highlight::marks): a write's in the
// shades of `highlight`, a comparison's in those of COMPARE_RGB.
constexpr std::uint32_t marked_rgb(std::uint32_t lit, std::uint32_t highlight, std::uint8_t mark) {
  return mark > Highlight::FRESH ? highlighted_rgb(lit, COMPARE_RGB, static_cast<std::uint8_t>(mark - Highlight::FRESH))
                                 : highlighted_rgb(lit, highlight, mark);
}

// What a recording marks of the run, as --highlight asks: the columns just redrawn in the
// shades of `highlight`, those just compared, of which `compares` tells, in the comparisons'.
struct RecordedMarks {
  Highlighting shown = Highlighting::Off;
  std::uint32_t highlight = 0;
  const LatestCompare* compares = nullptr;  // the run's, with comparisons shown
};

// The palette of a recorded picture: black, the phosphor's `lit`, with a highlight its shades
// from the freshest down, then with comparisons marked theirs likewise.
std::vector<std::uint32_t> marks_palette(std::uint32_t lit, const RecordedMarks& marks);
// The entry in that palette of a lit pixel in a column of `mark`.
constexpr std::uint8_t mark_entry(std::uint8_t mark) {
  return static_cast<std::uint8_t>(mark == 0                  ? 1
                                   : mark <= Highlight::FRESH ? 2 + Highlight::FRESH - mark
                                                              : 2 + 3 * Highlight::FRESH - mark);
}

}  // namespace pc
