#pragma once
#include <signal.h>

namespace pc {

// Installs the handlers; called first thing, before any output file exists. A signal whose
// default action ends the process runs the cleanup first: the temporary files are removed,
// what the run took over is given back (never waiting on a terminal that takes nothing more),
// and the process exits 128 + the signal's number (130 for Ctrl+C, 141 for a broken pipe) or,
// for a fault (SIGSEGV, SIGABRT...), dies of the signal as it would have. A stop (Ctrl+Z,
// SIGTSTP, SIGTTIN, SIGTTOU) gives back what was taken over, stops, and when the process goes
// on lets it take it again. A signal inherited as ignored (nohup, a background job of a
// script) stays ignored, and one that already has a handler keeps it. SIGKILL and SIGSTOP
// cannot be caught. An exit() from inside a library removes the temporary files too.
void install_interrupt_handlers();

// Something the run has taken over (the terminal): `give_back` runs on every way out and before
// every stop, `take_again` when the process goes on after a stop (SIGCONT). Both run in a
// signal handler and may only make async-signal-safe calls. At most a few are kept.
void on_interrupt(void (*give_back)(), void (*take_again)());

// Creates a temporary file `name` in the folder open as `folder` (or AT_FDCWD), as mkstemp does
// (the name's XXXXXX become its end), for writing: never through a symlink, never one that was
// there. Answers the descriptor, or -1 with errno set. The cleanup knows the file from the
// moment it exists, by the folder's descriptor and its name, so that it finds it wherever the
// folder has been moved; the folder stays open while it is known. `slot` is its entry, or -1
// when the name is too long to keep.
int create_temporary(int folder, char* name, int& slot);
void forget_temporary(int slot);

// While one lives, a stop (Ctrl+Z, SIGTSTP, SIGTTIN) waits, so that what it guards is done
// whole: a frame written entire, the terminal taken over and marked so. SIGTTOU does not wait:
// a process in the background still stops where it would change the terminal.
class StopsHeld {
 public:
  StopsHeld();
  ~StopsHeld();
  StopsHeld(const StopsHeld&) = delete;
  StopsHeld& operator=(const StopsHeld&) = delete;

 private:
  sigset_t before_;
};

}  // namespace pc
