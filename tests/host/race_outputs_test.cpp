// The race's outputs: its GIF shows, frame by frame, the race at each frame boundary and ends on
// each program's own last screen; its screenshot at a moment shows each program as its own
// screenshot at that moment does; both take the colour asked for; its JSON names the input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/options.h"
#include "host/outputs/gif_recorder.h"
#include "host/run/highlight.h"
#include "host/run/race.h"
#include "program/catalogue.h"
#include "support/host/fixtures.h"
#include "support/host/gif_file.h"

namespace sorttest::testing {
namespace {

constexpr const char* START = "--time=10:00:00.00";
constexpr std::uint64_t TEN_O_CLOCK = 10ULL * 3600 * 1'000'000;

// Whether tile `index` of a race's picture (one colour a pixel, row after row, `width` across)
// shows exactly the lit pixels of a program's own 640 x 200 screenshot.
bool tile_shows(const std::vector<std::uint32_t>& race, int width, std::size_t index, const Picture& own,
                std::uint32_t lit) {
  const int left = pc::race_tile_left(index), top = pc::race_tile_top(index);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 640; ++x)
      if ((race[static_cast<std::size_t>((top + y) * width + left + x)] == lit) !=
          own.lit[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)])
        return false;
  return true;
}

// A race's PNG as colours: each grey level, or palette index, as the colour it shows.
std::vector<std::uint32_t> colours_of(const Picture& picture) {
  std::vector<std::uint32_t> colours;
  const std::vector<bool> lit = lit_pixels(picture);
  // The tiles' pixels are black or lit; read_png tells lit from black alone, which is all a
  // tile needs.
  for (bool on : lit) colours.push_back(on ? 0xFFFFFF : 0);
  return colours;
}

#ifdef SORTTEST_HAVE_GIF

Picture own_screenshot(std::string_view program) {
  const std::string path = temp_path(std::string(program) + ".png");
  std::string out;
  EXPECT_EQ(run_program(program, std::string("--display=none ") + START + " --screenshot=" + path, out), 0);
  return read_png(path);
}

// A GIF composed frame by frame: the picture each frame leaves, as colours, and its delay. The
// GIF shows each row of the picture twice, as a program's recording does; the picture has each
// once.
struct Composed {
  int width = 0, height = 0;  // the picture's: the GIF is twice as tall
  std::vector<std::vector<std::uint32_t>> pictures;
  std::vector<int> delays;
  std::vector<std::uint32_t> palette;
};

Composed compose(const std::string& path) {
  Composed result;
  const GifFile file = read_gif(path);
  if (!file) return result;
  GifFileType* const gif = file.get();
  result.width = gif->SWidth;
  result.height = gif->SHeight / 2;
  EXPECT_EQ(gif->SHeight % 2, 0);
  result.palette = palette_of(*gif);
  std::vector<std::uint32_t> shown(static_cast<std::size_t>(result.width * gif->SHeight), 0);
  for (int f = 0; f < gif->ImageCount; ++f) {
    const SavedImage& frame = gif->SavedImages[f];
    const GifImageDesc& d = frame.ImageDesc;
    GraphicsControlBlock control{};
    EXPECT_EQ(DGifSavedExtensionToGCB(gif, f, &control), GIF_OK);
    EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT);
    if (d.Left + d.Width > result.width || d.Top + d.Height > gif->SHeight) {
      ADD_FAILURE() << "frame " << f << " leaves the picture";
      break;
    }
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        const int index = frame.RasterBits[y * d.Width + x];
        if (index != control.TransparentColor)
          shown[static_cast<std::size_t>((d.Top + y) * result.width + d.Left + x)] =
              result.palette[static_cast<std::size_t>(index)];
      }
    const auto width = static_cast<std::size_t>(result.width);
    std::vector<std::uint32_t> picture;
    for (std::size_t row = 0; row < static_cast<std::size_t>(gif->SHeight); row += 2) {
      const auto top = shown.begin() + static_cast<std::ptrdiff_t>(row * width);
      const auto next = top + static_cast<std::ptrdiff_t>(width);
      if (!std::equal(top, next, next)) ADD_FAILURE() << "frame " << f << ": row " << row + 1 << " is not row " << row;
      picture.insert(picture.end(), top, next);
    }
    result.pictures.push_back(std::move(picture));
    result.delays.push_back(control.DelayTime);
  }
  return result;
}

