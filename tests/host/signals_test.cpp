// A run ended by a signal, at any moment: no temporary file is left, the exit code is 128 + the
// signal, and a signal that the caller ignored stays ignored.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>

#include "host/run/interrupts.h"
#include "support/host/fixtures.h"
#include "support/host/watching.h"

namespace sorttest::testing {
namespace {

namespace fs = std::filesystem;

struct Ending {
  int number;
  const char* name;
  bool fault = false;  // the program's own error: it dies of it (after the cleanup) rather than exiting
};

// Every signal whose default action ends the process and that comes from outside, and the faults
// that no sanitizer takes for itself (ASan handles SIGSEGV, SIGBUS and SIGFPE).
const Ending ENDINGS[] = {
    {SIGHUP, "SIGHUP"},         {SIGINT, "SIGINT"},       {SIGQUIT, "SIGQUIT"},     {SIGUSR1, "SIGUSR1"},
    {SIGUSR2, "SIGUSR2"},       {SIGPIPE, "SIGPIPE"},     {SIGALRM, "SIGALRM"},     {SIGTERM, "SIGTERM"},
    {SIGXCPU, "SIGXCPU"},       {SIGXFSZ, "SIGXFSZ"},     {SIGVTALRM, "SIGVTALRM"}, {SIGPROF, "SIGPROF"},
    {SIGPOLL, "SIGPOLL"},       {SIGPWR, "SIGPWR"},       {SIGRTMIN, "SIGRTMIN"},   {SIGRTMAX, "SIGRTMAX"},
    {SIGABRT, "SIGABRT", true}, {SIGILL, "SIGILL", true},
};

// The output options, each naming a file in `folder`.
std::vector<std::string> every_output(const fs::path& folder) {
  std::vector<std::string> options{"--trace=" + (folder / "t.txt").string(),
                                   "--screenshot=" + (folder / "s.png").string(),
                                   "--stats=" + (folder / "s.json").string()};
#ifdef SORTTEST_HAVE_GIF
  options.push_back("--record=" + (folder / "r.gif").string());
#endif
  return options;
}

// Reads from `fd` into `text` until `enough` says so; answers false when the writer is gone or
// nothing more came for a long while.
bool read_until(int fd, std::string& text, const std::function<bool(const std::string&)>& enough) {
  while (!enough(text)) {
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, 20'000) != 1) return false;
    char buffer[4096];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) return false;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

// Descriptors the test holds and closes.
struct Pipe {
  Pipe() { EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0); }
  ~Pipe() { close_both(); }
  void close_end(int which) {
    if (ends[which] >= 0) ::close(ends[which]);
    ends[which] = -1;
  }
  void close_both() {
    close_end(0);
    close_end(1);
  }
  int ends[2] = {-1, -1};
};

enum class Moment { BeforeTheScreen, AtAPause, MidSort };

// A run of inssort with output files in a folder of its own, brought to a moment and held there
// without any timing: before its screen is made (started in the background of a terminal, it
// stops as it takes the terminal over), at its first pause (standard input a pipe the test
// keeps open), or in the middle of the sort (its trace a FIFO the test stops reading).
class HeldRun {
 public:
  HeldRun(Moment moment, bool every, std::vector<int> ignored = {})
      : moment_(moment), root_(temp_path("held_" + std::to_string(++runs_))), folder_(root_ / "out") {
    fs::create_directories(folder_);
    null_ = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    std::vector<std::string> options =
        every ? every_output(folder_) : std::vector<std::string>{"--screenshot=" + (folder_ / "s.png").string()};
    Launch launch{.path = program_path("inssort"), .input = null_, .output = null_, .ignored = std::move(ignored)};
    if (moment == Moment::BeforeTheScreen) {
      launch.arguments = {"--display=terminal"};
      launch.job = Launch::Job::TerminalBackground;
    } else {
      launch.arguments = {"--display=none"};
    }
    if (moment == Moment::AtAPause) {
      launch.input = keys_.ends[0];
      launch.output = transcript_.ends[1];
    }
    if (moment == Moment::MidSort) {
      // The trace is the FIFO, written directly; the other outputs go under temporaries.
      const std::string fifo = (root_ / "trace.fifo").string();
      EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
      trace_ = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      std::erase_if(options, [](const std::string& option) { return option.starts_with("--trace="); });
      options.push_back("--trace=" + fifo);
    }
    launch.arguments.insert(launch.arguments.end(), options.begin(), options.end());
    child_ = std::make_unique<Child>(launch);
    keys_.close_end(0);
    transcript_.close_end(1);
  }
  ~HeldRun() {
    child_.reset();
    for (int fd : {null_, trace_})
      if (fd >= 0) ::close(fd);
    fs::remove_all(root_);
  }

