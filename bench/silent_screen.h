#pragma once
#include "pc/machine.h"

// Shows nothing and answers every wait for a key with Enter: a run as fast as the host allows.
class SilentScreen final : public pc::Screen {
 public:
  void wait_for_key(pc::Machine& machine) override { machine.keyboard.press(pc::Keyboard::ENTER); }
};
