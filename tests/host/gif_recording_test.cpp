// --record: the GIF decodes, its frames are tight rectangles of doubled rows, its timing
// follows the emulated clock, and its last picture is the screenshot of the same run.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "host/options.h"
#include "host/outputs/gif_recorder.h"
#include "host/run/highlight.h"
#include "machine/services.h"
#include "program/bar_display.h"
#include "program/catalogue.h"
#include "support/host/fixtures.h"
#include "support/host/gif_file.h"

namespace sorttest::testing {
namespace {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 200;

#ifdef SORTTEST_HAVE_GIF

// Lit pixels of a 640 x 200 PNG, row after row.
std::vector<bool> read_screenshot(const std::string& path) { return lit_pixels(read_png(path)); }

struct Decoded {
  std::vector<bool> last_picture;      // 640 x 200: every other row of the composed 640 x 400
  std::vector<std::uint32_t> palette;  // the global colour map, 0xRRGGBB
  std::vector<int> delays;             // hundredths of a second, per frame
  std::set<int> entries;               // the palette entries the frames use
};

// Decodes the GIF and composes its frames, checking each one on the way.
Decoded decode(const std::string& path) {
  Decoded result;
  const GifFile file = read_gif(path);
  if (!file) return result;
  GifFileType* const gif = file.get();
  EXPECT_EQ(gif->SWidth, WIDTH);
  EXPECT_EQ(gif->SHeight, 2 * HEIGHT);
  result.palette = palette_of(*gif);
  std::vector<std::uint8_t> canvas(static_cast<std::size_t>(WIDTH * 2 * HEIGHT), 0);
  for (int f = 0; f < gif->ImageCount; ++f) {
    SCOPED_TRACE("frame " + std::to_string(f));
    const SavedImage& frame = gif->SavedImages[f];
    const GifImageDesc& d = frame.ImageDesc;
    GraphicsControlBlock control{};
    EXPECT_EQ(DGifSavedExtensionToGCB(gif, f, &control), GIF_OK);
    EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT);
    result.delays.push_back(control.DelayTime);
    if (d.Left + d.Width > WIDTH || d.Top + d.Height > 2 * HEIGHT) {
      ADD_FAILURE() << "the frame leaves the screen";
      break;
    }
    if (f == 0) {
      EXPECT_EQ(d.Width, WIDTH);
      EXPECT_EQ(d.Height, 2 * HEIGHT);
    }
    // Whole pixel rows of the adapter: each shown twice.
    EXPECT_EQ(d.Top % 2, 0);
    EXPECT_EQ(d.Height % 2, 0);
    auto pixel = [&](int x, int y) { return frame.RasterBits[y * d.Width + x]; };
    auto before = [&](int x, int y) { return canvas[static_cast<std::size_t>((d.Top + y) * WIDTH + d.Left + x)]; };
    bool doubled = true;
    for (int y = 0; y < d.Height; y += 2)
      for (int x = 0; x < d.Width; ++x) doubled = doubled && pixel(x, y) == pixel(x, y + 1);
    EXPECT_TRUE(doubled);
    // Only the rectangle that changed: each of its four edges holds a changed pixel.
    if (f > 0 && d.Width * d.Height > 2) {
      bool top = false, bottom = false, left = false, right = false;
      for (int x = 0; x < d.Width; ++x) {
        top = top || pixel(x, 0) != before(x, 0);
        bottom = bottom || pixel(x, d.Height - 1) != before(x, d.Height - 1);
      }
      for (int y = 0; y < d.Height; ++y) {
        left = left || pixel(0, y) != before(0, y);
        right = right || pixel(d.Width - 1, y) != before(d.Width - 1, y);
      }
      EXPECT_TRUE(top && bottom && left && right) << d.Left << "," << d.Top << " " << d.Width << "x" << d.Height;
    }
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x)
        result.entries.insert(canvas[static_cast<std::size_t>((d.Top + y) * WIDTH + d.Left + x)] = pixel(x, y));
  }
  for (int y = 0; y < HEIGHT; ++y)
    for (int x = 0; x < WIDTH; ++x)
      result.last_picture.push_back(canvas[static_cast<std::size_t>(2 * y * WIDTH + x)] != 0);
  return result;
}

