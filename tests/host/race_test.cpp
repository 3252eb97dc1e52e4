// The race: every program on a PC of its own, in lockstep, must come out exactly as each does
// alone with the same start time: its printed times, its last screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <span>
#include <string>
#include <vector>

#include "host/outputs/gif_recorder.h"
#include "host/outputs/race_record.h"
#include "host/race_session.h"
#include "host/run/race.h"
#include "host/screens/race_terminal.h"
#include "host/show/race_watch.h"
#include "program/catalogue.h"
#include "support/host/fixtures.h"
#include "support/host/watching.h"

namespace sorttest {
namespace {

using namespace testing;

constexpr const char* START = "--time=10:00:00.00";

// The elapsed times a program printed alone: the third of each three times it prints.
std::vector<std::string> own_elapsed_times(std::string_view name) {
  std::string out;
  EXPECT_EQ(run_program(name, std::string("--display=none ") + START, out), 0);
  const std::regex time(R"(\d?\d:\d\d:\d\d\.\d\d)");
  std::vector<std::string> times, elapsed;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), time); it != std::sregex_iterator(); ++it)
    times.push_back(it->str());
  for (std::size_t i = 2; i < times.size(); i += 3) elapsed.push_back(times[i]);
  return elapsed;
}

TEST(Race, HeadlessEveryProgramsTimesAreThoseItPrintsAlone) {
  std::string out;
  ASSERT_EQ(run_program("sorttest", std::string("race --display=none ") + START, out), 0);
  const std::vector<Figures> rows = parse_table(out);
  ASSERT_EQ(rows.size(), std::size(ALL_PROGRAMS)) << out;
  std::vector<int> ranks;
  std::vector<std::pair<int, int>> totals;  // rank, total in hundredths
  for (const ProgramDescription* program : ALL_PROGRAMS) {
    SCOPED_TRACE(program->name);
    const auto row =
        std::find_if(rows.begin(), rows.end(), [&](const Figures& r) { return r.at("program") == program->name; });
    ASSERT_NE(row, rows.end());
    const std::vector<std::string> own = own_elapsed_times(program->name);
    ASSERT_EQ(own.size(), program->build != nullptr ? 2u : 1u);
    EXPECT_EQ(row->at("build"), own.size() == 2 ? own.front() : "-");
    EXPECT_EQ(row->at("sort"), own.back());
    // The total is the build and the sort added up, in the same shape.
    int hundredths = 0;
    for (const std::string& time : own)
      hundredths +=
          (std::stoi(time.substr(2, 2)) * 60 + std::stoi(time.substr(5, 2))) * 100 + std::stoi(time.substr(8, 2));
    char total[40];
    std::snprintf(total, sizeof total, "0:%02d:%02d.%02d", hundredths / 6000, hundredths / 100 % 60, hundredths % 100);
    EXPECT_EQ(row->at("total"), total);
    EXPECT_EQ(row->at("algorithm"), program->algorithm);
    ranks.push_back(std::stoi(row->at("rank")));
    totals.emplace_back(std::stoi(row->at("rank")), hundredths);
  }
  // Listed by rank, each rank once, the ranks going by the totals.
  std::sort(ranks.begin(), ranks.end());
  for (std::size_t i = 0; i < ranks.size(); ++i) EXPECT_EQ(ranks[i], static_cast<int>(i + 1));
  std::sort(totals.begin(), totals.end());
  EXPECT_TRUE(std::is_sorted(totals.begin(), totals.end(), [](auto a, auto b) { return a.second < b.second; }));
}

TEST(Race, ScreenshotTileByTileIsEachProgramsOwnScreenshot) {
  const std::string race_path = temp_path("race.png"), stats_path = temp_path("race.json");
  std::string out;
  ASSERT_EQ(
      run_program("sorttest",
                  "race --display=none " + std::string(START) + " --screenshot=" + race_path + " --stats=" + stats_path,
                  out),
      0);
  const Picture race = read_png(race_path);
  ASSERT_EQ(race.lit.size(), 1112u);
  ASSERT_EQ(race.lit.front().size(), 1288u);
  // Its pixels have the shape of each program's own screenshot's.
  EXPECT_EQ(race.x_per_unit, 12u);
  EXPECT_EQ(race.y_per_unit, 5u);
  const std::string json = read_file(stats_path);
  for (std::size_t i = 0; i < std::size(ALL_PROGRAMS); ++i) {
    const std::string_view name = ALL_PROGRAMS[i]->name;
    SCOPED_TRACE(name);
    const std::string own_path = temp_path(std::string(name) + ".png");
    ASSERT_EQ(run_program(name, std::string("--display=none ") + START + " --screenshot=" + own_path, out), 0);
    const Picture own = read_png(own_path);
    const std::size_t left = (i % 2) * 648, top = 16 + (i / 2) * 224;
    std::size_t differing = 0;
    for (std::size_t y = 0; y < 200; ++y)
      for (std::size_t x = 0; x < 640; ++x) differing += race.lit[top + y][left + x] != own.lit[y][x] ? 1u : 0u;
    EXPECT_EQ(differing, 0u);
    // The JSON carries the times printed, as the table does.
    for (const std::string& elapsed : own_elapsed_times(name))
      EXPECT_NE(json.find("\"printed\": \"" + elapsed + "\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"program\": \"" + std::string(name) + "\""), std::string::npos);
  }
}

