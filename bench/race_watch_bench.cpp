// What watching the race of ten on a terminal costs at --speed=1 beyond the ten emulations:
// the race paced on the wall clock for a fixed stretch of emulated time (20 s, or the seconds
// given), each frame built as the terminal's race builds it and written to a pseudo-terminal
// that a thread reads, against the same ten machines advanced to the same moment in one go.
// The CPU time of the whole process counts (the programs' contexts are threads), but for the
// reading thread's, which stands for the terminal and is told apart.
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "host/race.h"
#include "host/race_watch.h"
#include "host/screens/race_terminal.h"
#include "program/catalogue.h"

namespace {

constexpr std::uint64_t START_MICROS = 10ULL * 3600 * 1'000'000;
constexpr int COLUMNS = 200, ROWS = 60;

double cpu_seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The terminal's race, its frames written to `fd`, closed once `stretch` of wall time has gone.
class PtyView final : public pc::RaceView {
 public:
  PtyView(int fd, std::size_t tiles, pc::WallTime stretch) : fd_(fd), picture_(tiles), stretch_(stretch) {
    picture_.resize(COLUMNS, ROWS);
  }
  void open() override { end_ = pc::host_now() + stretch_; }
  void show(const pc::Race& race, const pc::Status& status) override {
    const std::string bytes = picture_.frame(race, status);
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t wrote = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (wrote <= 0) std::abort();
      done += static_cast<std::size_t>(wrote);
    }
    ++frames;
  }
  void listen(pc::WallTime deadline, std::vector<pc::Input>& inputs) override {
    if (pc::host_now() >= end_) {
      inputs.push_back({pc::Input::Kind::Close});
      return;
    }
    std::this_thread::sleep_for(std::min(deadline, end_) - pc::host_now());
  }
  pc::WallTime now() const override { return pc::host_now(); }
  std::size_t frames = 0;

 private:
  int fd_;
  pc::RaceTerminalPicture picture_;
  pc::WallTime stretch_;
  pc::WallTime end_{};
};

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return 1;
  const int terminal = ::open(ptsname(master), O_RDWR | O_NOCTTY);
  if (terminal < 0) return 1;
  std::atomic<double> reader_cpu{0};
  std::thread reader([&] {
    char buffer[65536];
    while (::read(master, buffer, sizeof buffer) > 0) reader_cpu = cpu_seconds(CLOCK_THREAD_CPUTIME_ID);
  });

  pc::Race watched(sorttest::ALL_PROGRAMS, START_MICROS, pc::ClockSource::Emulated);
  PtyView view(terminal, std::size(sorttest::ALL_PROGRAMS),
               std::chrono::duration_cast<pc::WallTime>(std::chrono::duration<double>(seconds)));
  const double watched_start = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID), reader_start = reader_cpu;
  const pc::WallTime wall_start = pc::host_now();
  pc::watch_race(watched, view, 1.0);
  const double wall = std::chrono::duration<double>(pc::host_now() - wall_start).count();
  const double reading = reader_cpu - reader_start;
  const double watching = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID) - watched_start - reading;
  // Where the race got to: every machine still running stands at or just past its moment.
  std::uint64_t reached = pc::Clock::NEVER;
  for (std::size_t lane = 0; lane < watched.size(); ++lane)
    if (!watched.ended(lane)) reached = std::min(reached, watched.machine(lane).clock.cycles());

  pc::Race alone(sorttest::ALL_PROGRAMS, START_MICROS, pc::ClockSource::Emulated);
  const double alone_start = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID);
  alone.advance_to(reached);
  const double emulating = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID) - alone_start;

  ::close(terminal);  // the reader's next read fails, and it ends
  reader.join();
  ::close(master);
  const double emulated = static_cast<double>(reached) / static_cast<double>(pc::Clock::HZ);
  std::printf(
      "race of ten watched at --speed=1 on a %d x %d pseudo-terminal: %.2f s of emulated time in %.2f s, %zu frames\n"
      "CPU: watched %.3f s, the ten emulations to the same moment %.3f s; beyond them %.1f%% of one core "
      "(the terminal's reading %.1f%% more)\n",
      COLUMNS, ROWS, emulated, wall, view.frames, watching, emulating, 100 * (watching - emulating) / wall,
      100 * reading / wall);
}
