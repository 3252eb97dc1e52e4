// --record=FILE.webm and FILE.mp4: read back with FFmpeg's own tools, the video has one picture
// and one sound stream, lasts as long as the GIF of the same run, shows at each moment the
// picture --screenshot-at takes there, and sounds what the WAV of the same run sounds; the
// same run writes the same bytes. Without the video module a video's name is refused.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "host/outputs/video_recorder.h"
#include "host/run/moment.h"
#include "host/run/sound.h"
#include "machine/clock.h"
#include "program/catalogue.h"
#include "support/host/fixtures.h"
#include "support/host/watching.h"

namespace sorttest::testing {
namespace {

constexpr const char* START = "--time=10:00:00.00";

#if SORTTEST_VIDEO_BUILT

constexpr int FPS = pc::VIDEO_FRAMES_PER_SECOND;
constexpr int WIDTH = 1280, HEIGHT = 960;
constexpr std::uint64_t FRAME_CYCLES = (pc::Clock::HZ + FPS / 2) / FPS;

bool ffmpeg_present() { return have_tool("ffmpeg") && have_tool("ffprobe"); }

// What ffprobe says of the file's streams and length.
struct Probed {
  std::vector<std::string> streams;  // "video vp9", "audio opus 1"
  double duration = 0;
};
Probed probe(const std::string& path) {
  std::string output;
  EXPECT_EQ(run_command("ffprobe -v error -show_entries stream=codec_type,codec_name,channels -show_entries "
                        "format=duration -of csv=p=0 '" +
                            path + "'",
                        output),
            0);
  Probed probed;
  std::size_t at = 0;
  while (at < output.size()) {
    const std::size_t end = output.find('\n', at);
    std::string line = output.substr(at, end - at);
    at = end == std::string::npos ? output.size() : end + 1;
    if (line.empty()) continue;
    if (line.find(',') == std::string::npos) {
      probed.duration = std::stod(line);
      continue;
    }
    for (char& c : line)
      if (c == ',') c = ' ';
    while (!line.empty() && line.back() == ' ') line.pop_back();
    probed.streams.push_back(line);
  }
  return probed;
}

// Frame `index` of the video decoded to grey levels, a byte a pixel; a picture has one frame.
std::vector<std::uint8_t> decoded_frame(const std::string& path, std::uint64_t index = 0) {
  const std::string raw = temp_path("frame.gray");
  std::string output;
  EXPECT_EQ(run_command("ffmpeg -v error -i '" + path + "' -vf 'select=eq(n\\," + std::to_string(index) +
                            ")' -frames:v 1 -pix_fmt gray -f rawvideo -y '" + raw + "'",
                        output),
            0);
  const std::string bytes = read_file(raw);
  return {bytes.begin(), bytes.end()};
}

// The sound decoded as mono 16-bit samples at the WAV's rate.
std::vector<std::int16_t> decoded_sound(const std::string& path) {
  const std::string raw = temp_path("sound.raw");
  std::string output;
  EXPECT_EQ(run_command("ffmpeg -v error -i '" + path + "' -vn -ac 1 -ar " + std::to_string(pc::SAMPLE_RATE) +
                            " -f s16le -y '" + raw + "'",
                        output),
            0);
  const std::string bytes = read_file(raw);
  std::vector<std::int16_t> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                           static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8);
  return samples;
}

std::vector<std::int16_t> wav_samples(const std::string& path) {
  const std::string bytes = read_file(path);
  std::vector<std::int16_t> samples;
  for (std::size_t i = 44; i + 1 < bytes.size(); i += 2)
    samples.push_back(
        static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) | static_cast<std::uint8_t>(bytes[i + 1]) << 8));
  return samples;
}

// The strongest frequency from 60 to 2000 Hz in samples [from, to).
double dominant_frequency(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
  double best = 0, strongest = -1;
  for (double f = 60; f <= 2000; f += 2) {
    const std::complex<double> turn = std::polar(1.0, -2 * std::numbers::pi * f / pc::SAMPLE_RATE);
    std::complex<double> sum = 0, phase = 1;
    for (std::size_t i = from; i < to; ++i) {
      const double window =
          0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i - from) / static_cast<double>(to - from));
      sum += samples[i] * window * phase;
      phase *= turn;
    }
    if (std::abs(sum) > strongest) {
      strongest = std::abs(sum);
      best = f;
    }
  }
  return best;
}

