// A program run as its users run it: keys, options, output files, interruption.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "host/outputs/gif_recorder.h"
#include "host/screens/pacing.h"
#include "host/screens/window.h"
#include "host/session.h"
#include "program/catalogue.h"
#include "program/cost_model.h"
#include "program/driver.h"
#include "support/host/fixtures.h"

namespace sorttest::testing {
namespace {

namespace fs = std::filesystem;

// Most cases here start the built selsort as a separate process and judge it from outside, by its
// exit code, its output and the files in a folder made for the case. The last case calls
// pc::run_session in this process instead, with a presenter that supplies both keys and clock, so
// it can close the window in the middle of a sort. Exit codes tell the outcomes apart: 0 for
// success, 1 for output that cannot be written, 2 for bad arguments and 130 for a run that was
// stopped.
std::string write_temp(std::string_view name, const std::string& content) {
  const std::string path = temp_path(name);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(content.data(), 1, content.size(), file);
  std::fclose(file);
  return path;
}

// The names in a folder, to see that nothing was left or touched.
std::vector<std::string> listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // Directory iteration has no defined order, so the names are sorted to be comparable with a
  // literal list.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Session, KeysFromStandardInputAreEchoedAtThePauses) {
  // One character for each pause: a and b answer the two before the sort and are echoed side by
  // side ahead of the time, c answers the one after "finis.".
  const std::string input = write_temp("abc.in", "abc");
  std::string out;
  ASSERT_EQ(run_program("selsort", "--time 10:00:00.00", out, input), 0);
  EXPECT_NE(out.find("sort.\r\n\r\nab 10:"), std::string::npos) << out;
  EXPECT_TRUE(out.ends_with(" finis.\r\nc"));
  const std::string lines = write_temp("lf.in", "\n\n\n");
  std::string with_lines, plain;
  ASSERT_EQ(run_program("selsort", "--time 10:00:00.00", with_lines, lines), 0);
  ASSERT_EQ(run_program("selsort", "--time 10:00:00.00", plain), 0);
  EXPECT_EQ(with_lines, plain);  // a line feed is Enter, as is the end of input
}

TEST(Session, BadInputIsOneLineExitTwoAndNothingTouched) {
  const fs::path folder = temp_path("bad");
  fs::create_directories(folder);
  struct Case {
    std::string arguments;
    std::string message;
  };
  // The window case expects a different message by build; where window support is built in, it
  // also needs both display variables unset in the environment of the test.
  std::vector<Case> cases = {
      {"--speed-up", "selsort: --speed-up: unknown option (see --help)\n"},
      {"--time 25:00:00.00", "selsort: --time: '25:00:00.00' is not a time of day (HH:MM:SS.hh)\n"},
      {"--trace " + (folder / "missing/t.txt").string(),
       "selsort: --trace: cannot write '" + (folder / "missing/t.txt").string() + "': No such file or directory\n"},
      {"--screenshot " + folder.string(),
       "selsort: --screenshot: cannot write '" + folder.string() + "': Is a directory\n"},
      {"--display=window",
       std::string("selsort: --display: ") +
           (pc::window_built_in() ? "cannot open a window: neither DISPLAY nor WAYLAND_DISPLAY is set"
                                  : "window is not built into this program") +
           "\n"},
  };
  const fs::path locked = folder / "locked";
  fs::create_directories(locked);
  ::chmod(locked.c_str(), 0500);
  if (::access(locked.c_str(), W_OK) != 0)  // root may write anywhere
    cases.push_back({"--trace " + (locked / "t.txt").string(),
                     "selsort: --trace: cannot write '" + (locked / "t.txt").string() + "': Permission denied\n"});
  // Kept outside the folder under test, since the listing below must find nothing there but the
  // locked folder.
  const std::string err_path = temp_path("stderr.txt");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    std::string out;
    // The redirection truncates the file on each run, so the comparison below sees the message of
    // this case alone.
    EXPECT_EQ(run_program("selsort", c.arguments + " 2>" + err_path, out), 2);
    EXPECT_EQ(read_file(err_path), c.message);
    EXPECT_TRUE(out.empty());
  }
  std::remove(err_path.c_str());
  EXPECT_EQ(listing(folder), (std::vector<std::string>{"locked"}));
  EXPECT_TRUE(listing(locked).empty());
  ::chmod(locked.c_str(), 0700);
  fs::remove_all(folder);
}

