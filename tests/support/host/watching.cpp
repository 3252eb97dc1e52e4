#include "support/host/watching.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string_view>
#include <thread>

#include <gtest/gtest.h>

#include "support/host/fixtures.h"

namespace sorttest::testing {

bool have_tool(const std::string& name) { return shell("command -v " + name + " >/dev/null 2>&1") == 0; }

bool screens_required() {
  const char* value = std::getenv("SORTTEST_REQUIRE_SCREENS");
  return value != nullptr && std::string(value) == "1";
}

int shell(const std::string& command, std::string* output) {
  std::string got;
  const int code = run_command(command, got);
  if (output != nullptr) output->append(got);
  return code;
}

bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

namespace {
// Each pane has a server of its own: one that has just been killed may not take a new session.
int next_server() {
  static int servers = 0;
  return ++servers;
}
}  // namespace

TmuxPane::TmuxPane(const std::string& command, int columns, int rows)
    : tmux_("tmux -L sorttest_" + std::to_string(::getpid()) + "_" + std::to_string(next_server()) + " -f /dev/null") {
  // Run by /bin/sh itself, not by the user's login shell, which may be any shell or none.
  shell(tmux_ + " new-session -d -s watch -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
        " /bin/sh -c " + quoted(command));
  shell(tmux_ + " set-option -t watch remain-on-exit on");
}

TmuxPane::~TmuxPane() { shell(tmux_ + " kill-server 2>/dev/null"); }

std::string TmuxPane::capture(const std::string& flags) const {
  std::string text;
  shell(tmux_ + " capture-pane -p -t watch " + flags, &text);
  return text;
}

void TmuxPane::send_keys(const std::string& keys) const { shell(tmux_ + " send-keys -t watch " + keys); }

void TmuxPane::resize(int columns, int rows) const {
  shell(tmux_ + " resize-window -t watch -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

std::string TmuxPane::format(const std::string& what) const {
  std::string text;
  shell(tmux_ + " display-message -p -t watch " + quoted(what), &text);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

namespace {

// Ends an X server and waits for its end. A signal that comes just before the server goes to
// wait for its clients is noted but wakes nothing, and the server sleeps on to its next timer,
// minutes away: it is told again each second it is still there.
void end_server(pid_t server) {
  do ::kill(server, SIGTERM);
  while (!eventually([&] { return ::waitpid(server, nullptr, WNOHANG) != 0; }, std::chrono::seconds(1)));
}

}  // namespace

VirtualDisplay::VirtualDisplay(const std::string& size) {
  if (!have_tool("Xvfb")) return;
  // The server takes a display number that no other server holds, and writes it down the pipe
  // once it listens: two tests that start at once never both find one number free.
  int ready[2];
  if (::pipe2(ready, O_CLOEXEC) != 0) return;
  const std::string screen = size + "x24", told = std::to_string(ready[1]);
  const pid_t child = ::fork();
  if (child == 0) {
    ::fcntl(ready[1], F_SETFD, 0);  // the one descriptor the server keeps
    // Quiet about each number it finds taken; a server that does not come up fails the test.
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ::dup2(nowhere, STDERR_FILENO);
    ::execlp("Xvfb", "Xvfb", "-displayfd", told.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(ready[1]);
  // The number and a newline; nothing when the server gave up.
  std::string number;
  pollfd said{ready[0], POLLIN, 0};
  for (char c = 0; ::poll(&said, 1, 10000) == 1 && ::read(ready[0], &c, 1) == 1 && c != '\n';) number += c;
  ::close(ready[0]);
  if (child < 0) return;
  if (number.empty()) {
    end_server(child);
    return;
  }
  pid_ = child;
  name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
  if (pid_ > 0) end_server(pid_);
}

namespace {

// With job control the program is the terminal's foreground job alone, so that Ctrl+C ends it
// and not the shell that notes the exit code after it, and a stop gives that shell the terminal.
std::string pane_command(const std::string& files, const std::string& program, const std::string& arguments,
                         bool stoppable) {
  const std::string go_on = stoppable ? files + ".stopped; read go <" + files + ".go; fg >/dev/null; echo $? >" : "";
  if (stoppable) ::mkfifo((files + ".go").c_str(), 0600);
  return "set -m; stty -g >" + files + ".before; sh -c 'echo $$ >" + files +
         ".pid; exec env --default-signal DISPLAY= WAYLAND_DISPLAY= " + program_path(program) + " " + arguments +
         "'; echo $? >" + go_on + files + ".rc; stty -g >" + files + ".after; exec sleep 600";
}

}  // namespace

TerminalRun::TerminalRun(const std::string& program, const std::string& arguments, bool stoppable)
    : files_(temp_path("terminal_run")), pane_(pane_command(files_, program, arguments, stoppable), 100, 30) {}

TerminalRun::~TerminalRun() {
  for (const char* end : {".before", ".after", ".rc", ".pid", ".stopped", ".go"}) std::remove((files_ + end).c_str());
}

void TerminalRun::undergo(const Cause& cause) {
  if (cause.keys != nullptr) pane_.send_keys(cause.keys);
  else shell(std::string("kill -") + cause.signal + " " + program_pid());
}

bool TerminalRun::shows(const std::string& text) {
  return eventually([&] { return pane_.capture().find(text) != std::string::npos; });
}

bool TerminalRun::lost(const std::string& text) {
  return eventually([&] { return pane_.capture().find(text) == std::string::npos; });
}

int TerminalRun::exit_code() {
  if (!eventually([&] { return !read_file(files_ + ".after").empty(); })) return -1;
  return std::stoi(read_file(files_ + ".rc"));
}

int TerminalRun::stopped() {
  if (!eventually([&] { return !read_file(files_ + ".stopped").empty(); })) return -1;
  return std::stoi(read_file(files_ + ".stopped"));
}

void TerminalRun::go_on() { shell("timeout 10 sh -c 'echo >" + files_ + ".go'"); }

void TerminalRun::expect_given_back(const std::string& modes) {
  EXPECT_EQ(read_file(files_ + ".before"), modes);
  EXPECT_EQ(pane_.format("#{cursor_flag}"), "1");
  EXPECT_EQ(pane_.format("#{alternate_on}"), "0");
}

void TerminalRun::expect_terminal_restored() { expect_given_back(read_file(files_ + ".after")); }

std::string TerminalRun::modes_now() {
  std::string modes;
  shell("stty -g -F " + pane_.format("#{pane_tty}"), &modes);
  return modes;
}

void TerminalRun::scribble() { shell("printf '\\033[H\\033[2J' >" + pane_.format("#{pane_tty}")); }

bool TerminalRun::taken_over() {
  return eventually([&] { return pane_.format("#{alternate_on}") == "1" && pane_.format("#{cursor_flag}") == "0"; });
}

std::string TerminalRun::program_pid() const { return read_file(files_ + ".pid"); }
}  // namespace sorttest::testing

namespace sorttest::testing {
namespace {

// Between fork and exec: signals as a fresh login would hand them on, no core file, the limit
// asked for, the standard streams, and no other descriptor of the test's.
[[noreturn]] void become(const Launch& launch, const std::vector<char*>& argv, const std::vector<char*>& environment,
                         int input, int output) {
  for (int number = 1; number < NSIG; ++number) ::signal(number, SIG_DFL);
  for (int number : launch.ignored) ::signal(number, SIG_IGN);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  const rlimit no_core{0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
  if (launch.file_size_limit >= 0) {
    const auto bytes = static_cast<rlim_t>(launch.file_size_limit);
    const rlimit size{bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &size);
  }
  const int streams[] = {::dup(input), ::dup(output), ::dup(launch.error)};
  for (int fd = 0; fd < 3; ++fd) ::dup2(streams[fd], fd);
  ::close_range(3, ~0U, 0);
  ::execve(argv[0], argv.data(), environment.data());
  ::_exit(127);
}

}  // namespace

Child::Child(const Launch& launch) {
  std::vector<std::string> words{launch.path};
  words.insert(words.end(), launch.arguments.begin(), launch.arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // The test's environment; on a terminal, TERM names the terminal.
  std::vector<std::string> variables;
  for (char** variable = environ; *variable != nullptr; ++variable)
    if (launch.job == Launch::Job::Alone || !std::string_view(*variable).starts_with("TERM="))
      variables.emplace_back(*variable);
  if (launch.job != Launch::Job::Alone && !launch.term.empty()) variables.push_back("TERM=" + launch.term);
  std::vector<char*> environment;
  for (std::string& variable : variables) environment.push_back(variable.data());
  environment.push_back(nullptr);
  if (launch.job == Launch::Job::Alone) {
    pid_ = ::fork();
    if (pid_ == 0) become(launch, argv, environment, launch.input, launch.output);
    return;
  }
  terminal_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal_ < 0 || ::grantpt(terminal_) != 0 || ::unlockpt(terminal_) != 0) return;
  const std::string side = ::ptsname(terminal_);
  terminal_side_ = ::open(side.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  const winsize size{static_cast<unsigned short>(launch.terminal_rows),
                     static_cast<unsigned short>(launch.terminal_columns), 0, 0};
  ::ioctl(terminal_, TIOCSWINSZ, &size);
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return;
  waiter_ = ::fork();
  if (waiter_ == 0) {
    // A shell's part: a session whose controlling terminal this is, the program a job of its
    // own in it, not the one in the foreground; its pid and then its end are reported.
    ::setsid();
    const int tty = ::open(side.c_str(), O_RDWR);
    ::ioctl(tty, TIOCSCTTY, 0);
    const bool foreground = launch.job == Launch::Job::TerminalForeground;
    const pid_t program = ::fork();
    if (program == 0) {
      ::setpgid(0, 0);
      // Both sides bring the job to the foreground, whichever comes first.
      ::signal(SIGTTOU, SIG_IGN);
      if (foreground) ::tcsetpgrp(tty, ::getpid());
      become(launch, argv, environment, tty, tty);
    }
    ::setpgid(program, program);
    if (foreground) ::tcsetpgrp(tty, program);
    int status = 0;
    if (::write(report[1], &program, sizeof program) != sizeof program) ::_exit(1);
    while (::waitpid(program, &status, 0) < 0 && errno == EINTR) {}
    ::_exit(::write(report[1], &status, sizeof status) == sizeof status ? 0 : 1);
  }
  ::close(report[1]);
  status_pipe_ = report[0];
  if (::read(status_pipe_, &pid_, sizeof pid_) != sizeof pid_) pid_ = -1;
}

Child::~Child() {
  if (pid_ > 0 && code_ < 0) {
    ::kill(pid_, SIGKILL);
    if (waiter_ < 0) ::waitpid(pid_, nullptr, 0);
  }
  if (waiter_ > 0) ::waitpid(waiter_, nullptr, 0);
  for (int fd : {status_pipe_, terminal_, terminal_side_})
    if (fd >= 0) ::close(fd);
}

void Child::signal(int number) const { ::kill(pid_, number); }

bool Child::terminal_full() const {
  pollfd room{terminal_side_, POLLOUT, 0};
  return ::poll(&room, 1, 0) == 0;
}

bool Child::stops(std::chrono::milliseconds limit) const {
  const std::string stat_path = "/proc/" + std::to_string(pid_) + "/stat";
  char state = '?';
  eventually(
      [&] {
        std::FILE* stat = std::fopen(stat_path.c_str(), "r");
        if (stat == nullptr) return true;
        // The state follows the command's name in parentheses.
        const int found = std::fscanf(stat, "%*d (%*[^)]) %c", &state);
        std::fclose(stat);
        return found != 1 || state == 'T' || state == 'Z';
      },
      limit);
  return state == 'T';
}

int Child::exit_code(std::chrono::milliseconds limit) {
  if (code_ >= 0 || pid_ <= 0) return code_;
  int status = 0;
  bool ended = false;
  if (waiter_ < 0) {
    ended = eventually([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, limit);
  } else {
    pollfd report{status_pipe_, POLLIN, 0};
    ended = ::poll(&report, 1, static_cast<int>(limit.count())) == 1 &&
            ::read(status_pipe_, &status, sizeof status) == sizeof status;
  }
  if (!ended) return -1;
  killed_ = WIFSIGNALED(status);
  code_ = killed_ ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  return code_;
}

Background::Background(const std::string& command)
    : child_(Launch{.path = "/bin/sh", .arguments = {"-c", "exec " + command}}) {}

}  // namespace sorttest::testing

namespace sorttest::testing {

FirstSortRedraw first_sort_redraw(const std::string& trace) {
  FirstSortRedraw found;
  std::istringstream lines(trace);
  bool comparing = false;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "compare") {
      comparing = true;
      std::string first, second;
      words >> first >> second;
      found.compared[0] = first == "held" ? -1 : std::stoi(first);
      found.compared[1] = second == "held" ? -1 : std::stoi(second);
    } else if (comparing && !word.empty() && std::isdigit(static_cast<unsigned char>(word[0]))) {
      found.slot = std::stoi(word);
      return found;
    }
  }
  return found;
}

}  // namespace sorttest::testing
