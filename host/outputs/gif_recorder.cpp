#include "host/outputs/gif_recorder.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "host/run/frame_sampler.h"
#include "host/run/highlight.h"

namespace pc {
namespace {

constexpr int FRAME_DELAY = GIF_FRAME_DELAY;  // GIF delays are in hundredths of a second
constexpr int PAUSE_HOLD = 100;
constexpr int LAST_HOLD = GIF_LAST_HOLD;

using Rectangle = GifWriter::Area;

// The smallest rectangle of pixels that differ between two pictures.
Rectangle changed_between(const VideoMemory::Bytes& before, const VideoMemory::Bytes& after) {
  std::array<std::uint8_t, VideoMemory::BYTES_PER_ROW> columns{};
  int top = -1, bottom = -1;
  for (int y = 0; y < VideoMemory::HEIGHT; ++y) {
    const std::size_t row = VideoMemory::offset_of(0, static_cast<std::uint16_t>(y));
    std::uint8_t any = 0;
    for (std::size_t b = 0; b < VideoMemory::BYTES_PER_ROW; ++b) {
      const auto difference = static_cast<std::uint8_t>(before[row + b] ^ after[row + b]);
      columns[b] = static_cast<std::uint8_t>(columns[b] | difference);
      any = static_cast<std::uint8_t>(any | difference);
    }
    if (any != 0) {
      if (top < 0) top = y;
      bottom = y;
    }
  }
  if (top < 0) return {};
  std::size_t first = 0, last = VideoMemory::BYTES_PER_ROW - 1;
  while (columns[first] == 0) ++first;
  while (columns[last] == 0) --last;
  // The leftmost pixel of a byte is its top bit.
  const int left = static_cast<int>(first * 8) + std::countl_zero(columns[first]);
  const int right = static_cast<int>(last * 8) + 7 - std::countr_zero(columns[last]);
  return {left, top, right - left + 1, bottom - top + 1};
}

int write_to_file(GifFileType* gif, const GifByteType* bytes, int length) {
  auto* file = static_cast<std::FILE*>(gif->UserData);
  return static_cast<int>(std::fwrite(bytes, 1, static_cast<std::size_t>(length), file));
}

class GifFile final : public GifWriter {
 public:
  GifFile(std::FILE* file, int width, int height, std::span<const std::uint32_t> colours) {
    int error = 0;
    gif_ = EGifOpen(file, write_to_file, &error);
    if (gif_ == nullptr) {
      problem_ = std::string("cannot start the GIF encoder: ") + GifErrorString(error);
      return;
    }
    EGifSetGifVersion(gif_, true);
    // A colour map holds a power of two of entries, at least two.
    std::vector<GifColorType> map(std::max<std::size_t>(2, std::bit_ceil(colours.size())), GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < colours.size(); ++i)
      map[i] = {static_cast<GifByteType>(colours[i] >> 16), static_cast<GifByteType>(colours[i] >> 8),
                static_cast<GifByteType>(colours[i])};
    ColorMapObject* colour_map = GifMakeMapObject(static_cast<int>(map.size()), map.data());
    check(EGifPutScreenDesc(gif_, width, height * GIF_ROW_REPEAT, 1, 0, colour_map));
    GifFreeMapObject(colour_map);
    // Loop for ever, as a picture in a page should.
    static const GifByteType NETSCAPE[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType FOREVER[] = {1, 0, 0};
    check(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE));
    check(EGifPutExtensionBlock(gif_, sizeof NETSCAPE, NETSCAPE));
    check(EGifPutExtensionBlock(gif_, sizeof FOREVER, FOREVER));
    check(EGifPutExtensionTrailer(gif_));
  }
  GifFile(const GifFile&) = delete;
  GifFile& operator=(const GifFile&) = delete;
  ~GifFile() override {
    if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
  }

