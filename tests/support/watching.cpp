#include "support/watching.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "support/fixtures.h"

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

std::string TmuxPane::capture() const {
  std::string text;
  shell(tmux_ + " capture-pane -p -t watch", &text);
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

VirtualDisplay::VirtualDisplay() {
  if (!have_tool("Xvfb")) return;
  // A display number that no one else is using: tried until a server comes up on one.
  for (int number = 90 + ::getpid() % 400; pid_ < 0 && number < 1000; number += 7) {
    if (::access(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), F_OK) == 0) continue;
    const std::string display = std::string(":").append(std::to_string(number));
    const pid_t child = ::fork();
    if (child == 0) {
      ::execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    const bool up = eventually([&] {
      int status = 0;
      if (::waitpid(child, &status, WNOHANG) == child) return true;  // it gave up on this number
      return shell("DISPLAY=" + display + " xdpyinfo >/dev/null 2>&1 || test -S /tmp/.X11-unix/X" +
                   std::to_string(number)) == 0;
    }, std::chrono::seconds(10));
    int status = 0;
    if (up && ::waitpid(child, &status, WNOHANG) == 0) {
      pid_ = child;
      name_ = display;
    }
  }
}

VirtualDisplay::~VirtualDisplay() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
}

}  // namespace sorttest::testing

namespace sorttest::testing {

Background::Background(const std::string& command) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  pid_ = child;
}

Background::~Background() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
}

int Background::exit_code(std::chrono::milliseconds limit) {
  if (pid_ <= 0) return code_;
  int status = 0;
  const bool ended = eventually([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, limit);
  if (!ended) return -1;
  pid_ = -1;
  code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return code_;
}

}  // namespace sorttest::testing
