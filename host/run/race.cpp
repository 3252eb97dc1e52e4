/*
 * Runs several programs side by side, each on its own machine in its own lane, and ranks them by
 * the emulated cycles their phases took. advance_to() brings the lanes to a common emulated moment
 * through step_to(), stopping on the way wherever an observer is due, while run_to_end() can take
 * the lanes one after another when nobody observes. Once lanes have ended, standings() gathers
 * their statistics and the times found in their console output. The labels, the picture, the table
 * and the JSON text are made from those standings.
 */
#include "host/run/race.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "machine/keyboard.h"
#include "program/json_text.h"
#include "program/text_table.h"

namespace pc {

std::string too_many_entrants(std::size_t named) {
  return std::to_string(named) + " programs named; a race takes at most " + std::to_string(MOST_ENTRANTS) +
         " (the ten three times over)";
}
namespace {

// Whether `text` at `at` holds a time as the programs print it: H:MM:SS.hh or HH:MM:SS.hh.
std::size_t time_length(std::string_view text, std::size_t at) {
  auto digit = [&](std::size_t i) {
    return at + i < text.size() && std::isdigit(static_cast<unsigned char>(text[at + i]));
  };
  auto is = [&](std::size_t i, char c) { return at + i < text.size() && text[at + i] == c; };
  // A second digit decides between the two shapes, and the fixed offsets after the hours follow
  // from it: "0:01:23.45" has h = 1 and length 10, "10:01:23.45" has h = 2 and length 11. Zero
  // means that no time starts here.
  const std::size_t hours = digit(1) ? 2 : 1;
  if (!digit(0)) return 0;
  const std::size_t h = hours;
  const bool shaped = is(h, ':') && digit(h + 1) && digit(h + 2) && is(h + 3, ':') && digit(h + 4) && digit(h + 5) &&
                      is(h + 6, '.') && digit(h + 7) && digit(h + 8);
  return shaped ? h + 9 : 0;
}

std::string seconds_text(double seconds) { return fixed_point(seconds, 2) + " s"; }

// The hundredths of a second a time printed as H:MM:SS.hh stands for.
std::int64_t printed_hundredths(std::string_view printed) {
  const std::size_t hours = printed.find(':');
  auto number = [&](std::size_t at, std::size_t length) {
    std::int64_t value = 0;
    for (char digit : printed.substr(at, length)) value = 10 * value + (digit - '0');
    return value;
  };
  // The offsets count from the first colon, so hours of one or two digits both work. "0:01:23.45"
  // gives (1 * 60 + 23) * 100 + 45 = 8345. The text must already have the shape time_length()
  // accepts, as nothing is checked here.
  return ((number(0, hours) * 60 + number(hours + 1, 2)) * 60 + number(hours + 4, 2)) * 100 + number(hours + 7, 2);
}

// Hundredths of a second as the programs print a time: H:MM:SS.hh.
std::string printed_time(std::int64_t hundredths) {
  // The inverse of printed_hundredths(): 8345 becomes 0 hours, 8345 / 6000 = 1 minute, 83 % 60 =
  // 23 seconds and 45 hundredths, "0:01:23.45".
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%02lld", static_cast<long long>(hundredths / 360000),
                static_cast<long long>(hundredths / 6000 % 60), static_cast<long long>(hundredths / 100 % 60),
                static_cast<long long>(hundredths % 100));
  return text;
}

// The phases' printed times added up, as the programs print a time; "-" when none was printed.
std::string printed_total(const std::vector<std::string>& printed) {
  if (printed.empty()) return "-";
  std::int64_t hundredths = 0;
  for (const std::string& time : printed) hundredths += printed_hundredths(time);
  return printed_time(hundredths);
}

}  // namespace

std::vector<std::string> printed_elapsed_times(std::string_view console_text) {
  std::vector<std::string> times;
  for (std::size_t at = 0; at < console_text.size();) {
    const std::size_t length = time_length(console_text, at);
    if (length == 0) {
      ++at;
      continue;
    }
    times.emplace_back(console_text.substr(at, length));
    // Skips the whole time, or the scan would find "2:34:56.78" again inside "12:34:56.78".
    at += length;
  }
  std::vector<std::string> elapsed;
  // Times are taken in threes and the third of each group is kept as the elapsed one: six times
  // give those at 2 and 5. A group cut short at the end adds nothing.
  for (std::size_t i = 2; i < times.size(); i += 3) elapsed.push_back(times[i]);
  return elapsed;
}

