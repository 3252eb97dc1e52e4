#include "machine/services.h"

namespace pc {

void SET_VIDEO_MODE(Machine& machine, std::uint8_t mode) {
  machine.clock.charge(cost::VIDEO_MODE_SET);
  machine.mode = mode;
  machine.video.clear();
  machine.console.clear();
  machine.screen.mode_set(machine);
  machine.update_complete(Update::Mode);
}

void PRINT_STRING(Machine& machine, const char* text) {
  for (; *text != '$'; ++text) CHAR_OUTPUT(machine, static_cast<std::uint8_t>(*text));
}

void CHAR_OUTPUT(Machine& machine, std::uint8_t code) {
  machine.clock.charge(cost::CHAR_OUTPUT);
  const Console::Effect effect = machine.console.put(code);
  // A tab's further spaces are written as characters of their own.
  if (effect.characters > 1) machine.clock.charge(cost::CHAR_OUTPUT, static_cast<std::uint64_t>(effect.characters - 1));
  if (effect.scrolled) machine.clock.charge(cost::TEXT_SCROLL);
  if (effect.bell) machine.beep();
  machine.screen.console_byte(code);
  machine.update_complete(Update::Character);
}

std::uint8_t CHAR_INPUT_ECHO(Machine& machine) {
  for (Probe* probe : machine.probes()) probe->key_wait(machine);
  while (machine.keyboard.empty()) machine.screen.wait_for_key(machine);
  for (Probe* probe : machine.probes()) probe->key_taken(machine);
  const std::uint8_t key = machine.keyboard.take();
  CHAR_OUTPUT(machine, key);
  return key;
}

TimeOfDay READ_CLOCK(Machine& machine) {
  machine.clock.charge(cost::CLOCK_READ);
  for (Probe* probe : machine.probes()) probe->clock_read(machine);
  return machine.clock.time_of_day();
}

void EXIT_PROGRAM(Machine&, std::uint8_t code) { throw ProgramExit{code}; }

}  // namespace pc