TEST(Race, RefusesWhatItCannotRunBeforeAnythingRuns) {
  const std::string left = temp_path("left.png");
  const struct Case {
    std::string arguments;
  } cases[] = {{"race nosort --display=none"},
               {"race selsort --display=none --trace=" + temp_path("t.txt")},
               {"race selsort --display=none --stats"},
               {"race selsort --display=none --speed=fast"},
               {"race selsort --display=none --screenshot=" + temp_path("missing/folder.png")},
               {"race selsort --display=none --record=" + temp_path("missing/folder.gif")},
               {"race selsort --display=none --screenshot=" + left + " --stats=" + left}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const std::string errors = temp_path("errors.txt");
    std::string out;
    EXPECT_EQ(run_program("sorttest", c.arguments + " 2>" + errors, out), 2);
    EXPECT_EQ(out, "");
    EXPECT_TRUE(read_file(errors).starts_with("sorttest race: ")) << read_file(errors);
    EXPECT_FALSE(std::filesystem::exists(left));
  }
}

// Every option of the race, as it works there or as it is refused: a refusal comes before the
// run, in one line, with exit status 2, no standings and no file; each option of the race's
// table works in some case, and each of the programs' that is not the race's is refused.
TEST(Race, EveryOptionWorksOrIsRefusedBeforeTheRun) {
  const std::string png = temp_path("race.png"), gif = temp_path("race.gif"), wav = temp_path("race.wav"),
                    json = temp_path("race.json"), trace = temp_path("race.trace"), webm = temp_path("race.webm");
  // What the colour and the highlight show in headless: a GIF where it is built, else a video.
#ifdef SORTTEST_HAVE_GIF
  const std::string& recording = gif;
#else
  const std::string& recording = webm;
#endif
  const struct Case {
    std::string options;
    bool works;
    std::vector<std::string> made;  // the files a working run writes
    std::string says;               // what a working run's standard output starts with, or a refusal says
  } cases[] = {
    {"--display=none", true, {}, "rank"},
    {"--time=10:00:00.00", true, {}, "rank"},
    {"--clock=ticks", true, {}, "rank"},
    {"--screenshot=" + png, true, {png}, "rank"},
    {"--screenshot=" + png + " --screenshot-at=5s", true, {png}, "rank"},
#ifdef SORTTEST_HAVE_GIF
    {"--record=" + gif, true, {gif}, "rank"},
    {"--speed=8 --record=" + gif, true, {gif}, "rank"},
#else
    {"--record=" + gif, false, {}, "--record: GIF recording is not built into this program"},
#endif
    {"--sound=" + wav, true, {wav}, "rank"},
    {"--speed=max --sound=" + wav, true, {wav}, "rank"},
    {"--colour=amber --screenshot=" + png, true, {png}, "rank"},
    {"--color=green --record=" + recording, true, {recording}, "rank"},
    {"--highlight --record=" + recording, true, {recording}, "rank"},
    {"--stats=" + json, true, {json}, "rank"},
    {"--stats " + json, true, {json}, "rank"},
    {"--input=reversed", true, {}, "On reversed:"},
    {"--help", true, {}, "Usage: sorttest race"},
    {"-h", true, {}, "Usage: sorttest race"},
    {"--version", true, {}, "sorttest race (sorttest) "},
    {"-V", true, {}, "sorttest race (sorttest) "},
    {"--trace=" + trace, false, {}, "--trace: unknown option"},
    {"--trace-compares", false, {}, "--trace-compares: unknown option"},
    {"--sound-of=compares --sound=" + wav, false, {}, "--sound-of: unknown option"},
    {"--fps=25 --record=" + gif, false, {}, "--fps: needs --record=FILE.webm or FILE.mp4"},
#if SORTTEST_VIDEO_BUILT
    {"--speed=8 --fps=10 --record=" + webm, true, {webm}, "rank"},
#else
    {"--fps=10 --record=" + webm, false, {}, "--record: video recording is not built into this program"},
#endif
    {"--display=none --sound", false, {}, "--sound: cannot be heard: nobody watches the race to hear it;"},
    {"--display=none --speed=4 --sound", false, {}, "--sound: cannot be heard: nobody watches the race"},
    {"--display=none --speed=4 --sound=" + wav, true, {wav}, "rank"},
    {"--stats", false, {}, "--stats: needs a value"},
    {"--screenshot-at=5s", false, {}, "--screenshot-at: needs --screenshot"},
    {"--screenshot=" + png + " --screenshot-at=100", false, {}, "--screenshot-at: the race's moments are seconds"},
    {"--screenshot=" + png + " --screenshot-at=1000s", false, {}, "--screenshot-at: the moment is past the end"},
    {"--display=none --highlight", false, {}, "--highlight: shows in a watched race or its --record GIF"},
    {"--display=none --colour=green", false, {}, "--colour: colours a watched race"},
    {"--display=none --speed=4", false, {}, "--speed: paces a watched race"},
    {"--display=terminal", false, {}, "--display: terminal needs standard input and output to be a terminal"},
  };
  const std::string errors = temp_path("errors.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    std::string out;
    // Standard input and output are no terminal: a race that asks for no display runs headless.
    const int code =
        run_program("sorttest", "race selsort quiksort " + std::string(START) + " " + c.options + " 2>" + errors, out);
    const std::string said = read_file(errors);
    if (c.works) {
      EXPECT_EQ(code, 0) << said;
      EXPECT_TRUE(out.starts_with(c.says)) << out;
      EXPECT_EQ(said, "");
      for (const std::string& file : c.made) EXPECT_TRUE(std::filesystem::exists(file)) << file;
    } else {
      EXPECT_EQ(code, 2);
      EXPECT_EQ(out, "");
      EXPECT_TRUE(said.starts_with("sorttest race: " + c.says)) << said;
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
    for (const std::string& file : {png, gif, wav, json, trace, webm}) {
      if (!c.works) {
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
      }
      std::filesystem::remove(file);
    }
  }
  std::filesystem::remove(errors);
  const auto tried = [&](std::string_view name, bool works) {
    return std::any_of(std::begin(cases), std::end(cases), [&](const Case& c) {
      return c.works == works && c.options.find("--" + std::string(name)) != std::string::npos;
    });
  };
  for (const pc::Option<pc::Settings>& option : pc::race_option_table()) {
    // The frame rate works only for a video, which a build without FFmpeg refuses.
    if (option.name == "fps" && !SORTTEST_VIDEO_BUILT) continue;
    EXPECT_TRUE(tried(option.name, true)) << option.name;
  }
  for (const pc::Option<pc::Settings>& option : pc::option_table()) {
    const auto race = pc::race_option_table();
    if (std::none_of(race.begin(), race.end(), [&](const auto& row) { return row.name == option.name; })) {
      EXPECT_TRUE(tried(option.name, false)) << option.name;
    }
  }
}

// Names may repeat, up to the ten three times over; one more is refused with one line before
// anything runs.
TEST(Race, TakesAtMostThirtyProgramsNamesRepeatedAndRefusesMoreWithOneLine) {
  const struct Case {
    std::size_t named;
    int code;
    std::size_t rows;
  } cases[] = {{pc::MOST_ENTRANTS, 0, pc::MOST_ENTRANTS}, {pc::MOST_ENTRANTS + 1, 2, 0}, {3000, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    std::string names;
    for (std::size_t i = 0; i < c.named; ++i) names += i % 2 == 0 ? "quiksort " : "dstsort ";
    const std::string errors = temp_path("errors.txt");
    std::string out;
    EXPECT_EQ(run_program("sorttest", "race " + names + "--display=none " + START + " 2>" + errors, out), c.code);
    EXPECT_EQ(parse_table(out).size(), c.rows) << out;
    EXPECT_EQ(read_file(errors), c.code == 0 ? "" : "sorttest race: " + pc::too_many_entrants(c.named) + "\n");
    std::filesystem::remove(errors);
  }
  EXPECT_EQ(pc::too_many_entrants(31), "31 programs named; a race takes at most 30 (the ten three times over)");
}

TEST(Race, TheProgramsNamedRaceInTheOrderGiven) {
  const std::string path = temp_path("two.json");
  std::string out;
  ASSERT_EQ(run_program("sorttest", "race quiksort selsort --display=none --stats=" + path + " " + START, out), 0);
  const std::vector<Figures> rows = parse_table(out);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].at("program"), "quiksort");  // the faster first
  const std::string json = read_file(path);
  EXPECT_LT(json.find("quiksort"), json.find("selsort"));
}