Race::Race(std::span<const sorttest::ProgramDescription* const> programs, std::uint64_t start_micros, ClockSource clock,
           const sorttest::Input& input, const LaneInstruments& instruments, bool compares_told)
    : input_(input), compares_told_(compares_told) {
  for (const sorttest::ProgramDescription* program : programs) {
    auto lane = std::make_unique<Lane>(*program);
    Machine& machine = lane->run.machine();
    machine.clock.start_at(start_micros);
    machine.clock.set_source(clock);
    // Attached before run.start(), which attaches the run itself as the last instrument, so the
    // statistics have counted an update before the run stops at it.
    machine.attach(lane->statistics);
    if (instruments) lane->bar_watchers = instruments(lanes_.size(), machine);
    if (compares_told) lane->compare_watchers.push_back(&lane->latest_compare);
    // The program first runs at the first advance, so the lambda must hold what lives until then.
    // The lane is on the heap and keeps its address when its pointer moves into lanes_; the input
    // is copied; the description is held by reference and must outlive the run.
    lane->run.start([&described = *program, input, &lane = *lane](Machine& on) {
      return sorttest::run_on(on, described, lane.bar_watchers, input, lane.compare_watchers);
    });
    lanes_.push_back(std::move(lane));
  }
}

bool Race::advance_to(std::uint64_t cycle) {
  for (;;) {
    std::uint64_t moment = cycle;
    // The nearest moment comes first: with a goal of 1000 and an observer due at 400, the lanes
    // step to 400, the observer is called, and only then do they go on. An observer must move its
    // next moment on when called, or this loop would repeat the same step. If no lane is left
    // running after a step, the observers due there are not called.
    for (const Observer* observer : observers_) moment = std::min(moment, observer->next_moment());
    if (!step_to(moment)) return false;
    for (Observer* observer : observers_)
      if (observer->next_moment() == moment) observer->at_moment(*this);
    if (moment == cycle) return true;
  }
}

// Takes the lanes in turn up to `cycle` and answers whether at least one has still not reached its
// end.
bool Race::step_to(std::uint64_t cycle) {
  bool running = false;
  for (const auto& lane : lanes_) {
    if (lane->ended) continue;
    // A machine already at or past the moment (one long piece of work can carry it beyond
    // several) waits there for the others.
    if (lane->run.machine().clock.cycles() >= cycle) {
      running = true;
      continue;
    }
    for (;;) {
      const ProgramRun::Stop stop = lane->run.advance(Until{.cycle = cycle});
      if (stop == ProgramRun::Stop::KeyWait) {
        // A wait for a key is answered on the lane's own screen and the same moment asked for
        // again, so the wait does not end the lane's step early.
        lane->screen.wait_for_key(lane->run.machine());
        continue;
      }
      lane->ended = stop == ProgramRun::Stop::End;
      break;
    }
    running = running || !lane->ended;
  }
  return running;
}

void Race::run_to_end() {
  if (!observers_.empty()) {
    // Observers need the lanes to meet at their moments, so the lanes advance together; without
    // them no lane has to wait for another.
    advance_to(Clock::NEVER);
    return;
  }
  for (const auto& lane : lanes_) {
    if (lane->ended) continue;
    lane->run.show_on(lane->screen);
    lane->ended = true;
  }
}

std::vector<Standing> Race::standings() const {
  std::vector<Standing> standings;
  for (const auto& lane : lanes_) {
    // Lanes still running are left out, so a rank holds only among those that have ended so far.
    if (!lane->ended) continue;
    Standing standing{.program = &lane->program,
                      .phases = lane->statistics.phases(),
                      .printed = printed_elapsed_times(lane->screen.output),
                      .total = {}};
    for (const PhaseStats& phase : standing.phases) {
      for (std::size_t t = 0; t < TALLY_COUNT; ++t) standing.total.counts[t] += phase.counts[t];
      standing.total.cycles += phase.cycles;
      standing.total.host += phase.host;
    }
    standings.push_back(std::move(standing));
  }
  for (Standing& standing : standings)
    standing.rank = 1 + static_cast<int>(std::count_if(standings.begin(), standings.end(), [&](const Standing& other) {
                      return other.total.cycles < standing.total.cycles;
                    }));
  return standings;
}

std::vector<Race::Label> Race::labels() const {
  const std::vector<Standing> finished = standings();
  std::vector<Label> labels;
  for (const auto& lane : lanes_) {
    Label label{sorttest::run_title(lane->program.name, input_) + "  " + std::string(lane->program.algorithm), {}};
    for (const Standing& s : finished)
      if (s.program == &lane->program)
        label.standing = "#" + std::to_string(s.rank) + "  " + seconds_text(s.total.emulated_seconds());
    // No standing was found, so the lane is still running: its clock's time so far is shown,
    // without a rank.
    if (label.standing.empty())
      label.standing =
          seconds_text(static_cast<double>(lane->run.machine().clock.cycles()) / static_cast<double>(Clock::HZ));
    labels.push_back(std::move(label));
  }
  return labels;
}

