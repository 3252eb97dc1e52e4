// What watching the race of ten on a terminal costs at --speed=1 beyond the ten emulations:
// the race paced on the wall clock for a fixed stretch of emulated time (20 s, or the seconds
// given), each frame built as the terminal's race builds it and written to a pseudo-terminal
// that a thread reads, against the same ten machines advanced to the same moment in one go.
// The CPU time of the whole process counts (the programs' contexts are threads), but for the
// reading thread's, which stands for the terminal and is told apart. With "max", the whole
// race watched at full speed against the ten programs run headless one after the other. With
// "sound" after either, the race is heard too (--sound without a file), its stereo samples
// handed each frame to a device that plays them nowhere.
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/outputs/race_record.h"
#include "host/run/headless.h"
#include "host/run/race.h"
#include "host/screens/race_terminal.h"
#include "host/show/race_watch.h"
#include "program/catalogue.h"
#include "program/driver.h"

namespace {

constexpr std::uint64_t START_MICROS = 10ULL * 3600 * 1'000'000;
constexpr int COLUMNS = 200, ROWS = 60;

double cpu_seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The terminal's race, its frames written to `fd`, closed once `stretch` of wall time has gone;
// with no stretch, it runs to the end, where the key typed at each look ends it.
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
    if (stretch_ == pc::WallTime{}) {
      inputs.push_back({pc::Input::Kind::Character, 'x'});
      return;
    }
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

// The pseudo-terminal, and a thread that reads whatever is written to it.
class Pty {
 public:
  Pty() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) std::abort();
    terminal_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
    if (terminal_ < 0) std::abort();
    reader_ = std::thread([this] {
      char buffer[65536];
      while (::read(master_, buffer, sizeof buffer) > 0) reader_cpu_ = cpu_seconds(CLOCK_THREAD_CPUTIME_ID);
    });
  }
  ~Pty() {
    ::close(terminal_);  // the reader's next read fails, and it ends
    reader_.join();
    ::close(master_);
  }
  int terminal() const { return terminal_; }
  double reader_cpu() const { return reader_cpu_; }

 private:
  int master_ = -1, terminal_ = -1;
  std::atomic<double> reader_cpu_{0};
  std::thread reader_;
};

// Stands for the audio device: takes the samples and plays them nowhere.
struct NoDevice final : pc::SampleSink {
  void play(std::span<const std::int16_t>) override {}
};

// The race of ten, heard as it is watched when `heard`, as the race's session makes it: the
// sound made before the race, which it instruments.
struct HeardRace {
  HeardRace(bool heard, double speed)
      : sound(heard ? std::make_unique<pc::RaceSound>(std::size(sorttest::ALL_PROGRAMS), speed, device) : nullptr),
        race(sorttest::ALL_PROGRAMS, START_MICROS, pc::ClockSource::Emulated, {},
             [this](std::size_t lane, pc::Machine& machine) {
               return sound ? sound->instrument(lane, machine) : std::vector<sorttest::BarWatcher*>{};
             }) {}
  std::function<void(const pc::Sound::Hearing&)> hearing() {
    if (!sound) return {};
    return [this](const pc::Sound::Hearing& hearing) { sound->hear(race, hearing); };
  }

  NoDevice device;
  std::unique_ptr<pc::RaceSound> sound;
  pc::Race race;
};

// CPU and wall seconds of the race watched on `view`, the terminal's reading told apart.
struct Watched {
  double cpu, wall, reading;
};
Watched watch(HeardRace& heard, PtyView& view, const Pty& pty, double speed) {
  const double cpu_start = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID), reader_start = pty.reader_cpu();
  const pc::WallTime wall_start = pc::host_now();
  pc::watch_race(heard.race, view, speed, pc::Highlighting::Off, heard.hearing());
  const double reading = pty.reader_cpu() - reader_start;
  return {cpu_seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu_start - reading,
          std::chrono::duration<double>(pc::host_now() - wall_start).count(), reading};
}

void at_full_speed(bool sound) {
  Pty pty;
  HeardRace heard(sound, 1.0);
  PtyView view(pty.terminal(), std::size(sorttest::ALL_PROGRAMS), {});
  const Watched watched = watch(heard, view, pty, pc::FULL_SPEED);
  const pc::WallTime start = pc::host_now();
  for (const sorttest::ProgramDescription* program : sorttest::ALL_PROGRAMS) {
    pc::EnterScreen screen;
    pc::Machine machine(screen);
    machine.clock.start_at(START_MICROS);
    sorttest::run_on(machine, *program);
  }
  const double alone = std::chrono::duration<double>(pc::host_now() - start).count();
  std::printf(
      "race of ten watched%s at --speed=max on a %d x %d pseudo-terminal: %.1f ms (%zu frames); the ten run headless "
      "one after the other %.1f ms: %.2fx\n",
      sound ? " and heard" : "", COLUMNS, ROWS, 1000 * watched.wall, view.frames, 1000 * alone, watched.wall / alone);
}

void at_the_pcs_pace(double seconds, bool sound) {
  Pty pty;
  HeardRace heard(sound, 1.0);
  const pc::Race& race = heard.race;
  PtyView view(pty.terminal(), std::size(sorttest::ALL_PROGRAMS),
               std::chrono::duration_cast<pc::WallTime>(std::chrono::duration<double>(seconds)));
  const Watched watched = watch(heard, view, pty, 1.0);
  // Where the race got to: every machine still running stands at or just past its moment.
  std::uint64_t reached = pc::Clock::NEVER;
  for (std::size_t lane = 0; lane < race.size(); ++lane)
    if (!race.ended(lane)) reached = std::min(reached, race.machine(lane).clock.cycles());

  pc::Race alone(sorttest::ALL_PROGRAMS, START_MICROS, pc::ClockSource::Emulated);
  const double alone_start = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID);
  alone.advance_to(reached);
  const double emulating = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID) - alone_start;
  const double emulated = static_cast<double>(reached) / static_cast<double>(pc::Clock::HZ);
  std::printf(
      "race of ten watched%s at --speed=1 on a %d x %d pseudo-terminal: %.2f s of emulated time in %.2f s, %zu "
      "frames\n"
      "CPU: watched %.3f s, the ten emulations to the same moment %.3f s; beyond them %.1f%% of one core "
      "(the terminal's reading %.1f%% more)\n",
      sound ? " and heard" : "", COLUMNS, ROWS, emulated, watched.wall, view.frames, watched.cpu, emulating,
      100 * (watched.cpu - emulating) / watched.wall, 100 * watched.reading / watched.wall);
}

}  // namespace

int main(int argc, char** argv) {
  const bool sound = argc > 2 && std::string_view(argv[2]) == "sound";
  if (argc > 1 && std::string_view(argv[1]) == "max") at_full_speed(sound);
  else at_the_pcs_pace(argc > 1 ? std::atof(argv[1]) : 20.0, sound);
}