// Advanced in lockstep a twenty-fifth of a second at a time, every machine still running stands
// at the moment asked for, within that frame but for a piece of work no frame can cut, and the
// race ends as it does run straight through.
TEST(Race, InLockstepEveryMachineStandsAtTheSameMomentAndTheEndIsTheSame) {
  constexpr std::uint64_t START_MICROS = 10ULL * 3600 * 1'000'000;
  constexpr std::uint64_t FRAME = pc::Clock::HZ / 25;
  const ProgramDescription* const programs[] = {&DSTSORT, &HEAPSRT5, &SELSORT};
  pc::Race lockstep(programs, START_MICROS, pc::ClockSource::Emulated);
  std::uint64_t moment = 0;
  std::size_t frames = 0, long_pieces = 0;
  for (bool running = true; running; ++frames) {
    moment += FRAME;
    std::vector<std::uint64_t> before;
    for (std::size_t lane = 0; lane < std::size(programs); ++lane)
      before.push_back(lockstep.machine(lane).clock.cycles());
    running = lockstep.advance_to(moment);
    for (std::size_t lane = 0; lane < std::size(programs); ++lane) {
      if (lockstep.ended(lane)) continue;
      SCOPED_TRACE(programs[lane]->name);
      const std::uint64_t cycles = lockstep.machine(lane).clock.cycles();
      // One ahead already waits; one behind comes to the moment, past it by less than a frame
      // unless a single piece of its work is longer.
      if (before[lane] >= moment) {
        ASSERT_EQ(cycles, before[lane]);
      } else {
        ASSERT_GE(cycles, moment);
        if (cycles >= moment + FRAME) ++long_pieces;
      }
    }
  }
  EXPECT_LE(long_pieces, 3u);   // each program's filling of the records
  EXPECT_GT(frames, 25u * 20);  // heapsrt5's twenty seconds and more, frame by frame
  pc::Race straight(programs, START_MICROS, pc::ClockSource::Emulated);
  straight.run_to_end();
  const auto a = lockstep.standings(), b = straight.standings();
  ASSERT_EQ(a.size(), std::size(programs));
  ASSERT_EQ(b.size(), std::size(programs));
  for (std::size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(a[i].program->name);
    EXPECT_EQ(a[i].printed, b[i].printed);
    EXPECT_EQ(a[i].rank, b[i].rank);
    EXPECT_EQ(a[i].total.counts, b[i].total.counts);
  }
  const pc::Canvas pa = lockstep.picture(true), pb = straight.picture(true);
  EXPECT_TRUE(std::equal(pa.pixels().begin(), pa.pixels().end(), pb.pixels().begin(), pb.pixels().end()));
}