double loudness(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(samples[i]) * samples[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

struct Format {
  const char* ending;
  const char* video;
  const char* audio;
  friend void PrintTo(const Format& format, std::ostream* out) { *out << format.ending; }
};
constexpr Format FORMATS[] = {{"webm", "vp9", "opus"}, {"mp4", "h264", "aac"}};

// selsort recorded in each format, beside its GIF and WAV, each once in the test's process
// when first wanted.
class VideoRecording : public ::testing::TestWithParam<Format> {
 protected:
  static void SetUpTestSuite() {
    recorded = new std::vector<std::string>;
    pauses = new std::vector<std::uint64_t>(
        pc::measure_run(SELSORT, 36'000'000'000ULL, pc::ClockSource::Emulated).pause_cycles);
  }
  static void TearDownTestSuite() {
    for (const std::string& made : *recorded) std::remove(made.c_str());
    delete recorded;
    delete pauses;
  }
  void SetUp() override { SORTTEST_NEEDS(ffmpeg_present(), "ffmpeg and ffprobe are not installed"); }

  // The run written with `option`=FILE.`ending`.
  static std::string path(const std::string& ending, const std::string& option = "--record") {
    const std::string made = std::string(std::getenv("TEST_TMPDIR") != nullptr ? std::getenv("TEST_TMPDIR") : "/tmp") +
                             "/video_recording_test." + std::to_string(::getpid()) + "." + ending;
    if (std::find(recorded->begin(), recorded->end(), made) == recorded->end()) {
      std::string output;
      EXPECT_EQ(run_program("selsort", std::string(START) + " --display=none " + option + "=" + made, output), 0);
      recorded->push_back(made);
    }
    return made;
  }
  // The video's frame of the frame boundary `boundary`: a second later for each pause before it.
  static std::uint64_t frame_of(std::uint64_t boundary) {
    std::uint64_t frame = boundary;
    for (const std::uint64_t pause : *pauses)
      if (pause < boundary * FRAME_CYCLES) frame += FPS;
    return frame;
  }
  static inline std::vector<std::uint64_t>* pauses = nullptr;
  static inline std::vector<std::string>* recorded = nullptr;
};

TEST_P(VideoRecording, HasOnePictureAndOneSoundStreamAndLastsAsLongAsTheGif) {
  const Probed video = probe(path(GetParam().ending));
  EXPECT_EQ(video.streams, (std::vector<std::string>{std::string(GetParam().video) + " video",
                                                     std::string(GetParam().audio) + " audio 1"}));
#ifdef SORTTEST_HAVE_GIF
  std::string output;
  ASSERT_EQ(run_command("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + path("gif") + "'", output), 0);
  EXPECT_NEAR(video.duration, std::stod(output), 1.0 / FPS);
#endif
}

TEST_P(VideoRecording, EachFrameShowsThePictureTheScreenshotTakesAtItsMoment) {
  // Frame boundaries through the drawing, the sort and its end; the block of pixels each of the
  // PC's stands for is read at its centre, light or dark of mid-grey.
  for (const std::uint64_t boundary : {3u, 30u, 150u, 301u, 377u, 499u}) {
    SCOPED_TRACE(boundary);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.9fs",
                  static_cast<double>(boundary * FRAME_CYCLES) / static_cast<double>(pc::Clock::HZ));
    const std::string shot = temp_path("moment.png");
    std::string output;
    ASSERT_EQ(run_program("selsort",
                          std::string(START) + " --display=none --screenshot=" + shot + " --screenshot-at=" + seconds,
                          output),
              0);
    const std::vector<bool> expected = lit_pixels(read_png(shot));
    const std::vector<std::uint8_t> frame = decoded_frame(path(GetParam().ending), frame_of(boundary));
    ASSERT_EQ(frame.size(), static_cast<std::size_t>(WIDTH * HEIGHT));
    int wrong = 0;
    for (int y = 0; y < 200; ++y) {
      int first = -1, last = -1;
      for (int row = 0; row < HEIGHT; ++row)
        if (row * 200 / HEIGHT == y) {
          if (first < 0) first = row;
          last = row;
        }
      const int centre = (first + last) / 2;
      for (int x = 0; x < 640; ++x)
        if ((frame[static_cast<std::size_t>(centre * WIDTH + 2 * x)] >= 128) !=
            expected[static_cast<std::size_t>(y * 640 + x)])
          ++wrong;
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_P(VideoRecording, SoundsTheTonesOfTheWavInStepAndIsSilentAtThePauses) {
  const std::vector<std::int16_t> heard = decoded_sound(path(GetParam().ending));
  const std::vector<std::int16_t> wav = wav_samples(path("wav", "--sound"));
  const auto sample_of = [](std::uint64_t cycle) {
    return static_cast<std::size_t>(static_cast<double>(cycle) * pc::SAMPLE_RATE / pc::Clock::HZ);
  };
  // Through the drawing and the sort: the same tone in the video, a second later for each pause
  // before it.
  for (const double seconds : {1.5, 4.25, 7.0, 11.6, 15.3}) {
    SCOPED_TRACE(seconds);
    const auto cycle = static_cast<std::uint64_t>(seconds * pc::Clock::HZ);
    const std::size_t at = sample_of(cycle);
    const auto shift = static_cast<std::size_t>(std::count_if(pauses->begin(), pauses->end(),
                                                              [&](std::uint64_t pause) { return pause < cycle; })) *
                       pc::SAMPLE_RATE;
    const std::size_t length = pc::SAMPLE_RATE / 50;
    if (loudness(wav, at, at + length) < 1000) continue;  // between two tones
    ASSERT_LT(at + shift + length, heard.size());
    EXPECT_NEAR(dominant_frequency(heard, at + shift, at + shift + length), dominant_frequency(wav, at, at + length),
                10);
  }
  // Each pause's second of silence, after the tone's ramp down.
  for (std::size_t pause = 0; pause < pauses->size(); ++pause) {
    SCOPED_TRACE(pause);
    const std::size_t from = sample_of((*pauses)[pause]) + pause * pc::SAMPLE_RATE + pc::SAMPLE_RATE / 10;
    ASSERT_LT(from + pc::SAMPLE_RATE / 2, heard.size());
    EXPECT_LT(loudness(heard, from, from + pc::SAMPLE_RATE / 2), 30);
  }
}

TEST_P(VideoRecording, TheSameRunWritesTheSameBytes) {
  const std::string again = temp_path(std::string("again.") + GetParam().ending);
  std::string output;
  ASSERT_EQ(run_program("selsort", std::string(START) + " --display=none --record=" + again, output), 0);
  EXPECT_TRUE(read_file(again) == read_file(path(GetParam().ending)));
}

// A race's video: the race's layout, each of its pixels a block in the monitor's shape as a
// program's are, the race at each frame's moment as --screenshot-at takes it, and its sound in
// stereo.
TEST(RaceVideo, HasTheRacesLayoutAtEachMomentAndAStereoTrack) {
  SORTTEST_NEEDS(ffmpeg_present(), "ffmpeg and ffprobe are not installed");
  const std::string video = temp_path("race.webm"), shot = temp_path("race.png");
  const std::string race = "race selsort quiksort --display=none " + std::string(START);
  std::string output;
  ASSERT_EQ(run_program("sorttest", race + " --speed=4 --record=" + video, output), 0);
  const Probed probed = probe(video);
  EXPECT_EQ(probed.streams, (std::vector<std::string>{"vp9 video", "opus audio 2"}));
  const std::uint64_t frame_cycles = (4 * pc::Clock::HZ + FPS / 2) / FPS;
  for (const std::uint64_t boundary : {30u, 90u, 120u}) {
    SCOPED_TRACE(boundary);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.9fs",
                  static_cast<double>(boundary * frame_cycles) / static_cast<double>(pc::Clock::HZ));
    ASSERT_EQ(run_program("sorttest", race + " --screenshot=" + shot + " --screenshot-at=" + seconds, output), 0);
    const Picture size = read_png(shot);
    const int width = static_cast<int>(size.lit.front().size()), height = static_cast<int>(size.lit.size());
    // The race's greys, its labels' band among them, light or dark of mid-grey as the video's are.
    const std::vector<std::uint8_t> expected = decoded_frame(shot);
    const int tall = height * 12 / 5, video_height = tall + tall % 2;
    const std::vector<std::uint8_t> frame = decoded_frame(video, boundary);
    ASSERT_EQ(frame.size(), static_cast<std::size_t>(width * video_height));
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
      // The middle of the video's rows that show row y.
      int first = -1, last = -1;
      for (int row = 0; row < video_height; ++row)
        if (std::min(row * height / tall, height - 1) == y) {
          if (first < 0) first = row;
          last = row;
        }
      for (int x = 0; x < width; ++x)
        if ((frame[static_cast<std::size_t>((first + last) / 2 * width + x)] >= 128) !=
            (expected[static_cast<std::size_t>(y * width + x)] >= 128))
          ++wrong;
    }
    EXPECT_EQ(wrong, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, VideoRecording, ::testing::ValuesIn(FORMATS),
                         [](const auto& format) { return std::string(format.param.ending); });

#else

TEST(VideoRecording, AVideosNameIsRefusedWithoutTheVideoModule) {
  for (const char* name : {"run.webm", "run.mp4"}) {
    std::string output;
    EXPECT_EQ(run_program("selsort", std::string("--display=none --record=") + temp_path(name), output), 2) << name;
  }
}

#endif

// A name whose ending says a format --record does not write is refused before anything runs;
// a name with no ending is a GIF, as it always was.
TEST(RecordFormat, TheNamesEndingDecides) {
  struct Case {
    const char* name;
    std::optional<pc::RecordFormat> format;
  };
  const Case cases[] = {{"run.gif", pc::RecordFormat::Gif},     {"run.webm", pc::RecordFormat::WebM},
                        {"d/run.mp4", pc::RecordFormat::Mp4},   {"-", pc::RecordFormat::Gif},
                        {"/dev/stdout", pc::RecordFormat::Gif}, {"my.dir/run", pc::RecordFormat::Gif},
                        {".hidden", pc::RecordFormat::Gif},     {"run.avi", std::nullopt},
                        {"run.GIF.txt", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(pc::record_format(c.name), c.format) << c.name;
  std::string output;
  EXPECT_EQ(run_program("selsort", "--display=none --record=" + temp_path("run.avi"), output), 2);
  EXPECT_EQ(run_program("selsort", "--display=none --fps=30", output), 2);
}

}  // namespace
}  // namespace sorttest::testing