TEST(Session, AFullStandardOutputIsAFailureNotASuccess) {
  std::string out;
  // Every write to /dev/full fails with "no space left", and both streams are redirected, so the
  // exit code is the only evidence.
  EXPECT_EQ(run_program("selsort", ">/dev/full 2>/dev/null", out), 1);
}

TEST(Session, HelpAndVersion) {
  std::string out;
  ASSERT_EQ(run_program("selsort", "--help", out), 0);
  EXPECT_TRUE(out.starts_with("Usage: selsort [OPTION]...")) << out;
  ASSERT_EQ(run_program("selsort", "--version", out), 0);
  EXPECT_TRUE(out.starts_with("selsort (sorttest) ")) << out;
}

TEST(Session, ScreenshotShowsTheSortedBarsWithTheMonitorsPixelShape) {
  const std::string path = temp_path("selsort.png");
  std::string out;
  ASSERT_EQ(run_program("selsort", "--screenshot=" + path + " --time 10:00:00.00", out), 0);
  const Picture picture = read_png(path);
  ASSERT_EQ(picture.lit.size(), 200u);
  ASSERT_EQ(picture.lit[0].size(), 640u);
  // Units without a fixed length, giving only a ratio: 640 / 12 is 53.3 wide and 200 / 5 is 40
  // high, which is a 4:3 picture.
  EXPECT_EQ(picture.x_per_unit, 12u);
  EXPECT_EQ(picture.y_per_unit, 5u);
  // Below the text rows (the report fills rows 0 to 8 of the console), heights never fall.
  const std::size_t text_bottom = 9 * 8;
  int last_height = 0;
  for (std::size_t x = 2; x < 640; ++x) {
    int height = 0;
    // Counts lit pixels upwards from the bottom row to the first dark one. Stopping at row 72
    // keeps the text out and limits a height to 128.
    for (std::size_t y = 199; y >= text_bottom && picture.lit[y][x]; --y) ++height;
    EXPECT_GE(height, last_height) << x;
    last_height = height;
  }
  // A blank picture would pass the loop with every height 0; this demands a really tall last bar.
  EXPECT_GT(last_height, 100);
  std::remove(path.c_str());
}

TEST(Session, ANewOutputFileGetsTheModeTheUmaskLeaves) {
  // Written under a temporary name that only its owner may read, but a new file ends as any
  // file the user makes: 0666 less the umask.
  std::vector<std::pair<const char*, const char*>> outputs = {
      {"--trace", "t.txt"}, {"--screenshot", "s.png"}, {"--stats=", "s.json"}};
  if (pc::gif_recording_built()) outputs.emplace_back("--record", "r.gif");
  // Each mode is 0666 with the mask's bits cleared: 022 takes write from group and others and
  // leaves 0644.
  for (const auto& [umask, mode] : {std::pair{"022", 0644}, {"077", 0600}, {"002", 0664}, {"000", 0666}}) {
    SCOPED_TRACE(std::string("umask ") + umask);
    // A folder for each mask, so that no output of one run stands where the next must create its
    // own.
    const fs::path folder = temp_path(std::string("umask") + umask);
    fs::create_directories(folder);
    std::string arguments;
    for (const auto& [option, name] : outputs)
      arguments +=
          std::string(" ") + option + (std::string(option).ends_with('=') ? "" : " ") + (folder / name).string();
    std::string out;
    ASSERT_EQ(
        run_command(std::string("umask ") + umask + "; " + program_path("selsort") + arguments + " </dev/null", out),
        0);
    for (const auto& [option, name] : outputs) {
      struct stat info {};
      ASSERT_EQ(::stat((folder / name).c_str(), &info), 0) << name;
      // The mask 07777 drops the file type bits from st_mode and keeps the permissions with the
      // set-id and sticky bits.
      EXPECT_EQ(info.st_mode & 07777, static_cast<mode_t>(mode)) << option;
    }
  }
}

