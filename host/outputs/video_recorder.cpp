#include "host/outputs/video_recorder.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <deque>
#include <vector>

#include "host/outputs/video_module.h"
#include "host/run/frame_sampler.h"
#include "host/run/highlight.h"
#include "host/run/modules.h"
#include "host/run/sound.h"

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
  const std::string_view ending = name.substr(dot);
  const auto same_letters = [](char typed, char known) {
    return std::tolower(static_cast<unsigned char>(typed)) == known;
  };
  for (const Ending& known : ENDINGS)
    if (std::equal(ending.begin(), ending.end(), known.ending.begin(), known.ending.end(), same_letters))
      return known.format;
  return std::nullopt;
}

bool video_recording_built() { return !installed_module(SORTTEST_VIDEO_MODULE).empty(); }

namespace {

// The monitor showed the PC's 640 x 200 as 4:3: each pixel 2.4 times as tall as wide.
constexpr int PIXEL_HEIGHT_FIFTHS = 12;

}  // namespace

std::unique_ptr<VideoWriter> VideoWriter::open(OutputFile& file, RecordFormat format, int frames_per_second,
                                               int channels, Shape shape, std::span<const std::uint32_t> colours,
                                               Problem& problem) {
  const std::string module = installed_module(SORTTEST_VIDEO_MODULE);
  if (module.empty()) {
    problem = "video recording is not built into this program (it needs FFmpeg's libraries)";
    return nullptr;
  }
  auto* entry = reinterpret_cast<VideoInterfaceEntry>(module_entry(module, VIDEO_INTERFACE_ENTRY, problem));
  if (entry == nullptr) return nullptr;
  const SorttestVideoInterface& encoder = *entry();
  const auto even = [](int size) { return size + size % 2; };
  const SorttestVideoParameters parameters{format == RecordFormat::Mp4 ? SORTTEST_VIDEO_MP4 : SORTTEST_VIDEO_WEBM,
                                           even(shape.width * shape.column_repeat),
                                           even(shape.height * shape.column_repeat * PIXEL_HEIGHT_FIFTHS / 5),
                                           frames_per_second,
                                           static_cast<int>(SAMPLE_RATE),
                                           channels};
  std::array<char, 512> why{};
  SorttestVideo* video = encoder.open(file.stream(), &parameters, why.data(), why.size());
  if (video == nullptr) {
    problem = Problem(why.data());
    return nullptr;
  }
  return std::make_unique<VideoWriter>(encoder, video, frames_per_second, channels, shape, colours);
}

VideoWriter::VideoWriter(const SorttestVideoInterface& encoder, SorttestVideo* video, int frames_per_second,
                         int channels, Shape shape, std::span<const std::uint32_t> colours)
    : encoder_(encoder),
      video_(video),
      frames_per_second_(frames_per_second),
      channels_(channels),
      shape_(shape),
      width_(shape.width * shape.column_repeat + shape.width * shape.column_repeat % 2),
      height_(0) {
  const int tall = shape.height * shape.column_repeat * PIXEL_HEIGHT_FIFTHS / 5;
  height_ = tall + tall % 2;
  // A video's row shows the picture's row it falls in; an odd size's last row or column is the
  // picture's last again.
  for (int row = 0; row < height_; ++row) source_rows_.push_back(std::min(row * shape.height / tall, shape.height - 1));
  for (int column = 0; column < width_; ++column)
    source_columns_.push_back(std::min(column / shape.column_repeat, shape.width - 1));
  for (const std::uint32_t colour : colours) palette_.push_back(studio_of(colour));
  planes_.resize(static_cast<std::size_t>(width_ * height_ * 3 / 2));
}

VideoWriter::~VideoWriter() { encoder_.close(video_); }

VideoWriter::Yuv VideoWriter::studio_of(std::uint32_t rgb) {
  const double r = (rgb >> 16) & 0xff, g = (rgb >> 8) & 0xff, b = rgb & 0xff;
  const auto level = [](double value) { return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)); };
  return {level(16 + 0.257 * r + 0.504 * g + 0.098 * b), level(128 - 0.148 * r - 0.291 * g + 0.439 * b),
          level(128 + 0.439 * r - 0.368 * g - 0.071 * b)};
}