std::vector<std::uint32_t> colours_of(const pc::Canvas& canvas) {
  std::vector<std::uint32_t> colours;
  for (std::uint8_t grey : canvas.pixels()) colours.push_back(grey * 0x010101u);
  return colours;
}

const ProgramDescription* const TWO[] = {&DSTSORT, &QUIKSORT};

// Every 1/25 s of the GIF shows the race as it stands at that frame's boundary of emulated
// time (the speed's worth of it after the one before), the first the race at its start; after
// them the end, held three seconds, each tile the program's own last screen.
TEST(RaceRecording, EachFrameIsTheRaceAtItsBoundaryAndTheEndEachProgramsOwnLastScreen) {
  const struct Case {
    double speed;
    const char* option;
  } cases[] = {{8, "--speed=8"}, {1, "--speed=max"}};  // at max, the PCs' own pace
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    const std::string gif = temp_path("race.gif");
    std::string out;
    ASSERT_EQ(
        run_program("sorttest",
                    std::string("race dstsort quiksort --display=none ") + START + " " + c.option + " --record=" + gif,
                    out),
        0);
    const Composed composed = compose(gif);
    ASSERT_EQ(composed.width, 1288);
    ASSERT_EQ(composed.height, 216);
    ASSERT_FALSE(composed.delays.empty());
    // Each frame's picture for each 1/25 s it lasts, but the last, the end, which stays three
    // seconds.
    std::vector<const std::vector<std::uint32_t>*> slots;
    for (std::size_t f = 0; f + 1 < composed.delays.size(); ++f) {
      ASSERT_EQ(composed.delays[f] % 4, 0) << f;
      ASSERT_GT(composed.delays[f], 0) << f;
      slots.insert(slots.end(), static_cast<std::size_t>(composed.delays[f] / 4), &composed.pictures[f]);
    }
    EXPECT_EQ(composed.delays.back(), 300);
    // The same race advanced boundary by boundary.
    pc::Race race(TWO, TEN_O_CLOCK, pc::ClockSource::Emulated);
    const std::uint64_t interval = pc::gif_frame_cycles(c.speed);
    std::vector<std::vector<std::uint32_t>> expected{colours_of(race.picture(false))};
    for (std::uint64_t k = 1; race.advance_to(k * interval); ++k) expected.push_back(colours_of(race.picture(false)));
    ASSERT_EQ(slots.size(), expected.size());
    std::size_t differing = 0;
    for (std::size_t k = 0; k < slots.size(); ++k) differing += *slots[k] != expected[k] ? 1u : 0u;
    EXPECT_EQ(differing, 0u);
    EXPECT_TRUE(composed.pictures.back() == colours_of(race.picture(true)));
    for (std::size_t i = 0; i < std::size(TWO); ++i) {
      SCOPED_TRACE(TWO[i]->name);
      EXPECT_TRUE(tile_shows(composed.pictures.back(), composed.width, i, own_screenshot(TWO[i]->name), 0xFFFFFF));
    }
  }
}