TEST(GifRecording, LastFrameIsTheScreenshotAndPausesAreHeld) {
  const std::string gif = temp_path("selsort.gif");
  const std::string png = temp_path("selsort.png");
  std::string out, plain;
  ASSERT_EQ(run_program("selsort", "--time 10:00:00.00 --record " + gif + " --screenshot=" + png, out), 0);
  ASSERT_EQ(run_program("selsort", "--time 10:00:00.00", plain), 0);
  EXPECT_EQ(out, plain);
  const Decoded decoded = decode(gif);
  const std::vector<bool> screenshot = read_screenshot(png);
  ASSERT_EQ(screenshot.size(), static_cast<std::size_t>(WIDTH * HEIGHT));
  EXPECT_TRUE(decoded.last_picture == screenshot);
  ASSERT_FALSE(decoded.delays.empty());
  EXPECT_EQ(decoded.delays.back(), 300);
  // The two pauses before the last hold their pictures for a second and a little more; every
  // other frame lasts whole frame times.
  int held = 0;
  for (std::size_t f = 0; f + 1 < decoded.delays.size(); ++f) {
    if (decoded.delays[f] >= 100) ++held;
    EXPECT_EQ(decoded.delays[f] % 4, 0) << f;
  }
  EXPECT_EQ(held, 2);
  std::remove(gif.c_str());
  std::remove(png.c_str());
}

TEST(GifRecording, TheColourGivesTheGifAndThePngTheirPalettesAndTheSamePixels) {
  struct Case {
    const char* colour;
    std::uint32_t lit;
  };
  const std::vector<bool> white = [] {
    const std::string png = temp_path("white.png");
    std::string out;
    EXPECT_EQ(run_program("selsort", "--time 10:00:00.00 --screenshot=" + png, out), 0);
    return read_screenshot(png);
  }();
  for (const Case& c : {Case{"white", 0xFFFFFF}, Case{"green", 0x33FF66}, Case{"amber", 0xFFB000}}) {
    SCOPED_TRACE(c.colour);
    const std::string gif = temp_path(std::string(c.colour) + ".gif");
    const std::string png = temp_path(std::string(c.colour) + ".png");
    std::string out;
    ASSERT_EQ(
        run_program(
            "selsort",
            std::string("--time 10:00:00.00 --colour=") + c.colour + " --record " + gif + " --screenshot=" + png, out),
        0);
    EXPECT_EQ(decode(gif).palette, (std::vector<std::uint32_t>{0x000000, c.lit}));
    const Picture picture = read_png(png);
    // White stays a grey picture; a colour is a palette of two, the picture one bit a pixel.
    const std::vector<std::uint32_t> palette =
        c.lit == 0xFFFFFF ? std::vector<std::uint32_t>{} : std::vector<std::uint32_t>{0x000000, c.lit};
    EXPECT_EQ(picture.palette, palette);
    EXPECT_EQ(picture.bit_depth, 1);
    EXPECT_EQ(lit_pixels(picture), white);
  }
}

TEST(GifRecording, WithTheHighlightTheColumnsJustRedrawnAreInItsShadesAndTheRunIsTheSame) {
  struct Case {
    const char* colour;
    pc::Phosphor phosphor;
  };
  for (const Case& c : {Case{"white", pc::Phosphor::White}, Case{"amber", pc::Phosphor::Amber}}) {
    SCOPED_TRACE(c.colour);
    const std::string options = std::string("--time 10:00:00.00 --speed=4 --colour=") + c.colour;
    std::vector<std::string> outputs, screenshots;
    std::vector<Decoded> gifs;
    for (const char* highlight : {"", " --highlight=writes"}) {
      const std::string gif = temp_path("shades.gif"), png = temp_path("shades.png");
      std::string out;
      ASSERT_EQ(run_program("selsort", options + highlight + " --record " + gif + " --screenshot=" + png, out), 0);
      outputs.push_back(out);
      screenshots.push_back(read_file(png));
      gifs.push_back(decode(gif));
      std::remove(gif.c_str());
      std::remove(png.c_str());
    }
    EXPECT_EQ(outputs[0], outputs[1]);
    EXPECT_EQ(screenshots[0], screenshots[1]);
    // The same pictures, lit where they are lit; plain, two colours, and with the highlight
    // the shades from the freshest to the oldest too, each of them used.
    EXPECT_EQ(gifs[0].last_picture, gifs[1].last_picture);
    EXPECT_EQ(gifs[0].delays.size(), gifs[1].delays.size());
    const std::uint32_t lit = pc::lit_rgb(c.phosphor), fresh = pc::highlight_rgb(c.phosphor);
    EXPECT_EQ(gifs[0].palette, (std::vector<std::uint32_t>{0x000000, lit}));
    EXPECT_EQ(gifs[1].palette,
              (std::vector<std::uint32_t>{0x000000, lit, pc::highlighted_rgb(lit, fresh, 4),
                                          pc::highlighted_rgb(lit, fresh, 3), pc::highlighted_rgb(lit, fresh, 2),
                                          pc::highlighted_rgb(lit, fresh, 1), 0x000000, 0x000000}));
    EXPECT_EQ(gifs[0].entries, (std::set<int>{0, 1}));
    EXPECT_EQ(gifs[1].entries, (std::set<int>{0, 1, 2, 3, 4, 5}));
  }
}

