#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/run/canvas.h"
#include "host/run/headless.h"
#include "host/run/highlight.h"
#include "host/run/program_run.h"
#include "machine/clock.h"
#include "machine/keyboard.h"
#include "program/bar_watcher.h"
#include "program/driver.h"
#include "program/stats.h"

namespace pc {

// Where a program stands in the race once it has finished: its timed phases, the elapsed times
// it printed for them, and its place.
struct Standing {
  int rank = 0;  // 1 for the least emulated time in the timed phases
  const sorttest::ProgramDescription* program = nullptr;
  std::vector<PhaseStats> phases;    // a heap program's build, then the sort
  std::vector<std::string> printed;  // each phase's elapsed time as the program printed it, "0:00:12.65"
  PhaseStats total;                  // the phases added up
};

// The most programs a race takes, names repeated or not: the ten three times over. Each is a PC
// of its own, and the grid, the memory and the time of every frame grow with them.
constexpr std::size_t MOST_ENTRANTS = 30;
std::string too_many_entrants(std::size_t named);

// Several programs, each on a PC of its own, started at the same time of day on the same data
// and advanced in lockstep on emulated time: after each advance every machine stands at the
// same emulated moment, within one drawing (or one longer piece of the program's work, such
// as filling the records, which no frame can cut). The pauses are answered with Enter at once, so the
// race compares the work and not the waiting.
class Race {
 public:
  // What a lane's run is to be watched by, made for its machine before its program starts:
  // the instruments are attached by the maker; it answers those told of each bar redrawn.
  using LaneInstruments = std::function<std::vector<sorttest::BarWatcher*>(std::size_t lane, Machine& machine)>;

  // With `compares_told`, each lane's latest comparison is kept, for the marks of a show or a
  // recording; without, the programs are told of none.
  Race(std::span<const sorttest::ProgramDescription* const> programs, std::uint64_t start_micros, ClockSource clock,
       const sorttest::Input& input = {}, const LaneInstruments& instruments = {}, bool compares_told = false);
  Race(const Race&) = delete;
  Race& operator=(const Race&) = delete;

  // Something that takes the race at moments of its own, such as the frames of a recording or
  // the moment of a screenshot, wherever the advances asked for fall: it is shown the race
  // when every machine still running stands at the first complete point at or after its next
  // moment, and then moves that moment on.
  class Observer {
   public:
    virtual ~Observer() = default;
    virtual std::uint64_t next_moment() const = 0;  // Clock::NEVER for none
    virtual void at_moment(const Race& race) = 0;
  };
  // `observer` sees every moment of its own from now on; it outlives the race's advances.
  void observe(Observer& observer) { observers_.push_back(&observer); }

  // Advances every program still running and not yet there to the first complete point at or
  // after `cycle`, stopping on the way at the observers' moments; answers whether any still runs.
  bool advance_to(std::uint64_t cycle);
  // Runs every program still running to its end. When no one sees the moments between, each runs
  // straight through on the caller's thread, with no turns to hand over: the same work, and
  // the same pictures at the end, as in lockstep.
  void run_to_end();

  std::size_t size() const { return lanes_.size(); }
  const Machine& machine(std::size_t lane) const { return lanes_[lane]->run.machine(); }
  bool ended(std::size_t lane) const { return lanes_[lane]->ended; }
  // What the machine's screen shows now, or once its program has ended its last one (the
  // " finis." screen), which it leaves for the console at its exit.
  const VideoMemory::Bytes& screen(std::size_t lane) const {
    return ended(lane) ? final_screen(lane) : machine(lane).video.bytes();
  }
  // The lane's latest comparison, when the race was made to keep it; else null.
  const LatestCompare* compares(std::size_t lane) const {
    return compares_told_ ? &lanes_[lane]->latest_compare : nullptr;
  }
  // The screen at the program's last pause (its " finis." screen once it has ended).
  const VideoMemory::Bytes& final_screen(std::size_t lane) const { return lanes_[lane]->screen.last_pause; }
  // The emulated moment of the program's last pause: where its run ends, as a moment to show
  // is told past it.
  std::uint64_t final_cycles(std::size_t lane) const { return lanes_[lane]->screen.last_pause_cycles; }
  // The standings of the programs that have ended, in the order given.
  std::vector<Standing> standings() const;

