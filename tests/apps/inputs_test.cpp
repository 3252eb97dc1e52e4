// The other inputs: what each kind puts in slots 1 to 639, and the ten programs run on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>

#include "host/options.h"
#include "program/catalogue.h"
#include "program/generator.h"
#include "program/input.h"
#include "support/host/fixtures.h"
#include "support/host/watching.h"

namespace sorttest::testing {
namespace {

// The generated records of every slot, after the input's rearrangement.
RecordArray arranged(const Input& input) {
  Testbed b;
  b.w.generator_state = generator_seed(input);
  FILL_RECORDS(b.w);
  ARRANGE_INPUT(b.w, input);
  return b.w.records;
}

std::vector<Record> shown(const RecordArray& records) { return {records.begin() + 1, records.begin() + 1 + SORT_LAST}; }

TEST(Inputs, NamesReadBackAndBadOnesAreRefused) {
  for (const InputKindName& kind : input_kinds()) {
    SCOPED_TRACE(kind.name);
    const Input input = kind.kind == InputKind::Seed ? Input{InputKind::Seed, 7} : Input{kind.kind};
    EXPECT_EQ(input_from_name(input_name(input)), input);
    EXPECT_NE(pc::INPUT_VALUES.find(kind.name), std::string_view::npos) << "the help and completion name it";
  }
  EXPECT_EQ(input_from_name("seed:0"), (Input{InputKind::Seed, 0}));
  EXPECT_EQ(input_from_name("seed:4294967295"), (Input{InputKind::Seed, 4294967295u}));
  EXPECT_EQ(input_from_name("original"), Input{});
  for (const char* bad : {"", "Sorted", "seed", "seed:", "seed:N", "seed:-1", "seed:+1", "seed: 1", "seed:1x",
                          "seed:4294967296", "seed:99999999999999999999", "reverse"})
    EXPECT_FALSE(input_from_name(bad)) << bad;
}

TEST(Inputs, TheManualAndTheHelpDescribeEveryKind) {
  const std::string manual = read_file(SORTTEST_SOURCE_DIR "/docs/sorttest.1");
  const std::string inputs =
      manual.substr(manual.find(".SH INPUTS"), manual.find(".SH DISPLAY") - manual.find(".SH INPUTS"));
  std::string help;
  ASSERT_EQ(run_program("selsort", "--help", help), 0);
  for (const InputKindName& kind : input_kinds()) {
    SCOPED_TRACE(kind.name);
    const std::string name(kind.name);
    const bool seed = kind.kind == InputKind::Seed;
    EXPECT_NE(inputs.find(seed ? ".BI seed: N\n" : ".B " + name + "\n"), std::string::npos);
    EXPECT_NE(help.find("\n  " + name + " "), std::string::npos);
  }
}

TEST(Inputs, EachKindHoldsTheGeneratedRecordsAsItsHelpSays) {
  const RecordArray original = arranged({});
  std::vector<Record> sorted = shown(original);
  std::ranges::stable_sort(sorted, {}, key_number);
  struct Case {
    InputKind kind;
    std::vector<Record> expected;
  };
  std::vector<Record> reversed(sorted.rbegin(), sorted.rend());
  std::vector<Record> nearly = sorted;
  for (std::size_t first = 0; first < 640; first += 64) std::swap(nearly[first], nearly[first + 13]);
  std::vector<Record> pipe;
  for (std::size_t p = 0; p < SORT_LAST; p += 2) pipe.push_back(sorted[p]);
  for (std::size_t p = SORT_LAST - 2;; p -= 2) {
    pipe.push_back(sorted[p]);
    if (p == 1) break;
  }
  std::vector<Record> few = shown(original);
  for (Record& r : few) {
    const char* groups = "CCCCCHHHHHMMMMMRRRRRWWWWW";
    r.key = {static_cast<std::uint8_t>(groups[r.key[0] - 'A']), static_cast<std::uint8_t>(groups[r.key[0] - 'A'])};
  }
  const Case cases[] = {{InputKind::Original, shown(original)}, {InputKind::Sorted, sorted},
                        {InputKind::Reversed, reversed},        {InputKind::NearlySorted, nearly},
                        {InputKind::OrganPipe, pipe},           {InputKind::FewDistinct, few}};
  for (const Case& c : cases) {
    const RecordArray records = arranged({c.kind});
    SCOPED_TRACE(input_name({c.kind}));
    EXPECT_EQ(shown(records), c.expected);
    EXPECT_EQ(records[0], original[0]);
    EXPECT_TRUE(std::equal(records.begin() + SORT_LAST + 1, records.end(), original.begin() + SORT_LAST + 1))
        << "every slot beyond the shown ones as generated";
  }
  EXPECT_EQ(pipe[319].key, sorted.back().key) << "the peak in slot 320";
}

TEST(Inputs, ASeedStartsTheGeneratorForAllSlots) {
  const RecordArray original = arranged({});
  for (std::uint32_t seed : {0u, 1u, 4294967295u}) {
    SCOPED_TRACE(seed);
    Testbed b;
    b.w.generator_state = seed;
    FILL_RECORDS(b.w);
    const RecordArray records = arranged({InputKind::Seed, seed});
    EXPECT_EQ(records, b.w.records);
    std::size_t differing = 0;
    for (std::size_t slot = 1; slot <= FILL_COUNT; ++slot) differing += records[slot].key != original[slot].key;
    EXPECT_GT(differing, FILL_COUNT / 2);
  }
  EXPECT_EQ(arranged({InputKind::Seed, LCG_SEED}), arranged({})) << "the fixed seed is the original";
}

// A program run headless with a trace: the trace's lines, the exit code, the transcript.
struct TracedRun {
  int code;
  std::string transcript;
  std::vector<std::string> lines;
};

TracedRun traced_run(std::string_view program, const std::string& options) {
  const std::string path = temp_path(std::string(program) + ".trace");
  TracedRun run;
  run.code = run_program(program, "--time 10:00:00.00 --trace " + path + " " + options, run.transcript);
  std::istringstream in(read_file(path));
  for (std::string line; std::getline(in, line);) run.lines.push_back(line);
  return run;
}

// The records by slot at each pause, from the input's records replayed with the trace's
// redraws (the program never draws slot 1 before its sort, so the trace alone cannot tell it).
struct Replay {
  std::map<int, std::string> bars;                   // slot -> "KK 0001", as last written
  std::vector<std::map<int, std::string>> at_pause;  // the records at each pause
  std::vector<std::size_t> redraws_before_pause;     // redraws since the pause before
};

std::string record_text(const Record& r) {
  return std::string(r.key.begin(), r.key.end()) + " " + std::string(r.serial.begin(), r.serial.end());
}

Replay replay(const std::vector<std::string>& lines, const Input& input) {
  Replay r;
  const RecordArray records = arranged(input);
  for (int slot = 0; slot <= SORT_LAST; ++slot) r.bars[slot] = record_text(records[static_cast<std::size_t>(slot)]);
  std::size_t since = 0;
  for (const std::string& line : lines) {
    if (line == "pause") {
      r.at_pause.push_back(r.bars);
      r.redraws_before_pause.push_back(since);
      since = 0;
      continue;
    }
    const auto blank = line.find(' ');
    r.bars[std::stoi(line.substr(0, blank))] = line.substr(blank + 1);
    ++since;
  }
  return r;
}

std::vector<std::string> keys_of(const std::map<int, std::string>& bars) {
  std::vector<std::string> keys;
  for (int slot = 1; slot <= SORT_LAST; ++slot) keys.push_back(bars.at(slot).substr(0, 2));
  return keys;
}

std::vector<std::string> multiset(const std::map<int, std::string>& bars) {
  std::vector<std::string> records;
  for (int slot = 1; slot <= SORT_LAST; ++slot) records.push_back(bars.at(slot));
  std::ranges::sort(records);
  return records;
}

// Pairs of slots i < j whose keys stand in the wrong order: what insertion sort moves.
std::size_t inversions(const std::vector<std::string>& keys) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < keys.size(); ++i)
    for (std::size_t j = i + 1; j < keys.size(); ++j) count += keys[j] < keys[i];
  return count;
}