// FNV-1a of the bytes: a file's fingerprint.
std::uint64_t fingerprint(const std::string& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325;
  for (const char byte : bytes) hash = (hash ^ static_cast<std::uint8_t>(byte)) * 0x100000001b3;
  return hash;
}

// --highlight=writes is the highlight as it always was, to the byte; the comparisons add their
// own shades after the writes' in a palette of sixteen, and --highlight=compares uses theirs
// alone.
TEST(GifRecording, TheWritesHighlightIsTheSameBytesAndTheComparisonsHaveShadesOfTheirOwn) {
  const std::uint32_t lit = pc::lit_rgb(pc::Phosphor::White), fresh = pc::highlight_rgb(pc::Phosphor::White);
  struct Case {
    const char* highlight;
    std::set<int> entries;  // the palette entries that its frames use
  } cases[] = {
      {"=writes", {0, 1, 2, 3, 4, 5}}, {"=compares", {0, 1, 6, 7, 8, 9}}, {"", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.highlight);
    const std::string gif = temp_path("compares.gif");
    std::string out;
    ASSERT_EQ(
        run_program("selsort",
                    std::string("--time 10:00:00.00 --speed=64 --highlight") + c.highlight + " --record " + gif, out),
        0);
    const std::string bytes = read_file(gif);
    const Decoded decoded = decode(gif);
    std::remove(gif.c_str());
    EXPECT_EQ(decoded.entries, c.entries);
    if (std::string_view(c.highlight) == "=writes") {
      // The bytes of this run's GIF with the highlight before comparisons were marked.
      EXPECT_EQ(fingerprint(bytes), 0x34ab6b9dc76fa683u) << bytes.size();
      continue;
    }
    std::vector<std::uint32_t> palette{0x000000, lit};
    for (std::uint8_t age = pc::Highlight::FRESH; age > 0; --age)
      palette.push_back(pc::highlighted_rgb(lit, fresh, age));
    for (std::uint8_t age = pc::Highlight::FRESH; age > 0; --age)
      palette.push_back(pc::highlighted_rgb(lit, pc::COMPARE_RGB, age));
    palette.resize(16, 0x000000);
    EXPECT_EQ(decoded.palette, palette);
  }
}

// Notes the emulated cycle of each wait for a key.
class PauseTimes final : public pc::Probe {
 public:
  explicit PauseTimes(const pc::Clock& clock) : clock_(clock) {}
  void key_wait(const pc::Machine&) override { cycles.push_back(clock_.cycles()); }
  std::vector<std::uint64_t> cycles;

 private:
  const pc::Clock& clock_;
};

TEST(GifRecording, PlaysAtTheSpeedShown) {
  for (const double speed : {1.0, 20.0}) {
    SCOPED_TRACE(speed);
    const std::string path = temp_path("timed.gif");
    QuietScreen screen;
    pc::Machine machine(screen);
    pc::OutputFile file;
    ASSERT_EQ(file.open(path).line(), "");
    PauseTimes pauses(machine.clock);
    machine.attach(pauses);
    auto recording = pc::start_gif_recording(machine, file, speed);
    machine.attach(*recording);
    EXPECT_EQ(run_on(machine, SELSORT), 0);
    ASSERT_EQ(recording->finish().line(), "");
    ASSERT_EQ(file.commit().line(), "");
    const Decoded decoded = decode(path);
    int total = 0;
    for (int delay : decoded.delays) total += delay;
    // 25 frames a second of emulated time divided by the speed, up to the last pause; then a
    // second for each of the two pauses before it and three for the last picture.
    const double seconds = static_cast<double>(pauses.cycles.back()) / pc::Clock::HZ / speed;
    EXPECT_NEAR(total, seconds * 100 + 100 + 100 + 300, 4.0);
    std::remove(path.c_str());
  }
}

