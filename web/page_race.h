#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/run/race.h"
#include "page_show.h"

namespace web {

// The race on the page: the programs in lockstep on emulated time, as the watched race has
// them, its grid of screens under their labels, and at the end the standings.
class PageRace final : public PageShow {
 public:
  // Of the frame's budget, what drawing the grid of ten takes.
  static constexpr pc::WallTime DRAWING = std::chrono::milliseconds(5);

  PageRace(std::span<const sorttest::ProgramDescription* const> programs, std::uint64_t start_micros, double speed,
           const sorttest::Input& input = {}, pc::Highlighting highlight = pc::Highlighting::Off);

  void animation_frame(pc::WallTime budget = BUDGET) override;
  State state() const override;
  // "race", the speed, the state and the race's emulated time.
  std::string status_text() const override;
  // Once every program has ended, the standings as the race prints them.
  std::string transcript() const override;
  // With the highlight on, each machine's columns just redrawn or compared in their shades.
  std::span<const std::uint8_t> picture(pc::Phosphor colour) override;
  int width() const override { return width_; }
  int height() const override { return height_; }
  std::uint64_t shown_cycles() const override { return at_; }
  // The standings' rows, the heading first, each cell a column of the race's table.
  std::vector<std::vector<std::string>> standings() const;

 private:
  // While paused, one frame of emulated time (1/60 s) on.
  void step() override;
  std::vector<std::string> help_lines(pc::Status status) const override;
  void advance(std::uint64_t to);

  pc::Race race_;
  int width_, height_;
  std::uint64_t at_ = 0;  // the race's emulated moment
  bool finished_ = false;
  std::vector<std::uint8_t> rgba_;
  std::vector<pc::Highlight> highlights_;  // each machine's, from one picture drawn to the next
};

}  // namespace web
