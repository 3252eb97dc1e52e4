/*
 * Puts a race's shared grid of screens on the page by joining the race, which holds the machines
 * and standings, to the show, which holds pace, pause and highlight. Each frame advances the show;
 * a later picture request renders the grid in grey, tints it, then recolours marked columns on
 * top.
 */
#include "page_race.h"

#include "program/text_table.h"

namespace web {

// The show is built from the race, so race_ must stay declared before show_ in the class.
PageRace::PageRace(std::span<const sorttest::ProgramDescription* const> programs, std::uint64_t start_micros,
                   double speed, const sorttest::Input& input, pc::Highlighting highlight)
    : race_(programs, start_micros, pc::ClockSource::Emulated, input, {}, true), show_(race_, speed, highlight) {
  // The size is read once here, and draw later uses width_ as its row stride, so the grid must
  // keep these dimensions.
  const pc::Canvas grid = race_.picture(false);
  width_ = grid.width();
  height_ = grid.height();
  show_.begin();
}

PageShow::State PageRace::state() const {
  // Tested first, so a race that ended reports Finished even if the pause flag is set.
  if (show_.ended()) return State::Finished;
  return show_.controls().paused ? State::Paused : State::Running;
}

std::string PageRace::status_text() const {
  const pc::Status status = show_.status();
  return std::string(status.program) + "  " + status.speed + "  " + std::string(state_name(state())) + "  " +
         status.live.front();
}

std::string PageRace::transcript() const {
  if (!show_.ended()) return {};
  const std::vector<pc::Standing> standings = race_.standings();
  return pc::standings_table(standings);
}

std::vector<std::vector<std::string>> PageRace::standings() const {
  const std::vector<pc::Standing> standings = race_.standings();
  return pc::standings_rows(standings);
}

void PageRace::draw(pc::Phosphor colour, std::vector<std::uint8_t>& rgba) {
  show_.present();
  const pc::Canvas grid = race_.picture(show_.ended());
  draw_grey(grid.pixels(), colour, rgba);
  const pc::Highlighting marked = show_.controls().highlight;
  if (marked == pc::Highlighting::Off) return;
  const std::uint32_t lit = pc::lit_rgb(colour), highlight = pc::highlight_rgb(colour);
  for (std::size_t lane = 0; lane < race_.size(); ++lane) {
    // The lit pixels of each column marked, in the shade of its mark.
    const pc::Highlight::Ages marks = show_.highlights()[lane].marks(marked);
    for (int x = 0; x < pc::VideoMemory::WIDTH; ++x) {
      const std::uint8_t mark = marks[static_cast<std::size_t>(x)];
      if (mark == 0) continue;
      const std::uint32_t rgb = pc::marked_rgb(lit, highlight, mark);
      for (int y = 0; y < pc::VideoMemory::HEIGHT; ++y) {
        // With width_ 1000 and a tile at top 20, left 10, x 3 and y 2 give 22 * 1000 + 13 = 22013,
        // whose bytes start at 88052.
        const auto at = static_cast<std::size_t>((pc::race_tile_top(lane) + y) * width_ + pc::race_tile_left(lane) + x);
        // Only fully lit pixels take the mark's shade; other greys keep the tint from draw_grey,
        // as does alpha, left at 255.
        if (grid.pixels()[at] != pc::RACE_LIT) continue;
        rgba[at * 4] = static_cast<std::uint8_t>(rgb >> 16);
        rgba[at * 4 + 1] = static_cast<std::uint8_t>(rgb >> 8);
        rgba[at * 4 + 2] = static_cast<std::uint8_t>(rgb);
      }
    }
  }
}

}  // namespace web