Canvas Race::picture(bool final) const {
  // Rounded up, so that a last row only partly filled still gets its height. The gap is taken off
  // once each way below, as none follows the last tile.
  const std::size_t rows = (lanes_.size() + RACE_COLUMNS - 1) / RACE_COLUMNS;
  const int columns = static_cast<int>(std::min<std::size_t>(lanes_.size(), RACE_COLUMNS));
  Canvas canvas(columns * RACE_TILE_WIDTH - RACE_GAP, static_cast<int>(rows) * RACE_TILE_HEIGHT - RACE_GAP,
                RACE_BAND_GREY);
  const std::vector<Label> tile_labels = labels();
  for (std::size_t i = 0; i < lanes_.size(); ++i) {
    const int left = race_tile_left(i), top = race_tile_top(i);
    canvas.picture(left, top, final ? final_screen(i) : screen(i));
    const Label& label = tile_labels[i];
    constexpr int GLYPH = 8;
    canvas.text(left, top - RACE_LABEL_HEIGHT + RACE_LABEL_INSET, label.program, RACE_LIT);
    // Aligned to the right edge of the tile's screen at 8 pixels a character: a standing of 10
    // characters starts 80 pixels before it.
    canvas.text(left + VideoMemory::WIDTH - static_cast<int>(label.standing.size()) * GLYPH,
                top - RACE_LABEL_HEIGHT + RACE_LABEL_INSET, label.standing, RACE_LIT);
  }
  return canvas;
}

std::vector<std::vector<std::string>> standings_rows(std::span<const Standing> standings) {
  std::vector<const Standing*> ranked;
  for (const Standing& standing : standings) ranked.push_back(&standing);
  // Sorts pointers, leaving the caller's standings in place; being stable, it keeps lanes of equal
  // rank in the order given.
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const Standing* a, const Standing* b) { return a->rank < b->rank; });
  std::vector<std::vector<std::string>> rows{
      {"rank", "program", "algorithm", "build", "sort", "total", "redraws", "comparisons"}};
  for (const Standing* s : ranked) {
    // A heap program prints its build's time, then its sort's; the others the sort's alone.
    const std::string build = s->printed.size() > 1 ? s->printed.front() : "-";
    const std::string sort = s->printed.empty() ? "-" : s->printed.back();
    // The total adds the printed times, so it agrees with the columns beside it, while the rank
    // comes from cycles: two rows may show the same total and still differ in rank.
    rows.push_back({std::to_string(s->rank), std::string(s->program->name), std::string(s->program->algorithm), build,
                    sort, printed_total(s->printed), std::to_string(s->total.count(Tally::Redraws)),
                    std::to_string(s->total.count(Tally::Comparisons))});
  }
  return rows;
}

std::string standings_table(std::span<const Standing> standings) { return aligned_table(standings_rows(standings), 3); }

std::string standings_json(std::span<const Standing> standings, const sorttest::Input& input) {
  Json document{{"input", sorttest::input_name(input)}};
  Json& race = document["race"] = Json::array();
  // Entries keep the order of `standings`, unlike the table's rows, which are sorted by rank.
  for (const Standing& s : standings) {
    Json phases = Json::array();
    // Phases and printed times are paired by position; a phase with no printed time gets an empty
    // string.
    for (std::size_t p = 0; p < s.phases.size(); ++p)
      phases.push_back({{"name", s.phases[p].name},
                        {"printed", p < s.printed.size() ? s.printed[p] : ""},
                        {"emulated_seconds", rounded(s.phases[p].emulated_seconds(), 6)}});
    race.push_back(
        {{"rank", s.rank},
         {"program", s.program->name},
         {"algorithm", s.program->algorithm},
         {"phases", std::move(phases)},
         {"total",
          {{"printed", printed_total(s.printed)}, {"emulated_seconds", rounded(s.total.emulated_seconds(), 6)}}},
         {"redraws", s.total.count(Tally::Redraws)},
         {"comparisons", s.total.count(Tally::Comparisons)}});
  }
  return json_text(document);
}

std::uint64_t race_length(const Race& race, std::uint64_t at, bool running) {
  // Once the race is over, `at` may lie past the last finish, so the slowest lane's final cycle is
  // the length instead; a race without lanes has length 0.
  if (running) return at;
  std::uint64_t longest = 0;
  for (std::size_t lane = 0; lane < race.size(); ++lane) longest = std::max(longest, race.final_cycles(lane));
  return longest;
}

}  // namespace pc
