#include "host/video_recorder.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <deque>
#include <vector>

#include "host/frame_sampler.h"
#include "host/highlight.h"
#include "host/modules.h"
#include "host/sound.h"
#include "host/video_module.h"

#ifndef SORTTEST_VIDEO_MODULE
#define SORTTEST_VIDEO_MODULE ""  // built without the video
#endif

namespace pc {

std::optional<RecordFormat> record_format(std::string_view path) {
  struct Ending {
    std::string_view ending;
    RecordFormat format;
  };
  static constexpr Ending ENDINGS[] = {
      {".gif", RecordFormat::Gif}, {".webm", RecordFormat::WebM}, {".mp4", RecordFormat::Mp4}};
  const std::string_view name = path.substr(path.rfind('/') + 1);
  const std::size_t dot = name.rfind('.');
  // A name with no ending of its own ("-", a device) is a GIF, as it always was.
  if (dot == std::string_view::npos || dot == 0) return RecordFormat::Gif;
  for (const Ending& known : ENDINGS)
    if (name.substr(dot) == known.ending) return known.format;
  return std::nullopt;
}

bool video_recording_built() { return !installed_module(SORTTEST_VIDEO_MODULE).empty(); }

namespace {

// A pause and the end hold their picture as long as the GIF's do.
constexpr int PAUSE_HOLD_SECONDS = 1;
constexpr int LAST_HOLD_SECONDS = 3;
// Each pixel of the PC's two columns wide; its rows 4.8 high on the average, 200 of them in 960.
constexpr int COLUMN_REPEAT = 2;
constexpr int VIDEO_WIDTH = VideoMemory::WIDTH * COLUMN_REPEAT;
constexpr int VIDEO_HEIGHT = VIDEO_WIDTH * 3 / 4;

// The PC's row that a row of the video shows.
constexpr int source_row(int row) { return row * VideoMemory::HEIGHT / VIDEO_HEIGHT; }

// A colour in BT.601's studio range, as the video's streams say they are.
struct Yuv {
  std::uint8_t y, u, v;
};
Yuv yuv_of(std::uint32_t rgb) {
  const double r = (rgb >> 16) & 0xff, g = (rgb >> 8) & 0xff, b = rgb & 0xff;
  const auto level = [](double value) { return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)); };
  return {level(16 + 0.257 * r + 0.504 * g + 0.098 * b), level(128 - 0.148 * r - 0.291 * g + 0.439 * b),
          level(128 + 0.439 * r - 0.368 * g - 0.071 * b)};
}

// Where a run's splices of the sound fall: at a pause the samples made while the clock ran on
// in the wait are left out, and a second's silence stands in their place, as the picture holds.
struct Splice {
  std::uint64_t at = 0;       // the sample of the run it comes before
  std::uint64_t removed = 0;  // the run's samples left out from there
  std::uint64_t silence = 0;  // the samples of silence put in
};

class VideoRecorder final : public VideoRecording, public SampleSink {
 public:
  VideoRecorder(Machine& machine, const SorttestVideoInterface& encoder, SorttestVideo* video,
                const VideoSettings& settings)
      : machine_(machine),
        encoder_(encoder),
        video_(video),
        settings_(settings),
        frames_due_(machine, AlarmSlot::Recording, [this] { tick(); }),
        interval_(std::max<std::uint64_t>(
            1, static_cast<std::uint64_t>(
                   std::llround(static_cast<double>(Clock::HZ) * settings.speed / settings.frames_per_second)))),
        sound_(machine, settings.speed, *this, nullptr, settings.sound_of),
        show_progress_(settings.expected_end > 0 && ::isatty(STDERR_FILENO) == 1) {
    palette_.push_back(yuv_of(0x000000));
    palette_.push_back(yuv_of(settings.lit));
    for (auto age = Highlight::FRESH; settings.highlight && age > 0; --age)
      palette_.push_back(yuv_of(highlighted_rgb(settings.lit, *settings.highlight, age)));
    planes_.resize(static_cast<std::size_t>(VIDEO_WIDTH * VIDEO_HEIGHT * 3 / 2));
    // The picture as it stands (cleared, usually) is the first frame.
    emit(1);
    arm(interval_);
  }
  ~VideoRecorder() override { encoder_.close(video_); }
  VideoRecorder(const VideoRecorder&) = delete;
  VideoRecorder& operator=(const VideoRecorder&) = delete;

  void update_complete(const Machine&, Update what) override { frames_due_.update_complete(what); }
  void beep(const Machine& machine) override { sound_.beep(machine); }
  void bar_plotted(std::uint16_t slot, const sorttest::Record& record) override { sound_.bar_plotted(slot, record); }
  void compared(std::uint16_t first, std::uint16_t second, const sorttest::Record& first_record,
                const sorttest::Record& second_record) override {
    sound_.compared(first, second, first_record, second_record);
  }