// Mid-race, a program that has ended shows its last screen (it has left graphics mode), one
// still running its screen as it stands.
TEST(Race, MidRaceTheEndedShowTheirLastScreenAndTheOthersTheirOwn) {
  const ProgramDescription* const programs[] = {&DSTSORT, &SELSORT};
  pc::Race race(programs, 0, pc::ClockSource::Emulated);
  std::uint64_t moment = 0;
  while (!race.ended(0)) race.advance_to(moment += pc::Clock::HZ / 10);
  ASSERT_FALSE(race.ended(1));
  const pc::Canvas now = race.picture(false);
  for (std::size_t lane = 0; lane < std::size(programs); ++lane) {
    SCOPED_TRACE(programs[lane]->name);
    const pc::VideoMemory::Bytes& expected = lane == 0 ? race.screen(0) : race.machine(1).video.bytes();
    std::size_t differ = 0;
    for (int y = 0; y < pc::VideoMemory::HEIGHT; ++y)
      for (int x = 0; x < pc::VideoMemory::WIDTH; ++x)
        differ +=
            (now.at(pc::race_tile_left(lane) + x, pc::race_tile_top(lane) + y) != 0) != pc::lit_in(expected, x, y);
    EXPECT_EQ(differ, 0u);
  }
}

// The terminal grid: the largest legible tiles that fit, inside the terminal above the status
// line, none overlapping another or its label row; none at all below the legible size.
TEST(RaceTerminal, TilesAreTheLargestThatFitOrNoneWhenTooSmall) {
  const struct Case {
    std::size_t count;
    int columns, rows;
    int across, width;  // tiles in the first row, and their width; 0 when too small
  } cases[] = {{3, 100, 30, 2, 34}, {3, 200, 20, 3, 48}, {10, 80, 24, 0, 0}, {10, 170, 30, 5, 33},
               {10, 80, 70, 2, 32}, {1, 80, 24, 1, 58},  {2, 65, 13, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " in " + std::to_string(c.columns) + " x " + std::to_string(c.rows));
    const std::vector<pc::CellArea> areas = pc::race_tile_areas(c.count, c.columns, c.rows);
    if (c.across == 0) {
      EXPECT_TRUE(areas.empty());
      continue;
    }
    ASSERT_EQ(areas.size(), c.count);
    EXPECT_EQ(std::count_if(areas.begin(), areas.end(), [&](const pc::CellArea& a) { return a.top == areas[0].top; }),
              c.across);
    for (std::size_t i = 0; i < areas.size(); ++i) {
      const pc::CellArea& a = areas[i];
      EXPECT_EQ(a.columns, c.width);
      EXPECT_GE(a.columns, pc::RaceTerminalPicture::MIN_TILE_COLUMNS);
      EXPECT_GE(a.rows, pc::RaceTerminalPicture::MIN_TILE_ROWS);
      EXPECT_NEAR(a.columns, 8 * a.rows / 3.0, 3);
      EXPECT_TRUE(a.left >= 0 && a.top >= 1 && a.left + a.columns <= c.columns && a.top + a.rows <= c.rows - 1);
      for (std::size_t j = 0; j < i; ++j) {
        const pc::CellArea& b = areas[j];
        const bool apart = a.left >= b.left + b.columns || b.left >= a.left + a.columns ||
                           a.top - 1 >= b.top + b.rows || b.top - 1 >= a.top + a.rows;
        EXPECT_TRUE(apart) << i << " and " << j;
      }
    }
  }
}

TEST(RaceTerminal, ALabelKeepsTheWholeWordsThatFitOrNone) {
  const struct Case {
    const char* text;
    std::size_t room;
    const char* shown;
  } cases[] = {
      {"selsort  Selection sort", 40, "selsort  Selection sort"},
      {"selsort  Selection sort", 23, "selsort  Selection sort"},
      {"selsort  Selection sort", 22, "selsort  Selection"},
      {"selsort  Selection sort", 17, "selsort"},
      {"selsort  Selection sort", 7, "selsort"},
      {"selsort  Selection sort", 6, ""},
      {"heapsrt4  Four-child heapsort, built by insertion", 27, "heapsrt4  Four-child"},
      {"heapsrt4  Four-child heapsort, built by insertion", 30, "heapsrt4  Four-child heapsort"},
      {"", 10, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.room));
    EXPECT_EQ(pc::words_that_fit(c.text, c.room), c.shown);
  }
}

// Each tile's label as the terminal shows it: the standing at the right, and before it the
// program and the first words of its algorithm, never a word cut.
TEST(RaceTerminal, TheLabelsCutNoWord) {
  const ProgramDescription* const programs[] = {&HEAPSRT4, &SELSORT, &SNGSORT};
  pc::Race race(programs, 10ULL * 3600 * 1'000'000, pc::ClockSource::Emulated);
  race.run_to_end();
  for (const auto& [columns, rows] : {std::pair{100, 30}, std::pair{80, 40}, std::pair{203, 61}}) {
    SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
    pc::RaceTerminalPicture picture(std::size(programs));
    picture.resize(columns, rows);
    picture.frame(race, pc::Status{"race", "1x", false, {}});
    const std::vector<pc::Race::Label> labels = race.labels();
    for (std::size_t i = 0; i < std::size(programs); ++i) {
      const pc::CellArea& area = picture.areas()[i];
      std::string shown;
      for (int c = 0; c < area.columns; ++c)
        shown += static_cast<char>(picture.cells()[static_cast<std::size_t>((area.top - 1) * columns + area.left + c)]);
      ASSERT_TRUE(shown.ends_with(labels[i].standing)) << shown;
      std::string name = shown.substr(0, shown.size() - labels[i].standing.size());
      while (!name.empty() && name.back() == ' ') name.pop_back();
      EXPECT_TRUE(labels[i].program.starts_with(name)) << shown;
      const std::size_t end = name.size();
      EXPECT_TRUE(end == labels[i].program.size() || labels[i].program[end] == ' ' || labels[i].program[end] == ',')
          << shown;
      EXPECT_GE(name.size(), std::string_view(programs[i]->name).size()) << shown;
    }
  }
}

