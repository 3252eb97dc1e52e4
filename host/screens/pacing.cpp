#include "host/screens/pacing.h"

namespace pc {

PacedScreen::PacedScreen(std::unique_ptr<Presenter> presenter, std::string title, std::string_view program,
                         double speed, std::FILE* transcript_to)
    : presenter_(std::move(presenter)),
      show_(std::move(title), program, speed, Highlighting::Off, [view = presenter_.get()] { return view->now(); }),
      transcript_to_(transcript_to) {}

PacedScreen::~PacedScreen() {
  if (open_) presenter_->close();
}

void PacedScreen::attach(Machine&) {
  presenter_->open();
  open_ = true;
}

std::optional<int> PacedScreen::watch(ProgramRun& run) {
  show_.show_run(run);
  pc::watch(show_, *presenter_);
  if (show_.controls().closed) {
    // The run ends where it stands; the session cleans up.
    presenter_->close();
    open_ = false;
    return std::nullopt;
  }
  return run.exit_code();
}

void PacedScreen::detach(Machine&) {
  if (open_) presenter_->close();
  open_ = false;
  if (transcript_to_ != nullptr && !show_.controls().closed) {
    std::fwrite(transcript_.data(), 1, transcript_.size(), transcript_to_);
    std::fflush(transcript_to_);
  }
}

}  // namespace pc
