#include "page_run.h"

#include "host/run/headless.h"
#include "host/run/moment.h"

namespace web {

PageRun::PageRun(const sorttest::ProgramDescription& program, std::uint64_t start_micros, double speed,
                 bool automatic_keys, const sorttest::Input& input, pc::Highlighting highlight)
    : program_(program),
      input_(input),
      start_micros_(start_micros),
      history_(pc::timed_phase_names(program)),
      show_(sorttest::run_title(program.name, input), program.name, speed, highlight),
      at_once_(runs_at_once(speed, automatic_keys)),
      marks_(pc::timed_phase_names(program)) {
  pc::Machine& machine = run_.machine();
  machine.clock.start_at(start_micros);
  machine.attach(capture_);
  if (at_once_) {
    machine.attach(marks_);
    show_.mark_with(marks_);
  } else {
    machine.attach(history_);
    machine.attach(sound_);
    watchers_ = {&history_, &sound_};
    show_.keep(history_);
    // Told from the start, so that F4 can have the comparisons marked at any moment.
    compare_watchers_ = {&show_.compare_watcher()};
  }
  if (automatic_keys) show_.answer_waits();
  run_.start([this](pc::Machine& on) { return sorttest::run_on(on, program_, watchers_, input_, compare_watchers_); });
  show_.show_run(run_);
}

void PageRun::run_at_once() {
  // The sound, when it is on, is made as the run goes by; off, it costs the run nothing.
  if (sound_.on()) {
    run_.machine().attach(sound_);
    watchers_.push_back(&sound_);
  }
  pc::EnterScreen answers;
  run_.show_on(answers);
  show_.ran_to_end();
}

void PageRun::measure_progress() {
  // A run at once tells its progress by its end: done.
  if (at_once_) return;
  show_.plan(pc::measure_run(program_, start_micros_, pc::ClockSource::Emulated, input_).pause_cycles);
}

void PageRun::animation_frame(pc::WallTime budget) {
  if (!at_once_) show_.frame(budget);
  else if (!show_.ended()) run_at_once();
}

PageRun::State PageRun::state() const {
  if (finished()) return State::Finished;
  if (show_.controls().paused) return State::Paused;
  if (show_.at_key_wait()) return State::KeyWait;
  return State::Running;
}

pc::Timeline PageRun::timeline() const { return show_.marks()->timeline(shown_cycles(), live_cycles()); }

std::string PageRun::status_text() const {
  const pc::Status status = show_.status();
  std::string text = std::string(status.program) + "  " + std::string(status.phase);
  if (!status.progress.empty()) text += " " + status.progress;
  if (!status.left.empty()) text += "  " + status.left;
  text += "  " + status.speed + "  " + std::string(state_name(state())) + "  " + status.live.front() + " ";
  for (std::size_t field = 1; field < status.live.size(); ++field) text += " " + status.live[field];
  if (!status.position.empty()) text += "  " + status.position;
  return text;
}

void PageRun::draw(pc::Phosphor colour, std::vector<std::uint8_t>& rgba) {
  show_.present();
  // The comparisons marked are the live run's: a moment sought, or the end, shows its writes alone.
  const pc::Highlight::Ages marks =
      show_.highlight().marks(finished() ? pc::without_compares(show_.controls().highlight) : show_.marked());
  draw_video(finished() ? capture_.picture : show_.shown().video.bytes(), colour, marks, rgba);
}

}  // namespace web