  void frame(Area area, int delay, std::span<const std::uint8_t> pixels, int transparent) override {
    if (gif_ == nullptr || !problem_.empty()) return;
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = std::min(delay, GIF_MAX_DELAY);
    control.TransparentColor = transparent;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    check(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension));
    check(EGifPutImageDesc(gif_, area.left, area.top * GIF_ROW_REPEAT, area.width, area.height * GIF_ROW_REPEAT, false,
                           nullptr));
    std::vector<GifPixelType> line(static_cast<std::size_t>(area.width));
    for (int y = 0; y < area.height && problem_.empty(); ++y) {
      const auto row = pixels.subspan(static_cast<std::size_t>(y * area.width), line.size());
      std::copy(row.begin(), row.end(), line.begin());
      for (int repeat = 0; repeat < GIF_ROW_REPEAT && problem_.empty(); ++repeat)
        check(EGifPutLine(gif_, line.data(), area.width));
    }
  }

  Problem finish() override {
    if (gif_ != nullptr) {
      int error = 0;
      if (EGifCloseFile(gif_, &error) != GIF_OK && problem_.empty())
        problem_ = std::string("the GIF encoder failed: ") + GifErrorString(error);
      gif_ = nullptr;
    }
    return problem_;
  }

 private:
  void check(int status) {
    if (status != GIF_OK && problem_.empty())
      problem_ = std::string("the GIF encoder failed: ") + GifErrorString(gif_->Error);
  }

  GifFileType* gif_ = nullptr;
  std::string problem_;
};

class GifRecorder final : public Recording {
 public:
  GifRecorder(Machine& machine, OutputFile& file, double speed, std::uint32_t lit, const RecordedMarks& marks)
      : machine_(machine), marks_(marks), boundaries_(machine, gif_frame_cycles(speed), [this](std::uint64_t passed) {
          // Boundaries have passed (several, after a long piece of work or a long drawing), and
          // the picture is complete.
          ticks_due_ += passed;
          capture(0);
        }) {
    gif_.emplace(file.stream(), VideoMemory::WIDTH, VideoMemory::HEIGHT, marks_palette(lit, marks));
    // The picture as it stands (cleared, usually) is the first frame's until it changes.
    pending_ = machine.video.bytes();
    if (marks_.compares != nullptr) shade(pending_, Highlight::Ages{}, shaded_);
  }

  void update_complete(const Machine&, Update what) override { boundaries_.update_complete(what); }
  void key_wait(const Machine&) override {
    // No frames while the machine waits: the pause's picture is held for its own time.
    boundaries_.wait();
    capture(PAUSE_HOLD);
  }
  void key_taken(const Machine&) override { boundaries_.go_on(); }

  Problem finish() override {
    boundaries_.stop();
    pending_delay_ = std::max(pending_delay_, LAST_HOLD);
    write_pending();
    return gif_->finish();
  }

 private:
  // Takes the picture as it stands. The frame before it was shown until the first frame
  // boundary that passed; the boundaries after that one (a long piece of work that drew
  // nothing) already showed this picture. `hold` is added to what is shown now.
  void capture(int hold) {
    const int first = ticks_due_ > 0 ? FRAME_DELAY : 0;
    const int rest = static_cast<int>(std::min<std::uint64_t>(ticks_due_, GIF_MAX_DELAY)) * FRAME_DELAY - first;
    ticks_due_ = 0;
    pending_delay_ += first;
    if (machine_.mode == Machine::GRAPHICS_MODE && marks_.compares != nullptr) {
      // The comparisons change what is shown while the picture stands: the marks are taken at
      // every frame boundary, and a frame is new when its shades are.
      highlight_.next(machine_.video.bytes(), marks_.compares);
      shade(machine_.video.bytes(), highlight_.marks(marks_.shown), next_shades_);
      if (next_shades_ != shaded_) {
        if (pending_delay_ > 0) write_pending();
        pending_ = machine_.video.bytes();
        std::swap(shaded_, next_shades_);
        pending_delay_ = 0;
      }
    } else if (machine_.mode == Machine::GRAPHICS_MODE && machine_.video.bytes() != pending_) {
      // A picture shown for no time at all is not a frame: the new one replaces it.
      if (pending_delay_ > 0) write_pending();
      pending_ = machine_.video.bytes();
      pending_delay_ = 0;
    }
    pending_delay_ = std::min(pending_delay_ + rest + hold, GIF_MAX_DELAY);
  }

