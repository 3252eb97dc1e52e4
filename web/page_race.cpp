/*
 * Moves a race on by one browser frame at a time and draws its grid for the page. Each frame picks
 * an emulated moment to reach, from the wall clock, a single step or the budget left, and
 * advance() takes the race there. The moment reached is what the base class paces from; once the
 * race is over, frames do nothing and the transcript is no longer empty.
 */
#include "page_race.h"

#include <cmath>

#include "program/text_table.h"

namespace web {

PageRace::PageRace(std::span<const sorttest::ProgramDescription* const> programs, std::uint64_t start_micros,
                   double speed)
    : PageShow(speed), race_(programs, start_micros, pc::ClockSource::Emulated) {
  const pc::Canvas grid = race_.picture(false);
  width_ = grid.width();
  height_ = grid.height();
  // Done here, not in the base constructor, where shown_cycles() is still pure virtual and at_ not
  // yet set.
  rebase(pc::host_now());
}

void PageRace::advance(std::uint64_t to) {
  at_ = to;
  finished_ = !race_.advance_to(at_);
}

void PageRace::animation_frame(pc::WallTime budget) {
  if (finished_ || (paused_ && !step_)) return;
  const pc::WallTime now = pc::host_now();
  if (step_) {
    step_ = false;
    advance(at_ + FRAME_CYCLES);
    rebase(now);
    return;
  }
  if (!std::isinf(speed())) {
    // due() can answer the moment already shown, as it does just after pacing anew; the race still
    // moves by a cycle.
    advance(std::max(at_ + 1, due(now)));
    return;
  }
  // At max, as much emulated time as the frame's budget runs, less the grid's drawing, in
  // pieces sized to take a small part of it: no piece starts that would not end within it.
  const pc::WallTime left = budget - DRAWING;
  while (!finished_) {
    const pc::WallTime began = pc::host_now();
    advance(at_ + chunk_);
    const pc::WallTime took = pc::host_now() - began;
    // With 7 ms left, a piece under 0.875 ms doubles the next and one over 1.75 ms halves it,
    // never below FRAME_CYCLES.
    if (took < left / 8) chunk_ *= 2;
    else if (took > left / 4 && chunk_ > FRAME_CYCLES) chunk_ /= 2;
    if (pc::host_now() - now + took > left) break;
  }
}

PageShow::State PageRace::state() const {
  if (finished_) return State::Finished;
  return paused_ ? State::Paused : State::Running;
}

std::string PageRace::status_text() const {
  return "race  " + pc::speed_text(speed()) + "  " + std::string(state_name(state())) + "  " +
         pc::fixed_point(static_cast<double>(at_) / static_cast<double>(pc::Clock::HZ), 2) + " s";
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
  if (paused_ && !finished_) step_ = true;
}

}  // namespace web