// A frame drawn over the one before, where only the bars redrawn since are drawn again, is
// the frame drawn afresh; so is one after the help closes.
TEST(RaceTerminal, EachFrameDrawnOverTheLastIsTheFrameDrawnAfresh) {
  const ProgramDescription* const programs[] = {&DSTSORT, &HEAPSRT5, &SELSORT};
  const struct Case { int columns, rows; } cases[] = {{100, 30}, {203, 61}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
    pc::Race race(programs, 10ULL * 3600 * 1'000'000, pc::ClockSource::Emulated);
    pc::RaceTerminalPicture over(std::size(programs));
    over.resize(c.columns, c.rows);
    std::size_t differing = 0, frames = 0;
    for (std::uint64_t at = pc::Clock::HZ / 60; race.advance_to(at); at += pc::Clock::HZ / 60, ++frames) {
      pc::Status status{"race", "1x", false, {}};
      status.help = frames % 400 >= 390;
      over.frame(race, status);
      pc::RaceTerminalPicture afresh(std::size(programs));
      afresh.resize(c.columns, c.rows);
      afresh.frame(race, status);
      differing += over.cells() != afresh.cells() ? 1u : 0u;
    }
    EXPECT_GT(frames, 60u * 20);
    EXPECT_EQ(differing, 0u);
  }
}

// A watched race on a wall clock of its own, which moves only while the view listens; each
// listen types the next keys of a script, and after the script a character key.
class ScriptedView final : public pc::RaceView {
 public:
  struct Shown {
    std::string speed;
    bool paused;
    std::vector<std::string> live;  // the race's emulated time, "12.35 s", and at the end more
    bool help;
  };
  explicit ScriptedView(std::vector<std::vector<pc::Input::Kind>> script) : script_(std::move(script)) {}
  void show(const pc::Race&, const pc::Status& status) override {
    shown.push_back({status.speed, status.paused, status.live, status.help});
  }
  void listen(pc::WallTime deadline, std::vector<pc::Input>& inputs) override {
    now_ = std::max(now_, deadline);
    if (calls_ >= script_.size()) inputs.push_back({pc::Input::Kind::Character, 'x'});
    else
      for (pc::Input::Kind kind : script_[calls_]) inputs.push_back({kind});
    ++calls_;
  }
  // A millisecond goes by at each look, so that at full speed the race is shown now and then.
  pc::WallTime now() const override { return now_ += std::chrono::milliseconds(1); }
  std::vector<Shown> shown;

 private:
  std::vector<std::vector<pc::Input::Kind>> script_;
  std::size_t calls_ = 0;
  mutable pc::WallTime now_{};
};

constexpr std::uint64_t TEN_O_CLOCK = 10ULL * 3600 * 1'000'000;
const ProgramDescription* const TWO[] = {&DSTSORT, &QUIKSORT};

TEST(RaceWatched, TheSpeedKeysActAsOnOneProgram) {
  using K = pc::Input::Kind;
  const struct Step {
    K key;
    const char* speed;  // shown after it
  } steps[] = {{K::Slower, "1/2x"},   {K::Faster, "1x"},    {K::Faster, "2x"},
               {K::FullSpeed, "max"}, {K::FullSpeed, "2x"}, {K::Slower, "1x"}};
  std::vector<std::vector<K>> script;
  for (const Step& step : steps) script.push_back({step.key});
  // Enough calls of nothing after, that the race runs on at the last speed and not to the key.
  script.resize(script.size() + 10);
  ScriptedView view(script);
  pc::Race race(TWO, TEN_O_CLOCK, pc::ClockSource::Emulated);
  ASSERT_TRUE(pc::watch_race(race, view, 1));
  ASSERT_GT(view.shown.size(), std::size(steps));
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(view.shown[i].speed, steps[i].speed);
  }
}

TEST(RaceWatched, PausedTheRaceStandsAndEachStepRunsItOneFrameOn) {
  using K = pc::Input::Kind;
  // Paused after the first frame, three steps, the third after two calls of nothing, then on.
  ScriptedView view({{K::Pause}, {K::Step}, {K::Step}, {}, {}, {K::Step}, {K::Pause}, {}});
  pc::Race race(TWO, TEN_O_CLOCK, pc::ClockSource::Emulated);
  ASSERT_TRUE(pc::watch_race(race, view, 1));
  std::vector<ScriptedView::Shown> paused;
  for (const auto& shown : view.shown)
    if (shown.paused) paused.push_back(shown);
  // Standing still, the race is drawn again only when something changed: the pause, then each step.
  ASSERT_EQ(paused.size(), 4u);
  // The race's time in hundredths: 1/60 s on is one or two of them.
  auto hundredths = [](const std::vector<std::string>& live) { return std::lround(std::stod(live.front()) * 100); };
  std::size_t steps = 0;
  for (std::size_t i = 1; i < paused.size(); ++i) {
    const long on = hundredths(paused[i].live) - hundredths(paused[i - 1].live);
    if (on == 0) continue;
    ++steps;
    EXPECT_TRUE(on == 1 || on == 2) << paused[i].live.front() << " after " << paused[i - 1].live.front();
  }
  EXPECT_EQ(steps, 3u);
}

