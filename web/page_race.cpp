#include "page_race.h"

#include <cmath>

#include "host/show/race_watch.h"
#include "program/text_table.h"

namespace web {

PageRace::PageRace(std::span<const sorttest::ProgramDescription* const> programs, std::uint64_t start_micros,
                   double speed, const sorttest::Input& input, pc::Highlighting highlight)
    : PageShow(speed, highlight),
      race_(programs, start_micros, pc::ClockSource::Emulated, input, {}, true),
      highlights_(programs.size()) {
  const pc::Canvas grid = race_.picture(false);
  width_ = grid.width();
  height_ = grid.height();
  rebase(pc::host_now());
}

void PageRace::advance(std::uint64_t to) {
  at_ = to;
  finished_ = !race_.advance_to(at_);
}

void PageRace::animation_frame(pc::WallTime budget) {
  if (finished_ || controls_.stopped()) return;
  const pc::WallTime now = pc::host_now();
  if (controls_.step) {
    // One frame of emulated time, then stopped again.
    controls_.step = false;
    controls_.paused = true;
    advance(at_ + FRAME_CYCLES);
    rebase(now);
    return;
  }
  if (!pace().at_max()) {
    advance(std::max(at_ + 1, due(now)));
    return;
  }
  // At max, as much emulated time as the frame's budget runs, less the grid's drawing.
  const pc::WallTime left = budget - DRAWING;
  while (!finished_) {
    const pc::WallTime began = pc::host_now();
    const std::uint64_t from = at_;
    advance(at_ + pace().cycles_within(left - (began - now)));
    pace().ran(at_ - from, pc::host_now() - began);
    if (pc::host_now() - now >= left) break;
  }
}

PageShow::State PageRace::state() const {
  if (finished_) return State::Finished;
  return controls_.paused ? State::Paused : State::Running;
}

std::string PageRace::status_text() const {
  const pc::Status status = pc::race_status(race_, at_, !finished_, controls_);
  return std::string(status.program) + "  " + status.speed + "  " + std::string(state_name(state())) + "  " +
         status.live.front();
}

std::string PageRace::transcript() const {
  if (!finished_) return {};
  const std::vector<pc::Standing> standings = race_.standings();
  return pc::standings_table(standings);
}

std::vector<std::vector<std::string>> PageRace::standings() const {
  const std::vector<pc::Standing> standings = race_.standings();
  return pc::standings_rows(standings);
}

std::span<const std::uint8_t> PageRace::picture(pc::Phosphor colour) {
  const pc::Canvas grid = race_.picture(finished_);
  draw_grey(grid.pixels(), colour, rgba_);
  const std::uint32_t lit = pc::lit_rgb(colour), highlight = pc::highlight_rgb(colour);
  for (std::size_t lane = 0; lane < race_.size(); ++lane) {
    pc::Highlight& columns = highlights_[lane];
    columns.next(race_.screen(lane), race_.compares(lane));
    if (controls_.highlight == pc::Highlighting::Off) continue;
    // The lit pixels of each column marked, in the shade of its mark.
    const pc::Highlight::Ages marks = columns.marks(controls_.highlight);
    for (int x = 0; x < pc::VideoMemory::WIDTH; ++x) {
      const std::uint8_t mark = marks[static_cast<std::size_t>(x)];
      if (mark == 0) continue;
      const std::uint32_t rgb = pc::marked_rgb(lit, highlight, mark);
      for (int y = 0; y < pc::VideoMemory::HEIGHT; ++y) {
        const auto at = static_cast<std::size_t>((pc::race_tile_top(lane) + y) * width_ + pc::race_tile_left(lane) + x);
        if (grid.pixels()[at] != pc::RACE_LIT) continue;
        rgba_[at * 4] = static_cast<std::uint8_t>(rgb >> 16);
        rgba_[at * 4 + 1] = static_cast<std::uint8_t>(rgb >> 8);
        rgba_[at * 4 + 2] = static_cast<std::uint8_t>(rgb);
      }
    }
  }
  return rgba_;
}

std::vector<std::string> PageRace::help_lines(pc::Status status) const {
  status.program = "race";
  if (controls_.highlight != pc::Highlighting::Off) {
    status.highlights = &highlights_;
    status.marked = controls_.highlight;
  }
  return pc::race_help_lines(status);
}

void PageRace::step() {
  if (!finished_) controls_.hear({pc::Input::Kind::Step});
}

}  // namespace web