  // Waits for the moment; answers whether it came.
  bool reached() {
    std::string text;
    switch (moment_) {
      case Moment::BeforeTheScreen: return child_->stops();
      case Moment::AtAPause:
        // The transcript so far is written out when the first pause begins.
        return read_until(transcript_.ends[0], text,
                          [](const std::string& t) { return t.find("sort.\r\n") != std::string::npos; });
      case Moment::MidSort:
        // Past the second pause: the bars of the sort are being traced.
        return read_until(trace_, text, [](const std::string& t) {
          const auto second = t.find("pause\n", t.find("pause\n") + 1);
          return second != std::string::npos && t.size() > second + 6;
        });
    }
    return false;
  }

  // The signal, and for a stopped run the SIGCONT that lets it see it.
  void send(int number) {
    child_->signal(number);
    if (moment_ == Moment::BeforeTheScreen) child_->signal(SIGCONT);
  }
  // The end of standard input: every pause from here on is answered.
  void let_go() { keys_.close_end(1); }

  Child& child() { return *child_; }
  const fs::path& folder() const { return folder_; }
  // The terminal's modes and whatever was written to it, for a run on a terminal.
  std::string terminal_state() const {
    termios modes{};
    ::tcgetattr(child_->terminal(), &modes);
    std::string state(reinterpret_cast<const char*>(&modes), sizeof modes);
    char buffer[4096];
    ::fcntl(child_->terminal(), F_SETFL, O_NONBLOCK);
    for (ssize_t got; (got = ::read(child_->terminal(), buffer, sizeof buffer)) > 0;)
      state.append(buffer, static_cast<std::size_t>(got));
    return state;
  }