TEST(RaceWatched, TheEndStaysUntilAKeyAndClosingEndsTheRaceWhereItStands) {
  const struct Case {
    std::vector<std::vector<pc::Input::Kind>> script;
    double speed;
    bool to_the_end;
  } cases[] = {{{}, pc::FULL_SPEED, true}, {{{}, {}, {pc::Input::Kind::Close}}, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to_the_end);
    ScriptedView view(c.script);
    pc::Race race(TWO, TEN_O_CLOCK, pc::ClockSource::Emulated);
    EXPECT_EQ(pc::watch_race(race, view, c.speed), c.to_the_end);
    EXPECT_EQ(race.ended(0) && race.ended(1), c.to_the_end);
    EXPECT_EQ(view.shown.back().live.back() == "finished: any key ends the race", c.to_the_end);
  }
}

// F1 shows the help and holds the race where it stands; the next key, whatever it is, only
// closes it, and the race goes on.
TEST(RaceWatched, TheHelpHoldsTheRaceUntilAnyKeyClosesIt) {
  using K = pc::Input::Kind;
  // Open for four frames of wall time, closed by a character; open for one, closed by F10.
  const std::vector<std::vector<K>> scripts[] = {{{}, {}, {K::Help}, {}, {}, {}}, {{}, {K::Help}, {K::Faster}, {}}};
  for (const auto& script : scripts) {
    SCOPED_TRACE(script.size());
    ScriptedView view(script);
    pc::Race race(TWO, TEN_O_CLOCK, pc::ClockSource::Emulated);
    ASSERT_TRUE(pc::watch_race(race, view, 1));
    // The help is drawn as it opens; the picture standing still, not again until it closes.
    const auto help = std::find_if(view.shown.begin(), view.shown.end(), [](const auto& shown) { return shown.help; });
    ASSERT_NE(help, view.shown.end());
    ASSERT_NE(help + 1, view.shown.end());
    EXPECT_FALSE(help[1].help);
    // The race went on from where the help held it, one frame (1/60 s) on, not the frames it
    // was open for; and the key that closed it did nothing else.
    const auto hundredths = [](const std::string& time) { return std::lround(std::stod(time) * 100); };
    EXPECT_LE(hundredths(help[1].live.front()) - hundredths(help->live.front()), 2);
    EXPECT_EQ(help[1].speed, "1x");
    EXPECT_EQ(view.shown.back().live.back(), "finished: any key ends the race");
  }
}

// The help's last line tells the show's settings: the speed, and whether it is paused and the
// highlight on.
TEST(RaceWatched, TheHelpTellsTheSpeedThePauseAndTheHighlight) {
  const std::vector<pc::Highlight> highlights(2);
  const struct Case {
    bool paused;
    const std::vector<pc::Highlight>* highlights;
    const char* told;
  } cases[] = {{false, nullptr, "Now: race, speed 2x"},
               {true, nullptr, "Now: race, speed 2x, paused"},
               {true, &highlights, "Now: race, speed 2x, paused, highlight on"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.told);
    pc::Status status{"race", "2x", c.paused, {}};
    status.highlights = c.highlights;
    EXPECT_EQ(pc::race_help_lines(status).back(), c.told);
  }
}

// The recording follows emulated time alone: watched, whatever the speed keys and the pauses
// do, it is the very file the race run straight through writes.
TEST(RaceWatched, TheRecordingIsTheSameAsHeadless) {
  if (!pc::gif_recording_built()) GTEST_SKIP() << "GIF recording is not built in";
  using K = pc::Input::Kind;
  auto record = [](const std::string& path, ScriptedView* view) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    pc::Race race(TWO, TEN_O_CLOCK, pc::ClockSource::Emulated);
    const std::unique_ptr<pc::RaceRecording> recording = pc::RaceRecording::start(race, file, 4, 0xFFFFFF);
    race.observe(*recording);
    if (view != nullptr) EXPECT_TRUE(pc::watch_race(race, *view, 4));
    else race.run_to_end();
    EXPECT_EQ(recording->finish(race).line(), "");
    std::fclose(file);
    return read_file(path);
  };
  ScriptedView view({{}, {K::Faster}, {K::Pause}, {K::Step}, {}, {K::Pause}, {K::FullSpeed}, {}, {K::Slower}});
  const std::string watched = record(temp_path("watched.gif"), &view);
  const std::string headless = record(temp_path("headless.gif"), nullptr);
  EXPECT_GT(headless.size(), 1000u);
  EXPECT_TRUE(watched == headless);
}

// Keeps the samples it is given, as the audio device would play them.
struct KeptSamples final : pc::SampleSink {
  void play(std::span<const std::int16_t> samples) override { kept.insert(kept.end(), samples.begin(), samples.end()); }
  std::vector<std::int16_t> kept;
};