  void key_wait(const Machine& machine) override {
    sound_.key_wait(machine);
    const std::uint64_t now = machine_.clock.cycles();
    to_next_frame_ = deadline_ > now ? deadline_ - now : 1;
    frames_due_.clear();
    // The silence begins once the tone has ramped down.
    waits_.push_back({sound_.sample_at(now) + RAMP_SAMPLES, 0, SAMPLE_RATE * PAUSE_HOLD_SECONDS});
    emit(seconds_of_frames(PAUSE_HOLD_SECONDS));
  }
  void key_taken(const Machine&) override {
    const std::uint64_t resumed = sound_.sample_at(machine_.clock.cycles());
    Splice& wait = waits_.back();
    wait.removed = resumed > wait.at ? resumed - wait.at : 0;
    arm(to_next_frame_);
  }

  Problem finish() override {
    frames_due_.clear();
    const std::uint64_t held_to = last_change_ + seconds_of_frames(LAST_HOLD_SECONDS);
    if (frames_ < held_to) emit(held_to - frames_);
    sound_.finish();
    // The sound lasts as long as the pictures.
    const std::uint64_t length = frames_ * SAMPLE_RATE / seconds_of_frames(1);
    if (written_ < length) silence(length - written_);
    if (show_progress_)
      std::fprintf(stderr, "\r%.*s: --record: 100%%\n", static_cast<int>(settings_.program.size()),
                   settings_.program.data());
    std::array<char, 512> problem{};
    if (encoder_.finish(video_, problem.data(), problem.size()) != 0) return Problem(problem.data());
    return {};
  }

  void play(std::span<const std::int16_t> samples) override {
    while (!samples.empty()) {
      if (!waits_.empty() && waits_.front().at <= heard_) {
        Splice& wait = waits_.front();
        if (wait.silence > 0) {
          silence(wait.silence);
          wait.silence = 0;
        }
        const auto skipped = static_cast<std::size_t>(std::min<std::uint64_t>(wait.removed, samples.size()));
        wait.removed -= skipped;
        heard_ += skipped;
        samples = samples.subspan(skipped);
        if (wait.removed == 0) waits_.pop_front();
        continue;
      }
      const std::uint64_t until = waits_.empty() ? heard_ + samples.size() : waits_.front().at;
      const auto taken = static_cast<std::size_t>(std::min<std::uint64_t>(until - heard_, samples.size()));
      pass_on(samples.first(taken));
      heard_ += taken;
      samples = samples.subspan(taken);
    }
  }

 private:
  std::uint64_t seconds_of_frames(int seconds) const {
    return static_cast<std::uint64_t>(settings_.frames_per_second) * static_cast<std::uint64_t>(seconds);
  }

  void arm(std::uint64_t cycles_to_next_frame) {
    deadline_ = machine_.clock.cycles() + cycles_to_next_frame;
    frames_due_.due_at(deadline_);
  }

  // Frame boundaries have passed (several, after a long drawing), and the picture is complete:
  // it is each one's.
  void tick() {
    const std::uint64_t passed = 1 + (machine_.clock.cycles() - deadline_) / interval_;
    arm(deadline_ + passed * interval_ - machine_.clock.cycles());
    emit(passed);
    tell_progress();
  }

  // The picture as it stands, as the next `count` frames.
  void emit(std::uint64_t count) {
    for (; count > 0; --count) {
      const bool changed = draw();
      if (changed) last_change_ = frames_;
      // A problem is kept by the encoder, and told when the video is finished.
      encoder_.frame(video_, changed ? planes_.data() : nullptr);
      ++frames_;
    }
  }

  // Draws the picture into the planes, with its columns' shades; answers whether it differs
  // from the frame before. Outside the graphics mode the last picture stays.
  bool draw() {
    if (machine_.mode == Machine::GRAPHICS_MODE) picture_ = machine_.video.bytes();
    if (settings_.highlight) highlight_.next(picture_);
    const Highlight::Ages ages = settings_.highlight ? highlight_.ages() : Highlight::Ages{};
    if (frames_ > 0 && picture_ == drawn_ && ages == drawn_ages_) return false;
    drawn_ = picture_;
    drawn_ages_ = ages;
    for (int y = 0; y < VideoMemory::HEIGHT; ++y)
      for (int x = 0; x < VideoMemory::WIDTH; ++x) {
        const std::uint8_t age = ages[static_cast<std::size_t>(x)];
        indices_[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] =
            !lit_in(picture_, x, y) ? 0 : static_cast<std::uint8_t>(age == 0 ? 1 : 2 + Highlight::FRESH - age);
      }
    std::uint8_t* luma = planes_.data();
    for (int row = 0; row < VIDEO_HEIGHT; ++row, luma += VIDEO_WIDTH) {
      if (row > 0 && source_row(row) == source_row(row - 1)) {
        std::copy_n(luma - VIDEO_WIDTH, VIDEO_WIDTH, luma);
        continue;
      }
      const Row& shown = indices_[static_cast<std::size_t>(source_row(row))];
      for (std::size_t x = 0; x < shown.size(); ++x)
        std::fill_n(luma + x * COLUMN_REPEAT, COLUMN_REPEAT, palette_[shown[x]].y);
    }
    // Each chroma sample covers a column of the PC's and two rows of the video's, which may
    // show two rows of the PC's: then it is between theirs.
    std::uint8_t* u = luma;
    std::uint8_t* v = u + VIDEO_WIDTH * VIDEO_HEIGHT / 4;
    for (int row = 0; row < VIDEO_HEIGHT / 2; ++row, u += VIDEO_WIDTH / 2, v += VIDEO_WIDTH / 2) {
      const Row& above = indices_[static_cast<std::size_t>(source_row(2 * row))];
      const Row& below = indices_[static_cast<std::size_t>(source_row(2 * row + 1))];
      for (std::size_t x = 0; x < above.size(); ++x) {
        const Yuv& top = palette_[above[x]];
        const Yuv& bottom = palette_[below[x]];
        u[x] = static_cast<std::uint8_t>((top.u + bottom.u + 1) / 2);
        v[x] = static_cast<std::uint8_t>((top.v + bottom.v + 1) / 2);
      }
    }
    return true;
  }