// In a colour, the lit pixels and the labels are that colour, the bands a share of it, in the
// GIF and the PNG alike; the pixels lit stay the same.
TEST(RaceRecording, TheColourGivesTheGifAndThePngTheirPalettes) {
  const struct Case {
    const char* colour;
    std::uint32_t lit;
  } cases[] = {{"white", 0xFFFFFF}, {"green", pc::lit_rgb(pc::Phosphor::Green)}, {"amber", 0xFFB000}};
  const Picture own = own_screenshot("dstsort");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    const std::string gif = temp_path("race.gif"), png = temp_path("race.png");
    std::string out;
    ASSERT_EQ(run_program("sorttest",
                          std::string("race dstsort --display=none --speed=64 ") + START + " --colour=" + c.colour +
                              " --record=" + gif + " --screenshot=" + png,
                          out),
              0);
    const Composed composed = compose(gif);
    ASSERT_FALSE(composed.pictures.empty());
    EXPECT_TRUE(tile_shows(composed.pictures.back(), composed.width, 0, own, c.lit));
    EXPECT_NE(std::find(composed.palette.begin(), composed.palette.end(), pc::lit_share(c.lit, pc::RACE_BAND_GREY)),
              composed.palette.end());
    const Picture picture = read_png(png);
    if (c.lit == 0xFFFFFF) {
      EXPECT_TRUE(picture.palette.empty());
    } else {
      ASSERT_EQ(picture.palette.size(), 256u);
      EXPECT_EQ(picture.palette[pc::RACE_LIT], c.lit);
      EXPECT_EQ(picture.palette[pc::RACE_BAND_GREY], pc::lit_share(c.lit, pc::RACE_BAND_GREY));
    }
    EXPECT_TRUE(tile_shows(colours_of(picture), composed.width, 0, own, 0xFFFFFF));
  }
}

// With the highlight, the GIF shows the same race frame for frame, but the lit pixels of each
// machine's columns just redrawn are in the highlight's shades, the freshest only where that
// tile changed from the frame before; the screenshot and the standings are the same.
TEST(RaceRecording, WithTheHighlightTheColumnsJustRedrawnAreInItsShadesAndTheRestIsTheSame) {
  struct Run {
    std::string standings, screenshot;
    Composed gif;
  };
  std::vector<Run> runs;
  for (const char* option : {"", " --highlight=writes"}) {
    SCOPED_TRACE(option);
    const std::string gif = temp_path("race.gif"), png = temp_path("race.png");
    Run run;
    ASSERT_EQ(run_program("sorttest",
                          std::string("race dstsort quiksort --display=none --speed=8 ") + START + " --record=" + gif +
                              " --screenshot=" + png + option,
                          run.standings),
              0);
    run.gif = compose(gif);
    run.screenshot = read_file(png);
    std::filesystem::remove(gif);
    std::filesystem::remove(png);
    runs.push_back(std::move(run));
  }
  const Run &plain = runs[0], &shaded = runs[1];
  EXPECT_EQ(plain.standings, shaded.standings);
  EXPECT_EQ(plain.screenshot, shaded.screenshot);
  ASSERT_EQ(plain.gif.delays, shaded.gif.delays);
  std::vector<std::uint32_t> shades;
  for (auto age = pc::Highlight::FRESH; age > 0; --age)
    shades.push_back(pc::highlighted_rgb(0xFFFFFF, pc::highlight_rgb(pc::Phosphor::White), age));
  EXPECT_EQ(plain.gif.palette.size(), 4u);
  ASSERT_EQ(shaded.gif.palette.size(), 8u);
  EXPECT_TRUE(std::equal(shades.begin(), shades.end(), shaded.gif.palette.begin() + 4));
  // Each tile's columns that changed when it last changed, in the GIF without the highlight.
  const int width = plain.gif.width;
  std::vector<std::vector<bool>> last_changed(2, std::vector<bool>(640, false));
  std::size_t freshest = 0;
  for (std::size_t f = 0; f < plain.gif.pictures.size(); ++f) {
    const auto &was = plain.gif.pictures[f], &is = shaded.gif.pictures[f];
    for (std::size_t tile = 0; f > 0 && tile < last_changed.size(); ++tile) {
      std::vector<bool> changed(640, false);
      for (int y = pc::race_tile_top(tile); y < pc::race_tile_top(tile) + 200; ++y)
        for (int x = 0; x < 640; ++x) {
          const auto at = static_cast<std::size_t>(y * width + pc::race_tile_left(tile) + x);
          if (was[at] != plain.gif.pictures[f - 1][at]) changed[static_cast<std::size_t>(x)] = true;
        }
      if (std::find(changed.begin(), changed.end(), true) != changed.end()) last_changed[tile] = changed;
    }
    for (std::size_t at = 0; at < was.size(); ++at) {
      if (was[at] == is[at]) continue;
      ASSERT_EQ(was[at], 0xFFFFFFu) << f << " " << at;
      ASSERT_NE(std::find(shades.begin(), shades.end(), is[at]), shades.end()) << f << " " << at;
      if (is[at] != shades.front()) continue;
      ++freshest;
      const int x = static_cast<int>(at) % width, y = static_cast<int>(at) / width;
      const std::size_t tile = static_cast<std::size_t>(x / pc::RACE_TILE_WIDTH);
      ASSERT_LT(y, pc::race_tile_top(0) + 200);
      ASSERT_TRUE(last_changed[tile][static_cast<std::size_t>(x - pc::race_tile_left(tile))]) << f << " " << x;
    }
  }
  EXPECT_GT(freshest, 0u);
}