const ProgramDescription* const PROGRAMS[] = {&SELSORT,  &INSSORT,  &SHLSORT,  &HEAPSORT, &HEAPSRT2,
                                              &HEAPSRT4, &HEAPSRT5, &QUIKSORT, &SNGSORT,  &DSTSORT};

std::uint16_t binary_parent(std::uint16_t slot) { return static_cast<std::uint16_t>(slot / 2); }
std::uint16_t four_child_parent(std::uint16_t slot) { return static_cast<std::uint16_t>((slot - 2) / 4 + 1); }

TEST(Inputs, EveryProgramSortsEveryKindIntoKeyOrder) {
  for (const ProgramDescription* program : PROGRAMS) {
    for (const char* kind :
         {"sorted", "reversed", "nearly-sorted", "organ-pipe", "few-distinct", "seed:1", "seed:4294967295"}) {
      SCOPED_TRACE(std::string(program->name) + " --input=" + kind);
      const TracedRun run = traced_run(program->name, std::string("--input=") + kind);
      ASSERT_EQ(run.code, 0);
      const Replay r = replay(run.lines, *input_from_name(kind));
      // Pauses: after the generation, after the bars, [between a heap's phases,] after finis.
      ASSERT_EQ(r.at_pause.size(), program->build != nullptr ? 4u : 3u);
      const auto& given = r.at_pause[1];
      EXPECT_EQ(given, r.at_pause[0]) << "the bars drawn are the input's records";
      const auto& done = r.at_pause.back();
      const std::vector<std::string> keys = keys_of(given);
      if (std::string_view(kind) == "sorted") {
        EXPECT_TRUE(std::ranges::is_sorted(keys));
      } else if (std::string_view(kind) == "reversed") {
        EXPECT_TRUE(std::ranges::is_sorted(keys, std::greater<>()));
      }
      EXPECT_TRUE(std::ranges::is_sorted(keys_of(done)));
      EXPECT_EQ(multiset(done), multiset(given)) << "the same records, only moved";
      if (program->build != nullptr) {
        // The build leaves a heap: no key above its parent's.
        const auto parent =
            program->name == "heapsrt4" || program->name == "heapsrt5" ? four_child_parent : binary_parent;
        const std::vector<std::string> built = keys_of(r.at_pause[2]);
        for (std::uint16_t slot = 2; slot <= SORT_LAST; ++slot) EXPECT_LE(built[slot - 1], built[parent(slot) - 1]);
      }
    }
  }
}