  // The palette entries of `picture` with its columns' `marks`: black, the phosphor's colour, or
  // the shade of its column's mark.
  static void shade(const VideoMemory::Bytes& picture, const Highlight::Ages& marks,
                    std::vector<GifPixelType>& shades) {
    shades.resize(static_cast<std::size_t>(VideoMemory::WIDTH * VideoMemory::HEIGHT));
    for (int y = 0; y < VideoMemory::HEIGHT; ++y)
      for (int x = 0; x < VideoMemory::WIDTH; ++x)
        shades[static_cast<std::size_t>(y * VideoMemory::WIDTH + x)] =
            !lit_in(picture, x, y) ? 0 : mark_entry(marks[static_cast<std::size_t>(x)]);
  }

  // The smallest rectangle whose shades differ from those written; empty for none.
  Rectangle shades_changed() const {
    int left = VideoMemory::WIDTH, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < VideoMemory::HEIGHT; ++y)
      for (int x = 0; x < VideoMemory::WIDTH; ++x) {
        const auto at = static_cast<std::size_t>(y * VideoMemory::WIDTH + x);
        if (shaded_[at] == written_shades_[at]) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        if (top < 0) top = y;
        bottom = y;
      }
    return right < 0 ? Rectangle{} : Rectangle{left, top, right - left + 1, bottom - top + 1};
  }

  GifPixelType pixel(int x, int y) const {
    if (highlighted()) return shaded_[static_cast<std::size_t>(y * VideoMemory::WIDTH + x)];
    return lit_in(pending_, x, y) ? 1 : 0;
  }

  void write_pending() {
    // Without comparisons, the highlight moves on a frame with each frame written.
    if (highlighted() && marks_.compares == nullptr) {
      highlight_.next(pending_);
      shade(pending_, highlight_.ages(), shaded_);
    }
    Rectangle area = frames_ == 0    ? Rectangle{0, 0, VideoMemory::WIDTH, VideoMemory::HEIGHT}
                     : highlighted() ? shades_changed()
                                     : changed_between(written_, pending_);
    if (area.empty()) area = {0, 0, 1, 1};  // changed and changed back: the frame is only its delay
    std::vector<std::uint8_t> pixels;
    pixels.reserve(static_cast<std::size_t>(area.width * area.height));
    for (int y = area.top; y < area.top + area.height; ++y)
      for (int x = area.left; x < area.left + area.width; ++x) pixels.push_back(pixel(x, y));
    gif_->frame(area, pending_delay_, pixels, GifWriter::NO_TRANSPARENT);
    written_ = pending_;
    written_shades_ = shaded_;
    ++frames_;
  }

  bool highlighted() const { return marks_.shown != Highlighting::Off; }

  Machine& machine_;
  const RecordedMarks marks_;
  Highlight highlight_;                       // of the frames written, or with comparisons of the frames due
  std::vector<GifPixelType> shaded_;          // with the highlight: the pending picture's entries
  std::vector<GifPixelType> next_shades_;     // with comparisons: those of the frame due now
  std::vector<GifPixelType> written_shades_;  // and those the frames written so far show
  FrameClock boundaries_;
  std::optional<GifFile> gif_;
  std::uint64_t ticks_due_ = 0;   // frame boundaries passed and not yet taken
  VideoMemory::Bytes written_{};  // what the frames written so far show
  VideoMemory::Bytes pending_{};  // the picture of the frame not yet written
  int pending_delay_ = 0;
  std::uint64_t frames_ = 0;
};

}  // namespace

bool gif_recording_built() { return true; }

std::unique_ptr<GifWriter> open_gif(std::FILE* file, int width, int height, std::span<const std::uint32_t> colours) {
  return std::make_unique<GifFile>(file, width, height, colours);
}

std::unique_ptr<Recording> start_gif_recording(Machine& machine, OutputFile& file, double speed, std::uint32_t lit,
                                               const RecordedMarks& marks) {
  return std::make_unique<GifRecorder>(machine, file, speed, lit, marks);
}

}  // namespace pc
