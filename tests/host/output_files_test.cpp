// Output files and standard streams as the shell hands them over: a target that is a device,
// a stream or a symlink, a standard stream that is closed or full, and targets known bad before
// the run. Each case runs the built programs in a folder of its own and then reads the folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/outputs/gif_recorder.h"
#include "support/host/fixtures.h"

namespace sorttest::testing {
namespace {

namespace fs = std::filesystem;

// One run: shell commands that prepare the folder, the command run in it with the programs on
// the PATH (standard input from /dev/null unless it says otherwise), and what must follow.
struct Case {
  const char* what = "";
  std::string setup = {};
  std::string command = {};
  int code = 0;
  std::optional<std::string> errors = {};  // all of standard error, where it matters
  std::vector<std::string> after = {};     // the folder's entries afterwards; empty: as the setup left them
  std::string file = {};                   // a file that must hold `holds` and not `lacks`
  std::string holds = {};
  std::string lacks = {};
};

// A folder of the test's own: `work`, where the runs happen and which is listed, and beside it
// the standard error of the last run.
class Folder {
 public:
  explicit Folder(std::string_view name) : root_(temp_path(name)), work_(root_ / "work") {
    fs::remove_all(root_);
    fs::create_directories(work_);
  }
  ~Folder() { fs::remove_all(root_); }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  const fs::path& work() const { return work_; }
  std::string errors() const { return read_file((root_ / "stderr").string()); }

  // Runs shell commands in `work`; answers the exit code and fills `output`.
  int run(const std::string& commands, std::string& output) const {
    return run_command("cd '" + work_.string() +
                           "' && umask 022 && PATH='" SORTTEST_PROGRAM_DIR ":" SORTTEST_TOOL_DIR "':\"$PATH\" && { " +
                           commands + "\n} </dev/null 2>'" + (root_ / "stderr").string() + "'",
                       output);
  }

  // Every entry under `work`, sorted: "name (644)" for a file, "name -> text" for a symlink,
  // "name (fifo)", "name/" for a folder.
  std::vector<std::string> entries() const {
    std::vector<std::string> all;
    for (const auto& entry : fs::recursive_directory_iterator(work_)) {
      const std::string name = entry.path().lexically_relative(work_).string();
      struct stat info {};
      ::lstat(entry.path().c_str(), &info);
      if (S_ISLNK(info.st_mode)) all.push_back(name + " -> " + fs::read_symlink(entry.path()).string());
      else if (S_ISFIFO(info.st_mode)) all.push_back(name + " (fifo)");
      else if (S_ISDIR(info.st_mode)) all.push_back(name + "/");
      else
        all.push_back(name + " (" + std::to_string((info.st_mode >> 6) & 7) + std::to_string((info.st_mode >> 3) & 7) +
                      std::to_string(info.st_mode & 7) + ")");
    }
    std::sort(all.begin(), all.end());
    return all;
  }

