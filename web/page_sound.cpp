#include "page_sound.h"

#include <algorithm>

namespace web {

void PageSound::turn(bool on) {
  if (!on) {
    // The page fades out what it has queued.
    sound_.reset();
    kept_.samples.clear();
    return;
  }
  if (!sound_) sound_.emplace(machine_, speed_(), kept_, [this] { return pc::Sound::Hearing{true, speed_()}; });
}

std::span<const std::int16_t> PageSound::take() {
  if (sound_) sound_->finish();
  taken_.swap(kept_.samples);
  kept_.samples.clear();
  const std::span<const std::int16_t> all(taken_);
  return all.last(std::min(all.size(), KEPT));
}

void PageSound::Kept::play(std::span<const std::int16_t> made) {
  // The older samples go a piece at a time, rather than at every call.
  if (samples.size() + made.size() > 2 * KEPT)
    samples.erase(samples.begin(), samples.end() - static_cast<std::ptrdiff_t>(std::min(samples.size(), KEPT)));
  samples.insert(samples.end(), made.begin(), made.end());
}

}  // namespace web