// The stereo samples of the WAV that `sorttest race dstsort quiksort --sound=FILE.wav` writes
// headless from 10:00, after its 44-byte header.
std::vector<std::int16_t> wav_of_two() {
  const std::string path = temp_path("race.wav");
  std::string out;
  EXPECT_EQ(
      run_program("sorttest", "race dstsort quiksort --display=none " + std::string(START) + " --sound=" + path, out),
      0);
  const std::string bytes = read_file(path);
  std::vector<std::int16_t> samples(bytes.size() < 44 ? 0 : (bytes.size() - 44) / 2);
  std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
  std::filesystem::remove(path);
  return samples;
}

// The race's sound as the person watching hears it, the keys of `script` typed as it is watched:
// made as the race's session makes it, each frame's samples handed on as the frame is shown.
std::vector<std::int16_t> heard_of_two(std::vector<std::vector<pc::Input::Kind>> script) {
  KeptSamples device;
  pc::RaceSound sound(std::size(TWO), 1, device);
  pc::Race race(TWO, TEN_O_CLOCK, pc::ClockSource::Emulated, {},
                [&](std::size_t lane, pc::Machine& machine) { return sound.instrument(lane, machine); });
  ScriptedView view(std::move(script));
  EXPECT_TRUE(pc::watch_race(race, view, 1, pc::Highlighting::Off,
                             [&](const pc::Sound::Hearing& hearing) { sound.hear(race, hearing); }));
  sound.finish(race);
  return device.kept;
}

// Stereo samples of the frames of 1/60 s from `from` up to `to`, or to the end with TO_THE_END.
constexpr std::size_t TO_THE_END = SIZE_MAX;
std::span<const std::int16_t> frames_of(const std::vector<std::int16_t>& stereo, std::size_t from, std::size_t to) {
  constexpr std::size_t FRAME = 2 * pc::SAMPLE_RATE / 60;
  const std::size_t end = to > stereo.size() / FRAME ? stereo.size() : to * FRAME;
  const std::size_t start = std::min(end, from * FRAME);
  return std::span(stereo).subspan(start, end - start);
}