 private:
  fs::path root_, work_;
};

void expect_case(const Case& c) {
  SCOPED_TRACE(c.what);
  Folder folder("outputs");
  std::string out;
  ASSERT_EQ(folder.run(c.setup.empty() ? ":" : c.setup, out), 0) << c.setup;
  const std::vector<std::string> before = folder.entries();
  EXPECT_EQ(folder.run(c.command, out), c.code) << c.command << "\n" << folder.errors();
  if (c.code == 2) {
    EXPECT_EQ(out, "");  // nothing ran
  }
  if (c.errors) {
    EXPECT_EQ(folder.errors(), *c.errors);
  }
  EXPECT_EQ(folder.entries(), c.after.empty() ? before : c.after);
  if (!c.file.empty()) {
    const std::string content = read_file((folder.work() / c.file).string());
    EXPECT_NE(content.find(c.holds), std::string::npos) << c.file << " holds:\n" << content.substr(0, 400);
    if (!c.lacks.empty()) {
      EXPECT_EQ(content.find(c.lacks), std::string::npos) << c.file << " has " << c.lacks;
    }
  }
}

constexpr const char* A_TRACE_LINE = "639 QC 0639\n";  // the first redraw of the fixed data
constexpr const char* THE_JSON = "{\n  \"program\": \"selsort\"";

// Shell commands that start `run` in the background with its keys from a FIFO beside the
// folder that nobody writes yet, wait until it has shown the transcript up to its first key
// wait, do `meanwhile` (where $! is the run), then give it the end of its input, Enter at every
// wait: the commands' exit code is the run's.
std::string held(const std::string& run, const std::string& meanwhile) {
  return "mkfifo ../keys && { " + run +
         " <../keys >../out & } && exec 3>../keys && n=0 && "
         "until [ -s ../out ] || [ $n -ge 2000 ]; do sleep 0.01; n=$((n+1)); done; " +
         meanwhile + "; exec 3>&-; wait $!";
}

// A name of `length` bytes.
std::string long_name(std::size_t length) { return std::string(length - 4, 'n') + ".txt"; }

TEST(OutputFiles, ADeviceOrStreamIsWrittenAndNothingElseChanges) {
  const Case cases[] = {
      {.what = "- is standard output",
       .command = "selsort --trace=- >out",
       .errors = "",
       .after = {"out (644)"},
       .file = "out",
       .holds = A_TRACE_LINE},
      {.what = "a symlink to one of the process's descriptors",
       .setup = "ln -s /proc/self/fd/1 link",
       .command = "selsort --trace=link >out",
       .errors = "",
       .after = {"link -> /proc/self/fd/1", "out (644)"},
       .file = "out",
       .holds = A_TRACE_LINE},
      {.what = "a symlink to /dev/stderr",
       .setup = "ln -s /dev/stderr link",
       .command = "selsort --stats=link 2>err",
       .after = {"err (644)", "link -> /dev/stderr"},
       .file = "err",
       .holds = THE_JSON},
      {.what = "/dev/fd/2 opened for appending goes on after what is there",
       .setup = "echo before >err",
       .command = "selsort --stats=/dev/fd/2 2>>err",
       .after = {"err (644)"},
       .file = "err",
       .holds = std::string("before\n") + THE_JSON},
      {.what = "a symlink to a file writes the file",
       .setup = "echo old >real && ln -s real link",
       .command = "selsort --trace=link",
       .errors = "",
       .after = {"link -> real", "real (644)"},
       .file = "real",
       .holds = A_TRACE_LINE,
       .lacks = "old"},
      {.what = "a relative symlink is read from its own folder",
       .setup = "mkdir sub && echo old >sub/real && ln -s real sub/link",
       .command = "selsort --trace=sub/link",
       .errors = "",
       .after = {"sub/", "sub/link -> real", "sub/real (644)"},
       .file = "sub/real",
       .holds = A_TRACE_LINE},
      {.what = "a file replaced keeps its permission bits",
       .setup = "echo old >t && chmod 600 t",
       .command = "selsort --trace=t",
       .errors = "",
       .after = {"t (600)"},
       .file = "t",
       .holds = A_TRACE_LINE},
      {.what = "a name of 250 bytes",
       .command = "selsort --trace=" + long_name(250),
       .errors = "",
       .after = {long_name(250) + " (644)"},
       .file = long_name(250),
       .holds = A_TRACE_LINE},
      {.what = "a name of 255 bytes",
       .command = "selsort --trace=" + long_name(255),
       .errors = "",
       .after = {long_name(255) + " (644)"},
       .file = long_name(255),
       .holds = A_TRACE_LINE},
  };
  for (const Case& c : cases) expect_case(c);
}

TEST(OutputFiles, AClosedOrFullStandardStreamIsAWriteError) {
  const std::string no_output = "selsort: standard output: write error\n";
  const std::string no_table = "sortcompare: standard output: write error\n";
  const Case cases[] = {
      {.what = "the transcript into a closed standard output",
       .command = "selsort --trace=t >&-",
       .code = 1,
       .errors = no_output,
       .after = {"t (644)"},
       .file = "t",
       .holds = A_TRACE_LINE,
       .lacks = "Sorting"},
      {.what = "the --stats table into a closed standard error",
       .command = "selsort --stats --trace=t 2>&-",
       .code = 1,
       .after = {"t (644)"},
       .file = "t",
       .holds = A_TRACE_LINE,
       .lacks = "phase"},
      {.what = "the --stats table into a full standard error", .command = "selsort --stats 2>/dev/full", .code = 1},
      {.what = "a closed standard input is the end of input",
       .command = "selsort --trace=t <&- >out",
       .errors = "",
       .after = {"out (644)", "t (644)"},
       .file = "t",
       .holds = A_TRACE_LINE,
       .lacks = "Sorting"},
      {.what = "--help into a full standard output",
       .command = "selsort --help >/dev/full",
       .code = 1,
       .errors = no_output},
      {.what = "--help into a closed standard output", .command = "selsort --help >&-", .code = 1, .errors = no_output},
      {.what = "--version into a full standard output",
       .command = "selsort --version >/dev/full",
       .code = 1,
       .errors = no_output},
      {.what = "sortcompare's table into a full standard output",
       .command = "sortcompare >/dev/full",
       .code = 1,
       .errors = no_table},
      {.what = "sortcompare's table into a closed standard output",
       .command = "sortcompare --chart c.png >&-",
       .code = 1,
       .errors = no_table,
       .after = {"c.png (644)"}},
      {.what = "sortcompare --help into a full standard output",
       .command = "sortcompare --help >/dev/full",
       .code = 1,
       .errors = no_table},
  };
  for (const Case& c : cases) expect_case(c);
}

TEST(OutputFiles, WhatIsKnownBadIsRefusedBeforeAnythingRuns) {
  const Case cases[] = {
      {.what = "one file given to two outputs",
       .command = "selsort --trace=x --screenshot=x",
       .code = 2,
       .errors = "selsort: --screenshot: 'x' is already the --trace file\n"},
      {.what = "one new file by two spellings",
       .setup = "mkdir sub",
       .command = "selsort --trace=sub/x --stats=./sub/../sub/x",
       .code = 2,
       .errors = "selsort: --stats: './sub/../sub/x' is already the --trace file\n"},
      {.what = "one file by its name and a symlink",
       .setup = "echo old >real && ln -s real link",
       .command = "selsort --trace=real --screenshot=link",
       .code = 2,
       .errors = "selsort: --screenshot: 'link' is already the --trace file\n"},
      {.what = "standard output by two names",
       .command = "selsort --trace=- --stats=/dev/stdout",
       .code = 2,
       .errors = "selsort: --stats: '/dev/stdout' is already the --trace file\n"},
      {.what = "sortcompare's two pictures in one file",
       .command = "sortcompare --chart p.png --sheet ./p.png",
       .code = 2,
       .errors = "sortcompare: --sheet: './p.png' is already the --chart file\n"},
      {.what = "an option where a file name should be",
       .command = "selsort --trace --help",
       .code = 2,
       .errors = "selsort: --trace: needs a value (FILE)\n"},
      {.what = "an option where sortcompare's file name should be",
       .command = "sortcompare --chart --help",
       .code = 2,
       .errors = "sortcompare: --chart: needs a value (FILE)\n"},
      {.what = "a symlink to a closed standard output",
       .setup = "ln -s /proc/self/fd/1 link",
       .command = "selsort --trace=link >&-",
       .code = 2,
       .errors = "selsort: --trace: cannot write 'link': Bad file descriptor\n"},
      {.what = "a name longer than the folder takes",
       .command = "selsort --trace=" + long_name(256),
       .code = 2,
       .errors = "selsort: --trace: cannot write '" + long_name(256) + "': File name too long\n"},
      {.what = "a FIFO that nobody reads",
       .setup = "mkfifo fifo",
       .command = "timeout 20 selsort --trace=fifo",
       .code = 2,
       .errors = "selsort: --trace: cannot write 'fifo': no process is reading the FIFO\n"},
      {.what = "a FIFO and a bad path: the path is refused first",
       .setup = "mkfifo fifo",
       .command = "timeout 20 selsort --trace=fifo --screenshot=missing/s.png",
       .code = 2,
       .errors = "selsort: --screenshot: cannot write 'missing/s.png': No such file or directory\n"},
      {.what = "control characters in a path are shown escaped",
       .command = "selsort --trace=\"$(printf 'missing/\\033[2Ja\\nb')\"",
       .code = 2,
       .errors = "selsort: --trace: cannot write 'missing/\\x1b[2Ja\\nb': No such file or directory\n"},
      {.what = "a recording whose name says another format",
       .command = "selsort --record=run.avi",
       .code = 2,
       .errors = "selsort: --record: 'run.avi' is not a format it writes (FILE.gif, FILE.webm or FILE.mp4)\n"},
      {.what = "the race's recording whose name says another format",
       .command = "sorttest race selsort --record=sub/run.tar.avi",
       .code = 2,
       .errors = "sorttest race: --record: 'sub/run.tar.avi' is not a format it writes (FILE.gif, FILE.webm or "
                 "FILE.mp4)\n"},
      {.what = "a speed beyond the hot keys' range",
       .command = "selsort --speed=2000",
       .code = 2,
       .errors = "selsort: --speed: '2000' is not a speed (1/64 to 1024, as a decimal or a fraction, or max)\n"},
  };
  for (const Case& c : cases) expect_case(c);
}

// Standard output has the run's text: a picture, a recording or a sound there would make both
// unreadable, so each binary output by any name of standard output is refused.
TEST(OutputFiles, ABinaryOutputToStandardOutputIsRefused) {
  struct Refusal {
    std::string command, says;
  };
  const std::string transcript = "standard output has the transcript, so the ";
  const std::string standings = "standard output has the standings, so the ";
  const std::string table = "standard output has the table, so the ";
  const Refusal refusals[] = {
      {"selsort --screenshot=-", "selsort: --screenshot: " + transcript + "PNG"},
      {"selsort --screenshot=/dev/stdout", "selsort: --screenshot: " + transcript + "PNG"},
      {"selsort --screenshot=/proc/self/fd/1", "selsort: --screenshot: " + transcript + "PNG"},
#ifdef SORTTEST_HAVE_GIF
      {"selsort --record=-", "selsort: --record: " + transcript + "GIF"},
      {"sorttest race selsort --record=-", "sorttest race: --record: " + standings + "GIF"},
#endif
      {"selsort --sound=-", "selsort: --sound: " + transcript + "WAV"},
      {"selsort --trace=t --sound=/dev/fd/1", "selsort: --sound: " + transcript + "WAV"},
      {"sorttest race selsort --screenshot=-", "sorttest race: --screenshot: " + standings + "PNG"},
      {"sortcompare --chart=-", "sortcompare: --chart: " + table + "PNG"},
      {"sortcompare --sheet=/dev/stdout", "sortcompare: --sheet: " + table + "PNG"},
  };
  for (const Refusal& refusal : refusals)
    expect_case({.what = refusal.command.c_str(),
                 .command = refusal.command,
                 .code = 2,
                 .errors = refusal.says + " needs a file of its own\n"});
}

// The file that standard output or standard error writes is no output's to replace: the rename
// would leave the stream writing to a file that is gone. Written through the stream, it is.
TEST(OutputFiles, TheFileOfAStandardStreamIsRefusedUnderAnyOtherName) {
  const Case cases[] = {
      {.what = "the trace into the file of standard output",
       .command = "selsort --trace=out.txt >out.txt",
       .code = 2,
       .errors = "selsort: --trace: 'out.txt' is already standard output\n",
       .after = {"out.txt (644)"}},
      {.what = "through a symlink",
       .setup = "ln -s out.txt link",
       .command = "selsort --trace=link >out.txt",
       .code = 2,
       .errors = "selsort: --trace: 'link' is already standard output\n",
       .after = {"link -> out.txt", "out.txt (644)"}},
      {.what = "the stats into the file of standard error",
       .command = "selsort --stats=err.json 2>err.json",
       .code = 2,
       .after = {"err.json (644)"},
       .file = "err.json",
       .holds = "selsort: --stats: 'err.json' is already standard error\n"},
      {.what = "the race's stats into the file of standard output",
       .command = "sorttest race selsort --stats=out.json >>out.json",
       .code = 2,
       .errors = "sorttest race: --stats: 'out.json' is already standard output\n",
       .after = {"out.json (644)"}},
      {.what = "sortcompare's chart into the file of standard output",
       .command = "sortcompare --chart=c.png >c.png",
       .code = 2,
       .errors = "sortcompare: --chart: 'c.png' is already standard output\n",
       .after = {"c.png (644)"}},
      {.what = "through standard output's own descriptor",
       .command = "selsort --trace=/dev/stdout >out.txt",
       .errors = "",
       .after = {"out.txt (644)"},
       .file = "out.txt",
       .holds = A_TRACE_LINE},
  };
  for (const Case& c : cases) expect_case(c);
}

// A read-only file is replaced only by whom could write it, as the shell's `>` and cp decide:
// root may, anyone else is refused; an ordinary user's run is made with setpriv.
TEST(OutputFiles, AReadOnlyFileIsReplacedOnlyByWhomCouldWriteIt) {
  const bool root = ::geteuid() == 0;
  const std::string read_only =
      "echo old >ro && chmod 444 ro && ln -s ro link" + std::string(root ? " && chmod 777 ." : "");
  const std::string as_user = root ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  std::vector<Case> cases = {
      {.what = "a read-only file",
       .setup = read_only,
       .command = as_user + "selsort --trace=ro",
       .code = 2,
       .errors = "selsort: --trace: cannot write 'ro': Permission denied\n"},
      {.what = "a symlink to a read-only file",
       .setup = read_only,
       .command = as_user + "selsort --trace=link",
       .code = 2,
       .errors = "selsort: --trace: cannot write 'link': Permission denied\n"},
  };
  if (root)
    cases.push_back({.what = "root's own run, as cp would",
                     .setup = read_only,
                     .command = "selsort --trace=ro",
                     .errors = "",
                     .file = "ro",
                     .holds = A_TRACE_LINE});
  for (const Case& c : cases) expect_case(c);
}

// Where a path leads decides how it is written, whatever its text: a symlink through /dev or
// /proc to a regular file replaces the file when complete, and an interrupted run leaves it
// as it was, as for any other symlink.
TEST(OutputFiles, ASymlinkThroughDevOrProcToARegularFileIsReplacedWhole) {
  const std::string shared_memory = "/dev/shm/sorttest-outputs-" + std::to_string(::getpid());
  struct Link {
    const char* through;
    std::string setup, text, file;  // what makes the link, its text, the file it leads to
  };
  std::vector<Link> links = {{"/proc/self/cwd", "echo old >data.txt", "/proc/self/cwd/data.txt", "data.txt"}};
  if (fs::is_directory("/dev/shm"))
    links.push_back({"/dev/shm", "mkdir -p " + shared_memory + " && echo old >" + shared_memory + "/data.txt",
                     shared_memory + "/data.txt", "link"});
  for (const Link& link : links) {
    SCOPED_TRACE(link.through);
    const std::string setup = link.setup + " && ln -s " + link.text + " link";
    std::vector<std::string> after{"link -> " + link.text};
    if (link.file != "link") after.insert(after.begin(), link.file + " (644)");
    expect_case({.what = "interrupted at the first pause",
                 .setup = setup,
                 .command = held("selsort --trace=link", "kill -TERM $!"),
                 .code = 143,
                 .after = after,
                 .file = link.file,
                 .holds = "old\n",
                 .lacks = A_TRACE_LINE});
    expect_case({.what = "run to its end",
                 .setup = setup,
                 .command = "selsort --trace=link",
                 .errors = "",
                 .after = after,
                 .file = link.file,
                 .holds = A_TRACE_LINE,
                 .lacks = "old"});
    if (fs::is_directory(shared_memory)) {
      EXPECT_EQ(std::distance(fs::directory_iterator(shared_memory), fs::directory_iterator()), 1);
      fs::remove_all(shared_memory);
    }
  }
}

// The temporaries are made, renamed and removed in their folder wherever it goes, and one that
// someone replaced is never renamed onto the target.
TEST(OutputFiles, TheTemporariesFollowTheirFolderAndAreCheckedBeforeTheRename) {
  const std::string outputs = "selsort --trace=d/t.txt --screenshot=d/s.png --sound=d/s.wav";
  const std::string written =
      "n=0; until [ $(ls -A d | wc -l) -eq 3 ] || [ $n -ge 2000 ]; do sleep 0.01; n=$((n+1)); done; ";
  const Case cases[] = {
      {.what = "the folder moved during a pause: the files end in it",
       .setup = "mkdir d",
       .command = held(outputs, written + "mv d d.old"),
       .errors = "",
       .after = {"d.old/", "d.old/s.png (644)", "d.old/s.wav (644)", "d.old/t.txt (644)"},
       .file = "d.old/t.txt",
       .holds = A_TRACE_LINE},
      {.what = "the folder moved and the run interrupted: nothing is left",
       .setup = "mkdir d",
       .command = held(outputs, written + "mv d d.old && mkdir d && kill -TERM $!"),
       .code = 143,
       .after = {"d.old/", "d/"}},
      {.what = "the temporary replaced by a symlink: refused, and the target untouched",
       .setup = "mkdir d && echo secret >other",
       .command = held("selsort --trace=d/t.txt", "ln -sf ../other \"$(ls -d d/.t.txt.*)\"") +
                  "; code=$?; rm d/.t.txt.*; exit $code",
       .code = 1,
       .errors = "selsort: --trace: cannot write 'd/t.txt': its temporary file was replaced during the run\n",
       .after = {"d/", "other (644)"},
       .file = "other",
       .holds = "secret\n",
       .lacks = A_TRACE_LINE},
  };
  for (const Case& c : cases) expect_case(c);
}

// A write that fails is told with the file's name and the system's reason, not the encoder's
// guess; the encoders' own messages are never printed.
TEST(OutputFiles, AFailedWriteNamesTheFileAndItsReason) {
  const std::string full = ": cannot write '/dev/full': No space left on device\n";
  std::vector<Case> cases = {
      {.what = "a PNG",
       .command = "selsort --screenshot=/dev/full",
       .code = 1,
       .errors = "selsort: --screenshot" + full},
      {.what = "a WAV", .command = "selsort --sound=/dev/full", .code = 1, .errors = "selsort: --sound" + full},
      {.what = "sortcompare's chart",
       .command = "sortcompare --chart=/dev/full",
       .code = 1,
       .errors = "sortcompare: --chart" + full},
      {.what = "a WAV beyond the file size limit, its signal ignored",
       .command = "(trap '' XFSZ; ulimit -f 64; exec selsort --sound=s.wav)",
       .code = 1,
       .errors = "selsort: --sound: cannot write 's.wav': File too large\n"},
  };
  if (pc::gif_recording_built()) {
    cases.push_back(
        {.what = "a GIF", .command = "selsort --record=/dev/full", .code = 1, .errors = "selsort: --record" + full});
    cases.push_back({.what = "the race's GIF",
                     .command = "sorttest race selsort --record=/dev/full",
                     .code = 1,
                     .errors = "sorttest race: --record" + full});
    cases.push_back({.what = "a GIF beyond the file size limit, its signal ignored",
                     .command = "(trap '' XFSZ; ulimit -f 64; exec selsort --record=r.gif)",
                     .code = 1,
                     .errors = "selsort: --record: cannot write 'r.gif': File too large\n"});
  }
  for (const Case& c : cases) expect_case(c);
}

// What another user owns in a shared (sticky) folder, which only root can set up; a run as an
// ordinary user is made with setpriv.
TEST(OutputFiles, InASharedFolderOnlyWhatIsOnesOwnIsWritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give files to another user";
  const std::string shared =
      "mkdir -m 1777 shared && touch shared/theirs && echo old >mine && ln -s ../mine shared/planted && "
      "chown 65534 shared/theirs && chown -h 65534 shared/planted && chmod 777 .";
  const std::string as_nobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  const Case cases[] = {
      {.what = "another user's file",
       .setup = shared,
       .command = "selsort --trace=shared/theirs",
       .code = 2,
       .errors = "selsort: --trace: cannot write 'shared/theirs': another user's file in a sticky directory\n"},
      {.what = "a symlink another user planted",
       .setup = shared,
       .command = "selsort --trace=shared/planted",
       .code = 2,
       .errors = "selsort: --trace: cannot write 'shared/planted': another user's symlink in a sticky directory\n"},
      {.what = "root's file, for an ordinary user",
       .setup = shared + " && touch shared/roots",
       .command = as_nobody + "selsort --trace=shared/roots",
       .code = 2,
       .errors = "selsort: --trace: cannot write 'shared/roots': another user's file in a sticky directory\n"},
      {.what = "a folder an ordinary user cannot write",
       .setup = "mkdir -m 555 locked",
       .command = as_nobody + "selsort --trace=locked/t",
       .code = 2,
       .errors = "selsort: --trace: cannot write 'locked/t': Permission denied\n"},
      {.what = "one's own file",
       .setup = shared,
       .command = as_nobody + "selsort --trace=shared/theirs",
       .errors = "",
       .after = {"mine (644)", "shared/", "shared/planted -> ../mine", "shared/theirs (644)"},
       .file = "shared/theirs",
       .holds = A_TRACE_LINE},
  };
  for (const Case& c : cases) expect_case(c);
}

// The system's own /dev/stdout and /dev/stderr, in a private mount namespace whose /dev is a
// tmpfs made for the test: they are written through and stay as they were.
TEST(OutputFiles, TheSystemsStandardStreamLinksStayLinks) {
  const std::string unshare = ::geteuid() == 0 ? "unshare -m" : "unshare -r -m";
  Folder folder("namespace");
  std::string out;
  if (folder.run(unshare + " sh -c 'mount -t tmpfs tmpfs /dev'", out) != 0)
    GTEST_SKIP() << "a private mount namespace is not permitted here: " << folder.errors();
  const std::string inside =
      "mount -t tmpfs tmpfs /dev && ln -s /proc/self/fd /dev/fd && ln -s /proc/self/fd/1 /dev/stdout && "
      "ln -s /proc/self/fd/2 /dev/stderr && ls -Al --time-style=full-iso /dev >before && touch empty && "
      "{ selsort --time 10:00:00.00 --trace=/dev/stdout --stats=/dev/stderr --screenshot=/dev/fd/3 "
      "<empty >out 2>err 3>shot.png; echo $? >code; } && ls -Al --time-style=full-iso /dev >after";
  ASSERT_EQ(folder.run(unshare + " sh -c '" + inside + "'", out), 0) << folder.errors();
  const auto in_work = [&](const char* name) { return read_file((folder.work() / name).string()); };
  EXPECT_EQ(in_work("code"), "0\n");
  EXPECT_EQ(in_work("after"), in_work("before"));
  EXPECT_NE(in_work("out").find(" finis.\r\n"), std::string::npos);
  EXPECT_NE(in_work("out").find(A_TRACE_LINE), std::string::npos);
  EXPECT_TRUE(in_work("err").starts_with(THE_JSON)) << in_work("err");
  EXPECT_TRUE(in_work("shot.png").starts_with("\x89PNG\r\n\x1a\n"));
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"after (644)", "before (644)", "code (644)", "empty (644)",
                                                        "err (644)", "out (644)", "shot.png (644)"}));
}

}  // namespace
}  // namespace sorttest::testing
