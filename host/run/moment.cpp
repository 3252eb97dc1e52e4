/*
 * Reads a moment from text, tells whether a run's extent covers it, and captures the picture as a
 * run passes it. A moment in cycles is captured through frame_, whose callback fills the picture;
 * one in redraws is matched against the clock's tally at each update. Both finish in reach(),
 * which may end the run by throwing.
 */
#include "host/run/moment.h"

#include <charconv>
#include <cmath>

#include "program/cost_model.h"
#include "program/text_table.h"

namespace pc {
std::optional<Moment> parse_moment(std::string_view text) {
  if (text.ends_with('s')) {
    const std::string_view number = text.substr(0, text.size() - 1);
    double seconds = 0;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), seconds, std::chars_format::fixed);
    // Written as !(seconds >= 0) so that a NaN is refused along with negatives; comparing `end`
    // refuses trailing characters, as in "1.5xs".
    if (number.empty() || ec != std::errc{} || end != number.data() + number.size() || !(seconds >= 0) ||
        !std::isfinite(seconds))
      return std::nullopt;
    return Moment{Moment::Kind::Cycle,
                  static_cast<std::uint64_t>(std::llround(seconds * static_cast<double>(Clock::HZ)))};
  }
  std::uint64_t redraw = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), redraw);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return Moment{Moment::Kind::Redraw, redraw};
}

bool RunExtent::holds(const Moment& moment) const {
  return moment.kind == Moment::Kind::Redraw ? moment.value <= last_redraw : moment.value <= last_pause_cycle;
}

std::string RunExtent::end_for(const Moment& moment) const {
  if (moment.kind == Moment::Kind::Redraw) return "the last is redraw " + std::to_string(last_redraw);
  return "it ends at " + fixed_point(static_cast<double>(last_pause_cycle) / static_cast<double>(Clock::HZ), 2) + " s";
}

MomentCapture::MomentCapture(Machine& machine, Moment at, Ending ending)
    : at_(at), ending_(ending), frame_(machine, [this, &machine] {
        picture = machine.video.bytes();
        kept_ = true;
      }) {
  if (at.kind == Moment::Kind::Cycle) frame_.due_at(at.value);
}

void MomentCapture::update_complete(const Machine& machine, Update what) {
  // Counted before the early return, so that the extent keeps growing when the run goes on past
  // its moment.
  extent_.last_redraw = machine.clock.tally(Tally::Redraws);
  if (reached_) return;
  if (at_.kind == Moment::Kind::Cycle) {
    // Once the callback has kept the picture, the next Drawing update finishes the capture; until
    // then each update goes to frame_.
    if (kept_ && what == Update::Drawing) return reach();
    return frame_.update_complete(what);
  }
  if (extent_.last_redraw == at_.value) {
    picture = machine.video.bytes();
    kept_ = true;
    // Redraw 0 is kept at each point until the first redraw: the last one kept is the moment.
    if (at_.value > 0) reach();
  } else if (kept_) {
    // Comes only for redraw 0: the tally has moved to 1 or more, and the picture kept before it
    // stands.
    reach();
  }
}

void MomentCapture::key_wait(const Machine& machine) {
  extent_.last_pause_cycle = machine.clock.cycles();
  // A kept cycle moment is finished here too, without waiting for another drawing.
  if (!reached_ && kept_ && at_.kind == Moment::Kind::Cycle) reach();
}

void MomentCapture::reach() {
  reached_ = true;
  if (ending_ == Ending::RunEndsAtMoment) throw Reached{};
}

}  // namespace pc