 private:
  static inline int runs_ = 0;
  Moment moment_;
  fs::path root_, folder_;
  int null_ = -1, trace_ = -1;
  Pipe keys_, transcript_;
  std::unique_ptr<Child> child_;
};

const char* moment_name(Moment moment) {
  switch (moment) {
    case Moment::BeforeTheScreen: return "BeforeTheScreenIsMade";
    case Moment::AtAPause: return "AtAPause";
    case Moment::MidSort: return "MidSort";
  }
  return "";
}

// Names the moment in the tests' listings rather than as bytes.
void PrintTo(Moment moment, std::ostream* out) { *out << moment_name(moment); }

class EndedBySignal : public ::testing::TestWithParam<Moment> {};

TEST_P(EndedBySignal, LeavesNoTemporaryFileAndExits128PlusTheSignal) {
  for (const Ending& ending : ENDINGS) {
    for (bool every : {false, true}) {
      SCOPED_TRACE(std::string(ending.name) + (every ? ", every output" : ", one output"));
      HeldRun run(GetParam(), every);
      ASSERT_TRUE(run.reached());
      ASSERT_FALSE(fs::is_empty(run.folder())) << "the outputs are under way as temporaries";
      const std::string terminal = GetParam() == Moment::BeforeTheScreen ? run.terminal_state() : "";
      run.send(ending.number);
      EXPECT_EQ(run.child().exit_code(), 128 + ending.number);
      EXPECT_EQ(run.child().killed(), ending.fault);
      EXPECT_TRUE(fs::is_empty(run.folder()));
      if (!terminal.empty()) {
        EXPECT_EQ(run.terminal_state(), terminal) << "the terminal was touched";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Moments, EndedBySignal,
                         ::testing::Values(Moment::BeforeTheScreen, Moment::AtAPause, Moment::MidSort),
                         [](const auto& moment) { return moment_name(moment.param); });

// A terminal that takes no more output (a stalled link, a hung terminal emulator): the other
// side never reads, and a screen that fills it blocks in its write. Ended by a signal then, the
// run removes its temporaries, gives the terminal's modes back without waiting for the screen's
// codes to go out, and ends with 128 + the signal at once.
TEST(EndedBySignal, OnATerminalThatTakesNoMoreOutputTheRunEndsAtOnceAndCleanly) {
  struct Case {
    const char* what;
    std::string program;
    std::vector<std::string> arguments;  // before the outputs
    bool traced;                         // whether it takes --trace
  };
  const Case cases[] = {
      {"a program", program_path("inssort"), {}, true},
      {"the race", program_path("sorttest"), {"race"}, false},
  };
  const Ending endings[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
  for (const Case& c : cases) {
    for (const Ending& ending : endings) {
      SCOPED_TRACE(std::string(c.what) + ", " + ending.name);
      const fs::path folder = temp_path("stalled");
      fs::create_directories(folder);
      // A terminal so large that the first frame alone is more than it holds unread.
      Launch launch{.path = c.program,
                    .arguments = c.arguments,
                    .job = Launch::Job::TerminalForeground,
                    .terminal_columns = 600,
                    .terminal_rows = 200};
      launch.arguments.insert(launch.arguments.end(), {"--display=terminal", "--speed=max"});
      for (const std::string& option : every_output(folder))
        if (c.traced || !option.starts_with("--trace=")) launch.arguments.push_back(option);
      Child child(launch);
      ASSERT_TRUE(eventually([&] { return child.terminal_full() && !fs::is_empty(folder); }));
      child.signal(ending.number);
      const auto sent = std::chrono::steady_clock::now();
      EXPECT_EQ(child.exit_code(std::chrono::seconds(10)), 128 + ending.number);
      EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(2));
      EXPECT_FALSE(child.killed());
      EXPECT_TRUE(fs::is_empty(folder));
      termios modes{};
      ASSERT_EQ(::tcgetattr(child.terminal(), &modes), 0);
      EXPECT_EQ(modes.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO))
          << "the modes were not given back";
      fs::remove_all(folder);
    }
  }
}

// Xlib, for one, calls exit() when its display goes away.
TEST(EndedByALibrary, AnExitFromInsideLeavesNoTemporaryFile) {
  const fs::path folder = temp_path("library_exit");
  fs::create_directories(folder);
  std::string pattern = (folder / "screenshot.png.XXXXXX").string();
  EXPECT_EXIT(
      {
        pc::install_interrupt_handlers();
        int slot = -1;
        if (pc::create_temporary(AT_FDCWD, pattern.data(), slot) < 0 || slot < 0) std::_Exit(2);
        std::exit(1);
      },
      ::testing::ExitedWithCode(1), "");
  EXPECT_TRUE(fs::is_empty(folder));
  fs::remove_all(folder);
}

TEST(IgnoredSignal, StaysIgnoredAndTheRunGoesToItsEnd) {
  // nohup ignores SIGHUP; a shell script's background job starts with SIGINT and SIGQUIT ignored.
  for (const Ending& ending : ENDINGS) {
    if (ending.fault) continue;
    SCOPED_TRACE(ending.name);
    HeldRun run(Moment::AtAPause, false, {ending.number});
    ASSERT_TRUE(run.reached());
    run.send(ending.number);
    run.let_go();
    EXPECT_EQ(run.child().exit_code(), 0);
    EXPECT_TRUE(fs::exists(run.folder() / "s.png"));
    EXPECT_EQ(std::distance(fs::directory_iterator(run.folder()), fs::directory_iterator()), 1);
  }
}

// The signals that the system itself sends: a reader that goes away, a file size limit.
TEST(EndedBySignal, ABrokenPipeOrAFileSizeLimitEndsTheRunQuietlyAndCleanly) {
  struct Case {
    const char* what;
    std::string program;
    std::vector<std::string> arguments;  // "D" stands for the folder of outputs
    int read_before_closing;             // bytes of standard output read before the test closes it; -1: /dev/null
    bool error_closed;                   // standard error a pipe whose reader is gone
    long long file_size_limit;
    int code;
  };
  const Case cases[] = {
      {"| head -c 10", program_path("inssort"), {"--trace=D/t.txt", "--screenshot=D/s.png"}, 10, false, -1, 141},
      {"--stats table into a closed pipe", program_path("inssort"), {"--stats", "--trace=D/t.txt"}, -1, true, -1, 141},
      {"ulimit -f",
       program_path("inssort"),
       {"--trace=D/t.txt", "--screenshot=D/s.png"},
       -1,
       false,
       8192,
       128 + SIGXFSZ},
      {"sortcompare into a closed pipe",
       std::string(SORTTEST_TOOL_DIR "/sortcompare"),
       {"--chart", "D/c.png", "--sheet", "D/s.png"},
       0,
       false,
       -1,
       141},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path root = temp_path("quiet"), folder = root / "out";
    fs::create_directories(folder);
    const std::string errors = (root / "errors.txt").string();
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    const int error_file = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    Pipe keys, transcript, error;
    Launch launch{.path = c.program,
                  .input = keys.ends[0],
                  .output = c.read_before_closing < 0 ? null : transcript.ends[1],
                  .error = c.error_closed ? error.ends[1] : error_file,
                  .file_size_limit = c.file_size_limit};
    for (std::string argument : c.arguments) {
      if (const auto at = argument.find("D/"); at != std::string::npos) argument.replace(at, 1, folder.string());
      launch.arguments.push_back(argument);
    }
    if (c.read_before_closing == 0) transcript.close_end(0);
    if (c.error_closed) error.close_end(0);
    Child child(launch);
    keys.close_end(0);
    transcript.close_end(1);
    error.close_end(1);
    if (c.read_before_closing > 0) {
      std::string text;
      ASSERT_TRUE(read_until(transcript.ends[0], text, [&](const std::string& t) {
        return t.size() >= static_cast<std::size_t>(c.read_before_closing);
      }));
      transcript.close_end(0);
    }
    keys.close_end(1);  // the pauses are answered from here on
    EXPECT_EQ(child.exit_code(), c.code);
    EXPECT_FALSE(child.killed());
    // sortcompare's table goes out at its exit, when its files are complete.
    for (const auto& entry : fs::directory_iterator(folder))
      EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path() << " was left";
    EXPECT_EQ(read_file(errors), "") << "not quiet";
    for (int fd : {null, error_file}) ::close(fd);
    fs::remove_all(root);
  }
}

}  // namespace
}  // namespace sorttest::testing
