#include "page_race.h"

#include <cmath>

#include "host/race_watch.h"
#include "program/text_table.h"

namespace web {

PageRace::PageRace(std::span<const sorttest::ProgramDescription* const> programs, std::uint64_t start_micros,
                   double speed)
    : PageShow(speed), race_(programs, start_micros, pc::ClockSource::Emulated) {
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
  return "race  " + pc::speed_text(speed()) + "  " + std::string(state_name(state())) + "  " +
         pc::fixed_point(
             static_cast<double>(pc::race_length(race_, at_, !finished_)) / static_cast<double>(pc::Clock::HZ), 2) +
         " s";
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

std::span<const std::uint8_t> PageRace::picture(Rgb lit) {
  const pc::Canvas grid = race_.picture(finished_);
  draw_grey(grid.pixels(), lit, rgba_);
  return rgba_;
}

void PageRace::step() {
  if (!finished_) controls_.hear({pc::Input::Kind::Step});
}

}  // namespace web