TEST(GifRecording, NoFrameShowsABarHalfDrawn) {
  // A bar drawn under text: its first run sets the bar, its second clears the column above,
  // text included. A frame taken between the two would show the bar and the text together.
  // At this speed a frame boundary falls in every piece of work, inside the redraw too.
  constexpr std::uint16_t COLUMN = 5;
  const std::uint8_t letter = letter_lighting(COLUMN, 3);
  const std::string path = temp_path("half.gif");
  Testbed testbed;
  pc::OutputFile file;
  ASSERT_EQ(file.open(path).line(), "");
  auto recording = pc::start_gif_recording(testbed.machine, file, 1e-5);
  testbed.machine.attach(*recording);
  const char printed[] = {static_cast<char>(letter), '$', 0};
  pc::PRINT_STRING(testbed.machine, printed);
  testbed.machine.clock.charge(pc::cost::KEY_COMPARE);  // a frame of the text alone
  testbed.set_keys({"MA"}, COLUMN);
  PLOT_BAR(testbed.w, COLUMN);
  recording->key_wait(testbed.machine);
  ASSERT_EQ(recording->finish().line(), "");
  ASSERT_EQ(file.commit().line(), "");

  const GifFile read = read_gif(path);
  ASSERT_TRUE(read);
  GifFileType* const gif = read.get();
  std::vector<std::uint8_t> canvas(static_cast<std::size_t>(WIDTH * 2 * HEIGHT), 0);
  bool text_seen = false, bar_seen = false;
  for (int f = 0; f < gif->ImageCount; ++f) {
    const SavedImage& frame = gif->SavedImages[f];
    const GifImageDesc& d = frame.ImageDesc;
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x)
        canvas[static_cast<std::size_t>((d.Top + y) * WIDTH + d.Left + x)] = frame.RasterBits[y * d.Width + x];
    const bool text = canvas[static_cast<std::size_t>(2 * 3 * WIDTH + COLUMN)] != 0;
    const bool bar = canvas[static_cast<std::size_t>(2 * 199 * WIDTH + COLUMN)] != 0;
    EXPECT_FALSE(text && bar) << "frame " << f;
    text_seen = text_seen || text;
    bar_seen = bar_seen || bar;
  }
  EXPECT_TRUE(text_seen && bar_seen);
  std::remove(path.c_str());
}

// Abandoned before its end, as when the window is closed, a recording is dropped: its stream
// stays the output's to the end, so that what the recorder still writes (the GIF's end, as it
// goes) reaches nothing, whether the target is a new file or a descriptor handed over.
TEST(GifRecording, AbandonedBeforeItsEndItsRecorderWritesNothingMore) {
  const std::string path = temp_path("abandoned.gif"), handed = temp_path("handed.gif");
  const int descriptor = ::open(handed.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(descriptor, 0);
  for (const std::string& target : {path, "/dev/fd/" + std::to_string(descriptor)}) {
    SCOPED_TRACE(target);
    QuietScreen screen;
    pc::Machine machine(screen);
    pc::OutputFile file;
    ASSERT_FALSE(file.open(target));
    std::FILE* const stream = file.stream();
    auto recording = pc::start_gif_recording(machine, file, 1.0);
    machine.attach(*recording);
    EXPECT_EQ(run_on(machine, SELSORT), 0);
    file.abandon();
    EXPECT_FALSE(file.is_open());
    ASSERT_EQ(file.stream(), stream);
    struct stat abandoned {};
    ::fstat(descriptor, &abandoned);
    recording.reset();
    std::fputs("more", stream);
    EXPECT_EQ(std::fflush(stream), 0);
    struct stat after {};
    ::fstat(descriptor, &after);
    EXPECT_EQ(after.st_size, abandoned.st_size);
  }
  ::close(descriptor);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()),
                          std::filesystem::directory_iterator()),
            1);  // the handed file alone: no temporary
  std::remove(handed.c_str());
}

#else

TEST(GifRecording, NotBuiltInIsOneLineAndExitTwo) {
  const struct Case {
    const char* program;
    const char* arguments;
    const char* says;  // before ": --record"
  } cases[] = {{"selsort", "", "selsort"}, {"sorttest", "race dstsort --display=none ", "sorttest race"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const std::string gif = temp_path("recorded.gif");
    const std::string errors = temp_path("errors.txt");
    std::string out;
    EXPECT_EQ(run_program(c.program, std::string(c.arguments) + "--record " + gif + " 2>" + errors, out), 2);
    EXPECT_EQ(out, "");
    EXPECT_EQ(read_file(errors),
              std::string(c.says) + ": --record: GIF recording is not built into this program (it needs giflib)\n");
    EXPECT_FALSE(std::filesystem::exists(gif));
  }
}

#endif

}  // namespace
}  // namespace sorttest::testing