bool VideoWriter::draw(std::span<const std::uint8_t> picture) {
  if (frames_ > 0 && std::ranges::equal(picture, drawn_)) return false;
  drawn_.assign(picture.begin(), picture.end());
  const auto entry = [&](int row, int column) -> const Yuv& {
    return palette_[picture[static_cast<std::size_t>(source_rows_[static_cast<std::size_t>(row)] * shape_.width +
                                                     source_columns_[static_cast<std::size_t>(column)])]];
  };
  std::uint8_t* luma = planes_.data();
  for (int row = 0; row < height_; ++row, luma += width_) {
    // The video's rows that show one row of the picture are alike.
    if (row > 0 && source_rows_[static_cast<std::size_t>(row)] == source_rows_[static_cast<std::size_t>(row - 1)]) {
      std::copy_n(luma - width_, width_, luma);
      continue;
    }
    for (int column = 0; column < width_; ++column) luma[column] = entry(row, column).y;
  }
  // Each chroma sample covers two rows and two columns of the video's, which may show more than
  // one of the picture's pixels: then it is between theirs.
  std::uint8_t* u = luma;
  std::uint8_t* v = u + width_ * height_ / 4;
  for (int row = 0; row < height_; row += 2)
    for (int column = 0; column < width_; column += 2, ++u, ++v) {
      const Yuv& a = entry(row, column);
      const Yuv& b = entry(row, column + 1);
      const Yuv& c = entry(row + 1, column);
      const Yuv& d = entry(row + 1, column + 1);
      *u = static_cast<std::uint8_t>((a.u + b.u + c.u + d.u + 2) / 4);
      *v = static_cast<std::uint8_t>((a.v + b.v + c.v + d.v + 2) / 4);
    }
  return true;
}

void VideoWriter::frames(std::span<const std::uint8_t> picture, std::uint64_t count) {
  for (bool first = true; count > 0; --count, first = false) {
    const bool changed = first && draw(picture);
    // A problem is kept by the encoder, and told when the video is finished.
    encoder_.frame(video_, changed ? planes_.data() : nullptr);
    ++frames_;
  }
}

void VideoWriter::sound(std::span<const std::int16_t> samples) {
  if (samples.empty()) return;
  const std::size_t count = samples.size() / static_cast<std::size_t>(channels_);
  encoder_.sound(video_, samples.data(), count);
  samples_ += count;
}

void VideoWriter::silence(std::uint64_t samples) {
  static const std::array<std::int16_t, 2 * SOUND_BUFFER> QUIET{};
  const std::size_t most = QUIET.size() / static_cast<std::size_t>(channels_);
  for (; samples > 0; samples -= std::min<std::uint64_t>(samples, most))
    sound(std::span(QUIET).first(static_cast<std::size_t>(std::min<std::uint64_t>(samples, most)) *
                                 static_cast<std::size_t>(channels_)));
}

Problem VideoWriter::finish() {
  // The sound lasts as long as the pictures.
  const std::uint64_t length = frames_ * SAMPLE_RATE / static_cast<std::uint64_t>(frames_per_second_);
  if (samples_ < length) silence(length - samples_);
  std::array<char, 512> problem{};
  if (encoder_.finish(video_, problem.data(), problem.size()) != 0) return Problem(problem.data());
  return {};
}

namespace {

// Where a run's splices of the sound fall: at a pause the samples made while the clock ran on
// in the wait are left out, and a second's silence stands in their place, as the picture holds.
struct Splice {
  std::uint64_t at = 0;       // the sample of the run it comes before
  std::uint64_t removed = 0;  // the run's samples left out from there
  std::uint64_t silence = 0;  // the samples of silence put in
};

class VideoRecorder final : public VideoRecording, public SampleSink {
 public:
  VideoRecorder(Machine& machine, std::unique_ptr<VideoWriter> video, const VideoSettings& settings)
      : machine_(machine),
        video_(std::move(video)),
        settings_(settings),
        boundaries_(machine, frame_cycles(settings.speed, settings.frames_per_second),
                    [this](std::uint64_t passed) {
                      emit(passed);
                      tell_progress();
                    }),
        sound_(machine, settings.speed, *this, nullptr, settings.sound_of),
        show_progress_(settings.expected_end > 0 && ::isatty(STDERR_FILENO) == 1) {
    // The picture as it stands (cleared, usually) is the first frame.
    emit(1);
  }