TEST(Session, InterruptLeavesNoPartialFile) {
  const fs::path folder = temp_path("interrupt");
  fs::create_directories(folder);
  const std::string trace = (folder / "t.txt").string();
  // The parent holds the write end open until the child has ended. Closed earlier, it would give
  // the child an end of input, which counts as Enter and would let the run go on.
  int keys[2];
  ASSERT_EQ(::pipe(keys), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(keys[0], STDIN_FILENO);
    ::close(keys[1]);
    const std::string program = program_path("selsort");
    ::execl(program.c_str(), "selsort", "--trace", trace.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(keys[0]);
  // The program waits at its first pause for a key that never comes.
  for (int i = 0; i < 200 && listing(folder).empty(); ++i) ::usleep(10'000);
  // A file must exist before the signal is sent; otherwise the empty folder at the end would not
  // show that anything was removed.
  ASSERT_FALSE(listing(folder).empty());
  ::usleep(50'000);
  ::kill(child, SIGINT);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(keys[1]);
  // The program has to catch the signal and exit by itself; 130 is 128 plus SIGINT's number, 2.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);
  EXPECT_TRUE(listing(folder).empty());
  fs::remove_all(folder);
}

// What a watched screen's host went through: it answers every wait with Enter on a clock of its
// own, and closes the window at the first frame that shows the sort under way.
struct Watcher {
  pc::WallTime now{};
  bool sorting = false;
  bool closed = false;
};

// Each frame shown decides what the next listen answers: Enter until the machine has counted a
// comparison, Close from then on. The state lives in the Watcher, which must outlive the
// presenter, because the test reads it after the session has ended.
class ClosingPresenter final : public pc::Presenter {
 public:
  explicit ClosingPresenter(Watcher& watcher) : watcher_(watcher) {}
  void show(const pc::Machine& machine, const pc::Status&) override {
    watcher_.sorting = machine.clock.tally(pc::Tally::Comparisons) > 0;
  }
  void listen(pc::WallTime deadline, std::vector<pc::Input>& inputs) override {
    // Jumps straight to the deadline, so waits take no real time; the maximum keeps the clock from
    // going back when a deadline has already passed.
    watcher_.now = std::max(watcher_.now, deadline);
    if (watcher_.sorting) inputs.push_back({pc::Input::Kind::Close});
    else inputs.push_back({pc::Input::Kind::Character, pc::Keyboard::ENTER});
  }
  pc::WallTime now() const override { return watcher_.now; }
  void close() override { watcher_.closed = true; }

 private:
  Watcher& watcher_;
};

// Whether the sort below was left where it stood and unwound.
bool sort_unwound = false, sort_ended = false;

// The guard's destructor runs however the function is left, but sort_ended is set only if the sort
// returns. Unwound without ended therefore means that the stack was unwound out of the sort.
void watched_sort(WorkArea& w) {
  struct Unwound {
    ~Unwound() { sort_unwound = true; }
  } guard;
  SELSORT.sort(w);
  sort_ended = true;
}

TEST(Session, ClosedMidSortTheRunIsUnwoundAndNothingIsKept) {
  const fs::path folder = temp_path("closed");
  fs::create_directories(folder);
  const std::string trace = (folder / "t.txt").string(), shot = (folder / "s.png").string();
  // These are views into trace and shot, so both strings must live until the session returns.
  const std::vector<std::string_view> args{"--time", "10:00:00.00", "--trace", trace, "--screenshot", shot};
  // A copy is changed, so SELSORT.sort still names the real sort when watched_sort calls it.
  ProgramDescription program = SELSORT;
  program.sort = watched_sort;
  Watcher watcher;
  const int code = pc::run_session(program, args, [&](const pc::Settings& settings, std::string&) {
    return std::make_unique<pc::PacedScreen>(std::make_unique<ClosingPresenter>(watcher), "selsort", "selsort",
                                             settings.speed);
  });
  EXPECT_EQ(code, 130);
  EXPECT_TRUE(watcher.closed);
  // The program stood mid-sort; it was unwound and its context joined before the session ended.
  EXPECT_TRUE(sort_unwound);
  EXPECT_FALSE(sort_ended);
  EXPECT_TRUE(listing(folder).empty());
  fs::remove_all(folder);
}

}  // namespace
}  // namespace sorttest::testing