  void pass_on(std::span<const std::int16_t> samples) {
    if (samples.empty()) return;
    encoder_.sound(video_, samples.data(), samples.size());
    written_ += samples.size();
  }

  void silence(std::uint64_t samples) {
    static const std::array<std::int16_t, SOUND_BUFFER> QUIET{};
    for (; samples > 0; samples -= std::min<std::uint64_t>(samples, QUIET.size()))
      pass_on(std::span(QUIET).first(static_cast<std::size_t>(std::min<std::uint64_t>(samples, QUIET.size()))));
  }

  // How far the run has got, on a terminal, as the encoding takes a while.
  void tell_progress() {
    if (!show_progress_) return;
    const auto percent =
        static_cast<int>(std::min<std::uint64_t>(99, machine_.clock.cycles() * 100 / settings_.expected_end));
    if (percent == progress_) return;
    progress_ = percent;
    std::fprintf(stderr, "\r%.*s: --record: %d%%", static_cast<int>(settings_.program.size()), settings_.program.data(),
                 percent);
  }

  Machine& machine_;
  const SorttestVideoInterface& encoder_;
  SorttestVideo* video_;
  const VideoSettings settings_;
  FrameSampler frames_due_;
  const std::uint64_t interval_;  // emulated cycles from one frame to the next
  Sound sound_;
  const bool show_progress_;
  std::vector<Yuv> palette_;  // black, the phosphor's colour, the highlight's shades
  std::vector<std::uint8_t> planes_;
  using Row = std::array<std::uint8_t, VideoMemory::WIDTH>;
  std::array<Row, VideoMemory::HEIGHT> indices_{};  // each pixel's palette entry
  Highlight highlight_;
  VideoMemory::Bytes picture_{};  // the graphics picture last seen
  VideoMemory::Bytes drawn_{};    // and the one the planes show, with their shades
  Highlight::Ages drawn_ages_{};
  std::uint64_t deadline_ = 0;       // the cycle of the next frame boundary
  std::uint64_t to_next_frame_ = 0;  // from a wait for a key to the next frame boundary
  std::uint64_t frames_ = 0;         // given to the encoder
  std::uint64_t last_change_ = 0;    // the frame at which the picture last changed
  std::deque<Splice> waits_;
  std::uint64_t heard_ = 0;    // the run's samples handed on by its sound
  std::uint64_t written_ = 0;  // the samples given to the encoder, silence put in among them
  int progress_ = -1;
};

}  // namespace

std::unique_ptr<VideoRecording> start_video_recording(Machine& machine, OutputFile& file, const VideoSettings& settings,
                                                      Problem& problem) {
  const std::string module = installed_module(SORTTEST_VIDEO_MODULE);
  if (module.empty()) {
    problem = "video recording is not built into this program (it needs FFmpeg's libraries)";
    return nullptr;
  }
  auto* entry = reinterpret_cast<VideoInterfaceEntry>(module_entry(module, VIDEO_INTERFACE_ENTRY, problem));
  if (entry == nullptr) return nullptr;
  const SorttestVideoInterface& encoder = *entry();
  const SorttestVideoParameters parameters{
      settings.format == RecordFormat::Mp4 ? SORTTEST_VIDEO_MP4 : SORTTEST_VIDEO_WEBM,
      VIDEO_WIDTH,
      VIDEO_HEIGHT,
      settings.frames_per_second,
      static_cast<int>(SAMPLE_RATE),
      1};
  std::array<char, 512> why{};
  SorttestVideo* video = encoder.open(file.stream(), &parameters, why.data(), why.size());
  if (video == nullptr) {
    problem = Problem(why.data());
    return nullptr;
  }
  return std::make_unique<VideoRecorder>(machine, encoder, video, settings);
}

}  // namespace pc