// Heard live, the race's sound is its WAV's, panned the same, at the speed the race is shown:
// at max the PCs' own pace, as the WAV's at 1x; faster, shorter by as much.
TEST(RaceWatched, TheSoundHeardIsTheWavsAtTheSpeedShown) {
  using K = pc::Input::Kind;
  const std::vector<std::int16_t> wav = wav_of_two();
  ASSERT_GT(wav.size(), 2u * 10 * pc::SAMPLE_RATE);
  const struct Case {
    const char* keys;
    std::vector<std::vector<K>> script;
    double length;  // of the WAV's
  } cases[] = {{"none", {}, 1}, {"F12", {{K::FullSpeed}}, 1}, {"F10", {{K::Faster}}, 0.5}, {"F9", {{K::Slower}}, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const std::vector<std::int16_t> heard = heard_of_two(c.script);
    if (c.length == 1) {
      EXPECT_TRUE(heard == wav) << heard.size() << " samples heard, " << wav.size() << " in the WAV";
    } else {
      EXPECT_NEAR(static_cast<double>(heard.size()) / static_cast<double>(wav.size()), c.length, 0.01);
      // The first frame, shown before the key, is the WAV's.
      EXPECT_TRUE(std::ranges::equal(frames_of(heard, 0, 1), frames_of(wav, 0, 1)));
    }
  }
}

// F8 turns the race's sound off, ramping down to silence, and on again: then it is the WAV's
// own again, its tones having gone on unheard.
TEST(RaceWatched, F8TurnsTheSoundOffAndOnAgain) {
  using K = pc::Input::Kind;
  const std::vector<std::int16_t> wav = wav_of_two();
  // Off at the 60th frame's listen, on again at the 300th's.
  std::vector<std::vector<K>> script(300);
  script[59] = script[299] = {K::Sound};
  const std::vector<std::int16_t> heard = heard_of_two(script);
  ASSERT_EQ(heard.size(), wav.size());
  const auto silent = [](std::span<const std::int16_t> samples) {
    return std::ranges::all_of(samples, [](std::int16_t sample) { return sample == 0; });
  };
  EXPECT_TRUE(std::ranges::equal(frames_of(heard, 0, 59), frames_of(wav, 0, 59)));
  EXPECT_TRUE(silent(frames_of(heard, 62, 300)));
  EXPECT_FALSE(silent(frames_of(wav, 62, 300)));
  // Back from the frame whose sound is heard again (the view's clock runs a little ahead of the
  // frames it listens at), past its ramp up, the WAV's own.
  std::size_t back = 300;
  while (back < 600 && silent(frames_of(heard, back, back + 1))) ++back;
  ASSERT_LT(back, 600u);
  EXPECT_TRUE(std::ranges::equal(frames_of(heard, back + 3, TO_THE_END), frames_of(wav, back + 3, TO_THE_END)));
}

constexpr const char* THREE = "race selsort shlsort quiksort ";

TEST(RaceTerminal, ThreeProgramsRaceInTmuxWithTheirLabelsAndRanks) {
  SORTTEST_NEEDS(have_tool("tmux"), "tmux is not installed");
  TerminalRun run("sorttest", std::string(THREE) + "--speed=max " + START);
  // The ranks as the headless race gives them.
  std::string table;
  ASSERT_EQ(run_program("sorttest", std::string(THREE) + "--display=none " + START, table), 0);
  const std::vector<Figures> rows = parse_table(table);
  ASSERT_EQ(rows.size(), 3u) << table;
  EXPECT_TRUE(run.shows("race   speed max")) << run.pane().capture();
  EXPECT_EQ(run.pane().format("#{alternate_on}"), "1");
  EXPECT_EQ(run.pane().format("#{cursor_flag}"), "0");
  ASSERT_TRUE(run.shows("any key ends the race")) << run.pane().capture();
  const std::string screen = run.pane().capture();
  for (const Figures& row : rows) {
    SCOPED_TRACE(row.at("program"));
    EXPECT_NE(screen.find(row.at("program") + "  " + row.at("algorithm").substr(0, 8)), std::string::npos) << screen;
    EXPECT_NE(screen.find(" #" + row.at("rank") + "  "), std::string::npos) << screen;
  }
  run.pane().send_keys("Enter");
  EXPECT_EQ(run.exit_code(), 0);
  run.expect_terminal_restored();
  // The standings stand on the normal screen afterwards.
  EXPECT_TRUE(run.shows(rows[0].at("algorithm"))) << run.pane().capture();
}

// Watched in the terminal, --sound is heard on the host's audio device in stereo, each program in
// the channel of its tile's column; where none opens, one line says why and the race goes on to
// its end, silent. SDL's disk driver stands for the device, writing what it plays to a file, and
// ALSA without its sound card for a host that has none; the pane's shell has them from the tmux
// server, which has the test's environment.
TEST(RaceTerminal, TheSoundIsHeardInStereoOrTheRaceGoesOnSilent) {
  SORTTEST_NEEDS(have_tool("tmux"), "tmux is not installed");
  const std::string played = temp_path("played.raw"), errors = temp_path("errors.txt");
  const struct Case {
    const char* driver;
    bool heard;
  } cases[] = {{"disk", SORTTEST_WINDOW_BUILT != 0}, {"alsa", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver);
    ::setenv("SDL_AUDIODRIVER", c.driver, 1);
    ::setenv("SDL_DISKAUDIOFILE", played.c_str(), 1);
    ::setenv("ALSA_CARD", "no-such-card", 1);
    {
      TerminalRun run("sorttest", "race dstsort quiksort --speed=20 --sound " + std::string(START) + " 2>" + errors);
      for (const char* name : {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE", "ALSA_CARD"}) ::unsetenv(name);
      ASSERT_TRUE(run.shows("any key ends the race")) << run.pane().capture();
      run.pane().send_keys("Enter");
      EXPECT_EQ(run.exit_code(), 0);
    }
    const std::string said = read_file(errors);
    if (c.heard) {
      EXPECT_EQ(said, "");
      // Pairs of 16-bit samples, left then right: dstsort's tones on the left, quiksort's on the right.
      const std::string bytes = read_file(played);
      std::vector<std::int16_t> samples(bytes.size() / 2);
      std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
      std::size_t left = 0, right = 0, apart = 0;
      for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
        left += samples[i] != 0 ? 1u : 0u;
        right += samples[i + 1] != 0 ? 1u : 0u;
        apart += samples[i] != samples[i + 1] ? 1u : 0u;
      }
      EXPECT_GT(left, 0u) << bytes.size() << " bytes";
      EXPECT_GT(right, 0u);
      EXPECT_GT(apart, 0u);
    } else {
      EXPECT_TRUE(said.starts_with("sorttest race: --sound: cannot be heard: ")) << said;
      EXPECT_TRUE(said.ends_with("; the race goes on silent\n")) << said;
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
    std::filesystem::remove(played);
    std::filesystem::remove(errors);
  }
}

TEST(RaceTerminal, CtrlCMidRaceGives130AndLeavesNoFile) {
  SORTTEST_NEEDS(have_tool("tmux"), "tmux is not installed");
  const std::string stats = temp_path("interrupted.json");
  TerminalRun run("sorttest", std::string(THREE) + "--speed=1 --stats=" + stats + " " + START);
  ASSERT_TRUE(run.shows("race   speed 1x")) << run.pane().capture();
  run.undergo({"Ctrl+C", "C-c", nullptr});
  EXPECT_EQ(run.exit_code(), 130);
  run.expect_terminal_restored();
  EXPECT_FALSE(std::filesystem::exists(stats));
}

TEST(RaceTerminal, F1ShowsTheRacesHelpInTheColourAndAnyKeyClosesIt) {
  SORTTEST_NEEDS(have_tool("tmux"), "tmux is not installed");
  TerminalRun run("sorttest", std::string(THREE) + "--speed=1/4 --colour=amber " + START);
  ASSERT_TRUE(run.shows("race   speed 1/4x")) << run.pane().capture();
  static const std::regex AMBER("\x1b\\[(?:[0-9;]*;)?38;(?:5;214|2;255;176;0)m");
  EXPECT_TRUE(eventually([&] { return std::regex_search(run.pane().capture("-e"), AMBER); }))
      << run.pane().capture("-e");
  for (const char* show : {"F1", "?"}) {
    SCOPED_TRACE(show);
    run.pane().send_keys(show);
    ASSERT_TRUE(run.shows("Hot keys of the race")) << run.pane().capture();
    EXPECT_TRUE(run.shows("Now: race, speed 1/4x")) << run.pane().capture();
    run.pane().send_keys("F12");  // a hot key, had the help not taken it
    ASSERT_TRUE(run.lost("Hot keys")) << run.pane().capture();
    EXPECT_TRUE(run.shows("race   speed 1/4x")) << run.pane().capture();
  }
  run.pane().send_keys("F12");
  ASSERT_TRUE(run.shows("any key ends the race")) << run.pane().capture();
  run.pane().send_keys("Enter");
  EXPECT_EQ(run.exit_code(), 0);
  run.expect_terminal_restored();
}

}  // namespace
}  // namespace sorttest