  void update_complete(const Machine&, Update what) override { boundaries_.update_complete(what); }
  void beep(const Machine& machine) override { sound_.beep(machine); }
  void bar_plotted(std::uint16_t slot, const sorttest::Record& record) override { sound_.bar_plotted(slot, record); }
  void compared(std::uint16_t first, std::uint16_t second, const sorttest::Record& first_record,
                const sorttest::Record& second_record) override {
    sound_.compared(first, second, first_record, second_record);
  }

  void key_wait(const Machine& machine) override {
    sound_.key_wait(machine);
    boundaries_.wait();
    // The silence begins once the tone has ramped down.
    waits_.push_back(
        {sound_.sample_at(machine_.clock.cycles()) + RAMP_SAMPLES, 0, SAMPLE_RATE * VIDEO_PAUSE_HOLD_SECONDS});
    emit(video_->frames_of(VIDEO_PAUSE_HOLD_SECONDS));
  }
  void key_taken(const Machine&) override {
    const std::uint64_t resumed = sound_.sample_at(machine_.clock.cycles());
    Splice& wait = waits_.back();
    wait.removed = resumed > wait.at ? resumed - wait.at : 0;
    boundaries_.go_on();
  }

  Problem finish() override {
    boundaries_.stop();
    const std::uint64_t held_to = last_change_ + video_->frames_of(VIDEO_LAST_HOLD_SECONDS);
    if (video_->frames_given() < held_to) emit(held_to - video_->frames_given());
    sound_.finish();
    if (show_progress_)
      std::fprintf(stderr, "\r%.*s: --record: 100%%\n", static_cast<int>(settings_.program.size()),
                   settings_.program.data());
    return video_->finish();
  }

  void play(std::span<const std::int16_t> samples) override {
    while (!samples.empty()) {
      if (!waits_.empty() && waits_.front().at <= heard_) {
        Splice& wait = waits_.front();
        if (wait.silence > 0) {
          video_->silence(wait.silence);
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
      video_->sound(samples.first(taken));
      heard_ += taken;
      samples = samples.subspan(taken);
    }
  }

 private:
  // The picture as it stands, with its columns' shades, as the next `count` frames. Outside the
  // graphics mode the last picture stays.
  void emit(std::uint64_t count) {
    if (machine_.mode == Machine::GRAPHICS_MODE) picture_ = machine_.video.bytes();
    const RecordedMarks& marked = settings_.marks;
    if (marked.shown != Highlighting::Off) highlight_.next(picture_, marked.compares);
    const Highlight::Ages marks = highlight_.marks(marked.shown);
    for (int y = 0; y < VideoMemory::HEIGHT; ++y)
      for (int x = 0; x < VideoMemory::WIDTH; ++x)
        entries_[static_cast<std::size_t>(y * VideoMemory::WIDTH + x)] =
            !lit_in(picture_, x, y) ? 0 : mark_entry(marks[static_cast<std::size_t>(x)]);
    if (entries_ != shown_) last_change_ = video_->frames_given();
    shown_ = entries_;
    video_->frames(entries_, count);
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
  std::unique_ptr<VideoWriter> video_;
  const VideoSettings settings_;
  FrameClock boundaries_;
  Sound sound_;
  const bool show_progress_;
  Highlight highlight_;
  VideoMemory::Bytes picture_{};  // the graphics picture last seen
  std::vector<std::uint8_t> entries_ = std::vector<std::uint8_t>(VideoMemory::WIDTH * VideoMemory::HEIGHT);
  std::vector<std::uint8_t> shown_;  // the entries of the frames last given
  std::uint64_t last_change_ = 0;    // the frame at which the picture last changed
  std::deque<Splice> waits_;
  std::uint64_t heard_ = 0;  // the run's samples handed on by its sound
  int progress_ = -1;
};

}  // namespace

std::unique_ptr<VideoRecording> start_video_recording(Machine& machine, OutputFile& file, const VideoSettings& settings,
                                                      Problem& problem) {
  const std::vector<std::uint32_t> colours = marks_palette(settings.lit, settings.marks);
  std::unique_ptr<VideoWriter> video =
      VideoWriter::open(file, settings.format, settings.frames_per_second, 1,
                        {VideoMemory::WIDTH, VideoMemory::HEIGHT, 2}, colours, problem);
  if (!video) return nullptr;
  return std::make_unique<VideoRecorder>(machine, std::move(video), settings);
}

}  // namespace pc
