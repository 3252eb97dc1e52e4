#pragma once
#include "machine/machine.h"

namespace pc {

// Keeps the picture of the latest wait for a key: after the run, the last screen, " finis."
// printed, as the screenshot shows it.
class PauseCapture final : public Probe {
 public:
  PauseCapture() : Probe(Updates::Unheard) {}
  void key_wait(const Machine& machine) override { picture = machine.video.bytes(); }
  VideoMemory::Bytes picture{};
};

}  // namespace pc
