#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/run/race.h"
#include "host/show/race_watch.h"
#include "page_show.h"

namespace web {

// The race on the page, as the native race shows it (see pc::RaceShow): its grid of screens
// under their labels, and at the end the standings.
class PageRace final : public PageShow {
 public:
  // Of the frame's budget, what drawing the grid of ten takes.
  static constexpr pc::WallTime DRAWING = std::chrono::milliseconds(5);

  PageRace(std::span<const sorttest::ProgramDescription* const> programs, std::uint64_t start_micros, double speed,
           const sorttest::Input& input = {}, pc::Highlighting highlight = pc::Highlighting::Off);

  // At max, the emulation takes the budget less the grid's drawing.
  void animation_frame(pc::WallTime budget = BUDGET) override { show_.frame(budget - DRAWING); }
  State state() const override;
  // "race", the speed, the state and the race's emulated time.
  std::string status_text() const override;
  // Once every program has ended, the standings as the race prints them.
  std::string transcript() const override;
  int width() const override { return width_; }
  int height() const override { return height_; }
  std::uint64_t shown_cycles() const override { return show_.shown_cycles(); }
  // The standings' rows, the heading first, each cell a column of the race's table.
  std::vector<std::vector<std::string>> standings() const;

 private:
  pc::Show& show() override { return show_; }
  const pc::Show& show() const override { return show_; }
  std::vector<std::string> help_lines() const override { return show_.help(); }
  // With the highlight on, each machine's columns just redrawn or compared in their shades.
  void draw(pc::Phosphor colour, std::vector<std::uint8_t>& rgba) override;

  pc::Race race_;
  pc::RaceShow show_;
  int width_, height_;
};

}  // namespace web
