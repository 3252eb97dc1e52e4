#pragma once

namespace pc {

// Installs the handlers that end the run at Ctrl-C or SIGTERM: the emergency actions run, the
// temporary files are removed, and the process exits 130 (128 + the signal number).
void install_interrupt_handlers();

// An action for the interrupt handler, which may only make async-signal-safe calls (restoring
// a terminal, say). At most a few are kept.
void on_interrupt(void (*action)());

// Runs the same cleanup as an interrupt and exits with `code`: a screen closed by its user.
[[noreturn]] void abort_run(int code);

// A temporary file that the interrupt cleanup removes: answers its slot, or -1 when the path
// cannot be kept.
int remember_temporary(const char* path);
void forget_temporary(int slot);

}  // namespace pc