// Facts of the routines as written, for ordered data: how many bars the first timed phase (the
// sort, or a heap program's build) redraws.
TEST(Inputs, TheRoutinesRedrawWhatTheyPromiseOnOrderedData) {
  // Each insertion copies its record to slot 0 and back and moves every larger key before it;
  // a Shell pass of gap g makes SORT_LAST - g insertions.
  constexpr std::size_t INSERTIONS = SORT_LAST - 1;
  constexpr std::size_t SHELL_INSERTIONS = 6 * SORT_LAST - (364 + 121 + 40 + 13 + 4 + 1);
  struct Case {
    const char* program;
    const char* kind;
    std::size_t (*redraws)(const std::vector<std::string>& keys);
  };
  const Case cases[] = {
      // Selection sort exchanges only when the largest key is not already last: never on sorted data.
      {"selsort", "sorted", [](const std::vector<std::string>&) -> std::size_t { return 0; }},
      {"inssort", "sorted", [](const std::vector<std::string>&) { return 2 * INSERTIONS; }},
      {"inssort", "reversed", [](const std::vector<std::string>& keys) { return 2 * INSERTIONS + inversions(keys); }},
      {"inssort", "organ-pipe", [](const std::vector<std::string>& keys) { return 2 * INSERTIONS + inversions(keys); }},
      {"shlsort", "sorted", [](const std::vector<std::string>&) { return 2 * SHELL_INSERTIONS; }},
      // Every record already in its letter's band and place: no exchange in either pass.
      {"dstsort", "sorted", [](const std::vector<std::string>&) -> std::size_t { return 0; }},
      // Descending keys are a heap already, every parent in a lower slot than its children: no
      // build, by insertion or bottom-up, in either shape, exchanges anything.
      {"heapsort", "reversed", [](const std::vector<std::string>&) -> std::size_t { return 0; }},
      {"heapsrt2", "reversed", [](const std::vector<std::string>&) -> std::size_t { return 0; }},
      {"heapsrt4", "reversed", [](const std::vector<std::string>&) -> std::size_t { return 0; }},
      {"heapsrt5", "reversed", [](const std::vector<std::string>&) -> std::size_t { return 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " --input=" + c.kind);
    const TracedRun run = traced_run(c.program, std::string("--input=") + c.kind);
    ASSERT_EQ(run.code, 0);
    const Replay r = replay(run.lines, *input_from_name(c.kind));
    ASSERT_GE(r.redraws_before_pause.size(), 3u);
    EXPECT_EQ(r.redraws_before_pause[2], c.redraws(keys_of(r.at_pause[1])));
  }
  // Insertion sort on sorted data: each record to slot 0 and straight back, in slot order.
  const TracedRun run = traced_run("inssort", "--input=sorted");
  const auto first = std::ranges::find(run.lines, "pause") - run.lines.begin();
  const auto sort_begins = std::find(run.lines.begin() + first + 1, run.lines.end(), "pause") - run.lines.begin() + 1;
  for (std::uint16_t slot = 2; slot <= SORT_LAST; ++slot) {
    const std::string& to_zero = run.lines[static_cast<std::size_t>(sort_begins + 2 * (slot - 2))];
    const std::string& back = run.lines[static_cast<std::size_t>(sort_begins + 2 * (slot - 2) + 1)];
    ASSERT_EQ(to_zero.substr(0, 2), "0 ");
    ASSERT_EQ(back, std::to_string(slot) + to_zero.substr(1));
  }
}

TEST(Inputs, OriginalIsExactlyTheRunWithoutTheOption) {
  for (const ProgramDescription* program : PROGRAMS) {
    SCOPED_TRACE(program->name);
    std::string outputs[2], traces[2], shots[2];
    const char* options[] = {"", "--input=original"};
    for (int i = 0; i < 2; ++i) {
      const std::string trace = temp_path("t" + std::to_string(i)), shot = temp_path("s" + std::to_string(i) + ".png");
      ASSERT_EQ(
          run_program(program->name,
                      std::string("--time 10:00:00.00 --trace ") + trace + " --screenshot " + shot + " " + options[i],
                      outputs[i]),
          0);
      traces[i] = read_file(trace);
      shots[i] = read_file(shot);
    }
    EXPECT_EQ(outputs[0], outputs[1]);
    EXPECT_EQ(traces[0], traces[1]);
    EXPECT_EQ(shots[0], shots[1]);
  }
}

TEST(Inputs, TheStatisticsAndTheStatusLineNameTheInput) {
  std::string out;
  ASSERT_EQ(run_command(program_path("heapsort") + " --input=seed:5 --stats 2>&1 >/dev/null </dev/null", out), 0);
  EXPECT_TRUE(out.starts_with("heapsort on seed:5: the timed phases\n")) << out;
  const std::string json = temp_path("stats.json");
  ASSERT_EQ(run_program("heapsort", "--input=seed:5 --stats=" + json, out), 0);
  const auto figures = parse_json(read_file(json));
  ASSERT_FALSE(figures.is_discarded());
  EXPECT_EQ(figures.value("program", ""), "heapsort");
  EXPECT_EQ(figures.value("input", ""), "seed:5");
  ASSERT_EQ(run_program("heapsort", "--stats=" + json, out), 0);
  const auto original = parse_json(read_file(json));
  ASSERT_FALSE(original.is_discarded());
  EXPECT_FALSE(original.contains("input")) << "the original's figures as they were";

  SORTTEST_NEEDS(have_tool("tmux"), "tmux is not installed");
  TerminalRun run("selsort", "--display=terminal --speed=max --input=reversed");
  EXPECT_TRUE(run.shows(" selsort on reversed   speed max")) << run.pane().capture();
  for (int pause = 0; pause < 3; ++pause) run.pane().send_keys("Enter");
  EXPECT_EQ(run.exit_code(), 0);
}

TEST(Inputs, TheRaceRunsOnTheInputAndSaysSo) {
  std::string out;
  ASSERT_EQ(run_command(program_path("sorttest") + " race selsort inssort --display=none --time=10:00:00.00 "
                                                   "--input=reversed </dev/null",
                        out),
            0);
  ASSERT_TRUE(out.starts_with("On reversed:\nrank  program")) << out;
  for (const char* program : {"selsort", "inssort"}) {
    SCOPED_TRACE(program);
    // The program's own elapsed time on the same input, its last time line.
    std::string alone;
    ASSERT_EQ(run_program(program, "--time 10:00:00.00 --input=reversed", alone), 0);
    std::string elapsed;
    const std::regex time_line(R"((\d+:\d\d:\d\d\.\d\d)\r\n)");
    for (auto m = std::sregex_iterator(alone.begin(), alone.end(), time_line); m != std::sregex_iterator(); ++m)
      elapsed = (*m)[1];
    const auto row = out.find(std::string(program) + " ");
    ASSERT_NE(row, std::string::npos) << out;
    const std::string row_text = out.substr(row, out.find('\n', row) - row);
    EXPECT_NE(row_text.find(" " + elapsed + " "), std::string::npos) << row_text << " / " << elapsed;
  }
}

TEST(Inputs, ABadKindIsOneLineAndExit2) {
  for (const char* bad : {"--input=upside-down", "--input=seed:4294967296", "--input=seed:", "--input"}) {
    SCOPED_TRACE(bad);
    std::string out;
    EXPECT_EQ(run_command(program_path("selsort") + " " + bad + " 2>&1 </dev/null", out), 2);
    EXPECT_EQ(std::ranges::count(out, '\n'), 1) << out;
    EXPECT_TRUE(out.starts_with("selsort: --input: ")) << out;
  }
}

}  // namespace
}  // namespace sorttest::testing
