// The redraw that writes only the pixels that change, against its definition: every column
// redrawn pixel by pixel by its two lines. All ten programs run both ways, and graphics memory,
// the cycles and the counters must be the same after every single redraw and wherever an alarm
// rings in the middle of one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "program/catalogue.h"
#include "support/program/fixtures.h"

namespace sorttest::testing {
namespace {

// Answers every wait for a key with the same key: Enter, or a letter that the echo draws over
// the bars.
class AnsweringScreen final : public pc::Screen {
 public:
  explicit AnsweringScreen(std::uint8_t key) : key_(key) {}
  void wait_for_key(pc::Machine& machine) override { machine.keyboard.press(key_); }

 private:
  std::uint8_t key_;
};

// What a run looked like at each moment logged (after each redraw, and at each ring of an
// alarm): the bytes of graphics memory that changed since the moment before, and the clock.
struct RedrawLog {
  struct Change {
    std::uint16_t offset;
    std::uint8_t byte;
    friend bool operator==(const Change&, const Change&) = default;
  };
  struct Moment {
    std::size_t changes_end;  // this moment's changes end here in `changes`
    std::uint64_t cycles;
    pc::Tallies tallies;
    friend bool operator==(const Moment&, const Moment&) = default;
  };
  std::vector<Change> changes;
  std::vector<Moment> moments;
};

// Logs graphics memory after every redraw and at an alarm's rings, and checks that each redraw
// leaves its bar (put_bar) and every other pixel as the last complete update (a character, a
// mode set, a bar) left it. With `whole_columns`, it marks every column as written by something
// else once a redraw is done, so that each next redraw takes the pixel-by-pixel path: the
// definition.
class RedrawLogger final : public BarWatcher, public pc::Probe {
 public:
  RedrawLogger(pc::Machine& machine, bool whole_columns)
      : machine_(machine), alarm_(machine.clock.take_alarm()), whole_columns_(whole_columns) {
    arm();
  }

  void update_complete(const pc::Machine& machine, pc::Update) override { settled_ = machine.video.bytes(); }

  void bar_plotted(std::uint16_t slot, const Record& record) override {
    put_bar(settled_, slot, record);
    if (machine_.video.bytes() != settled_ && not_a_bar == NONE) not_a_bar = log.moments.size();
    log_moment();
    if (whole_columns_) machine_.video.touch_all();
  }

  static constexpr std::size_t NONE = ~std::size_t{0};
  RedrawLog log;
  std::size_t not_a_bar = NONE;  // the first moment at which a redraw left more than its bar

 private:
  // An alarm rings every ALARM_CYCLES, shorter than a redraw, so that many ring in the middle
  // of one: the memory and the clock there are logged too.
  static constexpr std::uint64_t ALARM_CYCLES = 10007;
  void arm() {
    machine_.clock.set_alarm(alarm_, machine_.clock.cycles() + ALARM_CYCLES, [this] {
      log_moment();
      arm();
    });
  }

  void log_moment() {
    const pc::VideoMemory::Bytes& now = machine_.video.bytes();
    constexpr std::size_t BLOCK = 1024;
    for (std::size_t block = 0; block < now.size(); block += BLOCK) {
      if (std::memcmp(now.data() + block, before_.data() + block, BLOCK) == 0) continue;
      for (std::size_t offset = block; offset < block + BLOCK; ++offset)
        if (now[offset] != before_[offset]) log.changes.push_back({static_cast<std::uint16_t>(offset), now[offset]});
    }
    before_ = now;
    log.moments.push_back({log.changes.size(), machine_.clock.cycles(), machine_.clock.tallies()});
  }

  pc::Machine& machine_;
  const pc::Clock::Alarm alarm_;
  bool whole_columns_;
  pc::VideoMemory::Bytes settled_{};  // the picture after the last complete update
  pc::VideoMemory::Bytes before_{};   // at the last moment logged
};

RedrawLog run_logged(const ProgramDescription& program, std::uint8_t key, bool whole_columns) {
  SCOPED_TRACE(whole_columns ? "every column pixel by pixel" : "only the pixels that change");
  AnsweringScreen screen(key);
  pc::Machine machine(screen);
  RedrawLogger logger(machine, whole_columns);
  machine.attach(logger);
  BarWatcher* const watchers[] = {&logger};
  EXPECT_EQ(run_on(machine, program, watchers), 0);
  EXPECT_EQ(logger.not_a_bar, RedrawLogger::NONE);
  return logger.log;
}

// The first moment at which the two logs differ, or the length of the shorter.
std::size_t first_difference(const RedrawLog& a, const RedrawLog& b) {
  std::size_t moment = 0;
  for (std::size_t begin = 0; moment < a.moments.size() && moment < b.moments.size(); ++moment) {
    const std::size_t end = a.moments[moment].changes_end;
    if (a.moments[moment] != b.moments[moment] || !std::equal(a.changes.begin() + static_cast<std::ptrdiff_t>(begin),
                                                              a.changes.begin() + static_cast<std::ptrdiff_t>(end),
                                                              b.changes.begin() + static_cast<std::ptrdiff_t>(begin)))
      break;
    begin = end;
  }
  return moment;
}

struct EquivalenceCase {
  const ProgramDescription* program;
  std::uint8_t key;  // the answer at every pause
  const char* name;
};

std::ostream& operator<<(std::ostream& out, const EquivalenceCase& c) {
  return out << c.program->name << "_" << c.name;
}

class RedrawEquivalence : public ::testing::TestWithParam<EquivalenceCase> {};

TEST_P(RedrawEquivalence, MemoryAndClockAfterEveryRedrawAreTheDefinitions) {
  const EquivalenceCase& c = GetParam();
  const RedrawLog definition = run_logged(*c.program, c.key, true);
  const RedrawLog changed_only = run_logged(*c.program, c.key, false);
  ASSERT_GT(definition.moments.size(), 638u);  // more than the first drawing
  EXPECT_EQ(first_difference(definition, changed_only), definition.moments.size());
  EXPECT_EQ(changed_only.moments.size(), definition.moments.size());
}

std::vector<EquivalenceCase> all_cases() {
  std::vector<EquivalenceCase> cases;
  for (const ProgramDescription* program : ALL_PROGRAMS) {
    cases.push_back({program, pc::Keyboard::ENTER, "enter"});
    cases.push_back({program, 'x', "letter"});  // echoed over the bars at the pauses
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(All, RedrawEquivalence, ::testing::ValuesIn(all_cases()), [](const auto& param_info) {
  return std::string(param_info.param.program->name) + "_" + param_info.param.name;
});

}  // namespace
}  // namespace sorttest::testing