#endif  // SORTTEST_HAVE_GIF

// At a moment of emulated time each tile is that program's own screenshot at the moment, or,
// once the program is over, its own last screen.
TEST(RaceScreenshotAt, EachTileIsThatProgramsOwnScreenshotAtTheMoment) {
  const char* const programs[] = {"dstsort", "quiksort", "heapsrt5"};
  for (const char* moment : {"0s", "1.5s", "4.25s", "9.6s", "12s", "17s"}) {
    SCOPED_TRACE(moment);
    const std::string race_path = temp_path("race.png");
    std::string out;
    ASSERT_EQ(run_program("sorttest",
                          std::string("race dstsort quiksort heapsrt5 --display=none ") + START +
                              " --screenshot-at=" + moment + " --screenshot=" + race_path,
                          out),
              0);
    const Picture race = read_png(race_path);
    ASSERT_EQ(race.lit.size(), 2u * 224 - 8);
    for (std::size_t i = 0; i < std::size(programs); ++i) {
      SCOPED_TRACE(programs[i]);
      const std::string own_path = temp_path("own.png");
      const std::string own_run = std::string("--display=none ") + START + " --screenshot=" + own_path;
      // A moment past the program's end is refused by the program itself.
      if (run_program(programs[i], own_run + " --screenshot-at=" + moment + " 2>/dev/null", out) != 0) {
        ASSERT_EQ(run_program(programs[i], own_run, out), 0);
      }
      EXPECT_TRUE(tile_shows(colours_of(race), 1288, i, read_png(own_path), 0xFFFFFF));
    }
  }
}

TEST(RaceScreenshotAt, RefusesARedrawNumberAndAMomentPastTheEndBeforeAnythingRuns) {
  const struct Case {
    const char* moment;
    const char* says;
  } cases[] = {{"100", "seconds of emulated time"}, {"30s", "past the end of the race"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moment);
    const std::string path = temp_path("race.png"), errors = temp_path("errors.txt");
    std::string out;
    EXPECT_EQ(run_program("sorttest",
                          std::string("race dstsort quiksort --display=none ") + START +
                              " --screenshot-at=" + c.moment + " --screenshot=" + path + " 2>" + errors,
                          out),
              2);
    EXPECT_EQ(out, "");
    const std::string said = read_file(errors);
    EXPECT_TRUE(said.starts_with("sorttest race: --screenshot-at: ")) << said;
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_FALSE(std::filesystem::exists(path));
  }
}

TEST(RaceStats, TheJsonNamesTheInputRacedOn) {
  for (const char* input : {"original", "reversed", "seed:7"}) {
    SCOPED_TRACE(input);
    const std::string path = temp_path("race.json");
    std::string out;
    ASSERT_EQ(run_program("sorttest",
                          std::string("race dstsort selsort --display=none ") + START + " --input=" + input +
                              " --stats=" + path,
                          out),
              0);
    const auto json = parse_json(read_file(path));
    ASSERT_FALSE(json.is_discarded());
    EXPECT_EQ(json.value("input", ""), input);
    EXPECT_EQ(json.at("race").size(), 2u);
  }
}

}  // namespace
}  // namespace sorttest::testing
