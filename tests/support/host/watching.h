#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <vector>

// Tools for the tests that watch a program run as a person would: in tmux, or in a window on
// a virtual X display.
namespace sorttest::testing {

// Whether a program is on the PATH.
bool have_tool(const std::string& name);
// Whether SORTTEST_REQUIRE_SCREENS=1 says that the tools of the watched-screen tests are there,
// as in CI, so that one missing is a failure rather than a reason to skip.
bool screens_required();

// Skips the test when `present` is false, saying `why`, or fails it when screens are required.
// A statement of the test body or of SetUp.
#define SORTTEST_NEEDS(present, why)                                   \
  if (present) {                                                       \
  } else if (::sorttest::testing::screens_required())                  \
    FAIL() << (why) << ", and SORTTEST_REQUIRE_SCREENS=1 requires it"; \
  else GTEST_SKIP() << (why)

// Runs a shell command as run_command does, adding its standard output to `output`.
int shell(const std::string& command, std::string* output = nullptr);
// Asks `done` again and again, a few milliseconds apart, until it is true or `limit` has gone by.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20));
// Quotes a text for the shell.
std::string quoted(const std::string& text);

// A tmux server of its own with one pane of the given size running `command` in a shell.
class TmuxPane {
 public:
  TmuxPane(const std::string& command, int columns, int rows);
  ~TmuxPane();
  // The pane's text; `flags` as capture-pane takes them ("-S -" for the scrollback too).
  std::string capture(const std::string& flags = "") const;
  void send_keys(const std::string& keys) const;  // tmux key names, "Enter", "C-c"
  std::string format(const std::string& what) const;
  void resize(int columns, int rows) const;  // a tmux format of the pane, "#{cursor_flag}"

 private:
  std::string tmux_;  // the tmux command with its socket
};

// An X server in memory on a display number of its own, for the window tests.
class VirtualDisplay {
 public:
  // A screen of "WIDTHxHEIGHT" pixels.
  explicit VirtualDisplay(const std::string& size = "1280x1024");
  ~VirtualDisplay();
  bool running() const { return pid_ > 0; }
  const std::string& name() const { return name_; }  // ":57"

 private:
  int pid_ = -1;
  std::string name_;
};

// What ends or stops a run: keys typed in its terminal, or a signal sent from outside.
struct Cause {
  const char* how;
  const char* keys;    // tmux key names, or
  const char* signal;  // the signal's name, for kill
};

// A way out of a run, and the exit code it answers.
struct Ending {
  Cause cause;
  int code;
};

// A built program run in a tmux pane of 100 x 30, from a shell that notes the terminal's modes
// before and after, and the exit code. The program gets every signal's default action, as from
// a login shell, whatever the test's own environment ignores.
class TerminalRun {
 public:
  // `stoppable`: when the program stops, its shell notes how (stopped()) and waits for go_on()
  // to bring it back to the foreground.
  TerminalRun(const std::string& program, const std::string& arguments, bool stoppable = false);
  ~TerminalRun();
  void undergo(const Cause& cause);
  bool shows(const std::string& text);  // eventually
  bool lost(const std::string& text);   // eventually no longer
  // Waits for the program's end; answers its exit code, or -1.
  int exit_code();
  // Waits until the job has stopped and its shell has the terminal; answers what the shell
  // saw (128 + the signal that stopped it), or -1.
  int stopped();
  void go_on();
  // The terminal's modes, the cursor and the screen as they were before the program ran.
  void expect_given_back(const std::string& modes);
  void expect_terminal_restored();
  // The pane's terminal modes now, as `stty -g` gives them.
  std::string modes_now();
  // Something else writes on the terminal while the program is stopped: it clears the screen.
  void scribble();
  bool taken_over();  // eventually: the alternate screen, no cursor
  std::string program_pid() const;
  TmuxPane& pane() { return pane_; }

 private:
  std::string files_;
  TmuxPane pane_;
};

}  // namespace sorttest::testing

namespace sorttest::testing {

// How a program is started: its arguments, where its standard streams go, what it inherits.
struct Launch {
  std::string path{};  // program_path("selsort"), "/bin/sh"
  std::vector<std::string> arguments{};
  int input = 0, output = 1, error = 2;  // the test's descriptors that become its standard streams
  std::vector<int> ignored{};            // the signals it inherits as ignored; every other one has its default action
  long long file_size_limit = -1;        // bytes, as `ulimit -f` sets it; -1 for none
  // On a terminal of its own, as a job of the shell that has the terminal. In the background it
  // stops (SIGTTOU) when it takes the terminal over, until it is continued; in the foreground
  // it takes it.
  enum class Job { Alone, TerminalBackground, TerminalForeground };
  Job job = Job::Alone;
  int terminal_columns = 100, terminal_rows = 30;
  std::string term = "xterm";  // TERM on a terminal, as its emulator sets it; empty for none
};

// A program started by the test, without a shell between; killed if the test ends first. It
// makes no core dump.
class Child {
 public:
  explicit Child(const Launch& launch);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  int pid() const { return pid_; }
  void signal(int number) const;
  // Waits until it is stopped; answers false on time-out or when it ended.
  bool stops(std::chrono::milliseconds limit = std::chrono::seconds(20)) const;
  // Waits for the end; answers the exit code (128 + the signal if killed), or -1 on time-out.
  int exit_code(std::chrono::milliseconds limit = std::chrono::seconds(30));
  bool killed() const { return killed_; }  // whether it died of a signal rather than exiting
  // The terminal's other side, for a child on a terminal; -1 otherwise.
  int terminal() const { return terminal_; }
  // Whether its terminal takes no more output now: what it wrote fills what the other side
  // has not read.
  bool terminal_full() const;

 private:
  int pid_ = -1;
  int waiter_ = -1;       // the session leader that waits for it, when it runs on a terminal
  int status_pipe_ = -1;  // where the session leader reports its wait status
  int terminal_ = -1;
  int terminal_side_ = -1;  // kept open, so that the terminal outlives the program
  int code_ = -1;
  bool killed_ = false;
};

// A program started in the background by the shell, with its exit code to wait for; killed if
// the test ends first.
class Background {
 public:
  explicit Background(const std::string& command);
  // Waits for the end; answers the exit code (128 + the signal if killed), or -1 on time-out.
  int exit_code(std::chrono::milliseconds limit = std::chrono::seconds(30)) { return child_.exit_code(limit); }

 private:
  Child child_;
};

}  // namespace sorttest::testing

namespace sorttest::testing {

// The first redraw of a sort in a trace made with --trace-compares, and the comparison just
// before it: the moment that F6 stops at when pressed before the sort's first key is read.
struct FirstSortRedraw {
  int slot = -1;               // the slot redrawn
  int compared[2] = {-1, -1};  // the slots of the latest comparison before it
};
FirstSortRedraw first_sort_redraw(const std::string& trace);

}  // namespace sorttest::testing