  // What a tile's label tells: the program and its algorithm, then its emulated elapsed time
  // as it runs, or its rank and final time once it has ended ("#2  12.65 s").
  struct Label {
    std::string program;
    std::string standing;
  };
  std::vector<Label> labels() const;

  // The race as a picture: each machine's screen (as screen() tells it) in the grid below,
  // under its label; `final` takes each program's last pause (its " finis." screen) instead.
  Canvas picture(bool final) const;

 private:
  bool step_to(std::uint64_t cycle);

  // Keeps the console's text, answers each pause with Enter, and keeps the picture of the
  // latest: as the machine's instrument it would cost a call at every update of the picture.
  class LaneScreen final : public FrameScreen {
   public:
    void console_byte(std::uint8_t code) override { output.push_back(static_cast<char>(code)); }
    void wait_for_key(Machine& machine) override {
      last_pause = machine.video.bytes();
      last_pause_cycles = machine.clock.cycles();
      machine.keyboard.press(Keyboard::ENTER);
    }
    std::string output;
    VideoMemory::Bytes last_pause{};
    std::uint64_t last_pause_cycles = 0;
  };
  struct Lane {
    explicit Lane(const sorttest::ProgramDescription& described) : program(described) {}
    // A program not at its end is unwound while its instruments are still there.
    ~Lane() { run.end(); }
    const sorttest::ProgramDescription& program;
    LaneScreen screen;
    ProgramRun run{screen};
    PhaseStatistics statistics;
    std::vector<sorttest::BarWatcher*> bar_watchers;
    LatestCompare latest_compare;
    std::vector<sorttest::CompareWatcher*> compare_watchers;  // the latest comparison's keeper, when told
    bool ended = false;
  };
  std::vector<std::unique_ptr<Lane>> lanes_;
  sorttest::Input input_;  // what every program sorts
  bool compares_told_;
  std::vector<Observer*> observers_;
};

// The race's emulated time as its clock tells it: `at`, the moment its machines were last
// advanced to, while any still runs; once every program has ended, the end of the longest,
// wherever the last advance was to stop.
std::uint64_t race_length(const Race& race, std::uint64_t at, bool running);

// The grid of the race's pictures: the machines' own 640 x 200 pictures unscaled, two to a row
// in the order given, each under a label band, with a gap between the tiles.
inline constexpr int RACE_COLUMNS = 2;
inline constexpr int RACE_LABEL_HEIGHT = 16;
inline constexpr int RACE_GAP = 8;
inline constexpr int RACE_TILE_WIDTH = VideoMemory::WIDTH + RACE_GAP;                        // 648
inline constexpr int RACE_TILE_HEIGHT = RACE_LABEL_HEIGHT + VideoMemory::HEIGHT + RACE_GAP;  // 224
// The grey levels of the race's picture: the screens' black and lit pixels, and the label bands
// and gaps between, set off from the black screens. The labels' glyphs are lit, centred in the
// band's 16 rows: the program and its algorithm at the band's left, the time or the rank and
// final time ending at its right.
inline constexpr std::uint8_t RACE_DARK = 0;
inline constexpr std::uint8_t RACE_BAND_GREY = 64;
inline constexpr std::uint8_t RACE_LIT = 255;
inline constexpr int RACE_LABEL_INSET = 4;
// The top-left pixel of tile `index`'s picture.
inline constexpr int race_tile_left(std::size_t index) {
  return static_cast<int>(index % RACE_COLUMNS) * RACE_TILE_WIDTH;
}
inline constexpr int race_tile_top(std::size_t index) {
  return RACE_LABEL_HEIGHT + static_cast<int>(index / RACE_COLUMNS) * RACE_TILE_HEIGHT;
}

// Every elapsed time in a program's console text, in order: the third of each three times
// the program prints around a timed routine.
std::vector<std::string> printed_elapsed_times(std::string_view console_text);

// The standings as rows by rank, after a heading: rank, program, algorithm, each phase's
// printed elapsed time and their total (by which the ranks go), redraws and comparisons; the
// same as an aligned table, and as JSON, which names the input raced on.
std::vector<std::vector<std::string>> standings_rows(std::span<const Standing> standings);
std::string standings_table(std::span<const Standing> standings);
std::string standings_json(std::span<const Standing> standings, const sorttest::Input& input = {});

}  // namespace pc
