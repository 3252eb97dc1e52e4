// Runs of one program in-process, measured as the web page's benchmark measures the page's
// runs, for a comparison of like with like: after one run of each of the ten (as the page warms
// up at its load), the program's first run; then runs each a while after the one before, as a
// person starts them; then runs one straight after the other for a stretch, their mean time,
// the best of a few stretches, as a repeated benchmark measures them.
//
//   program_single_runs PROGRAM
//
// Prints "first MS", "again MS" (the best) and "back to back MS".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <string_view>
#include <thread>

#include "host/run/headless.h"
#include "machine/machine.h"
#include "program/catalogue.h"
#include "program/driver.h"

namespace {

using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr int AGAIN_RUNS = 8;
constexpr std::chrono::milliseconds AGAIN_APART{250};
constexpr int STRETCHES = 10;
constexpr Milliseconds STRETCH{300};

// One run, its machine made before the clock starts, as the page makes its run before it.
double run_once(const sorttest::ProgramDescription& program) {
  pc::EnterScreen screen;
  pc::Machine machine(screen);
  const auto began = std::chrono::steady_clock::now();
  sorttest::run_on(machine, program);
  return Milliseconds(std::chrono::steady_clock::now() - began).count();
}

}  // namespace

int main(int argc, char** argv) {
  const sorttest::ProgramDescription* program = nullptr;
  for (const sorttest::ProgramDescription* each : sorttest::ALL_PROGRAMS)
    if (argc == 2 && each->name == std::string_view(argv[1])) program = each;
  if (program == nullptr) {
    std::fprintf(stderr, "usage: program_single_runs PROGRAM (one of the ten)\n");
    return 2;
  }
  for (const sorttest::ProgramDescription* each : sorttest::ALL_PROGRAMS) run_once(*each);
  std::printf("first %.4f\n", run_once(*program));

  double again = std::numeric_limits<double>::infinity();
  for (int run = 0; run < AGAIN_RUNS; ++run) {
    std::this_thread::sleep_for(AGAIN_APART);
    again = std::min(again, run_once(*program));
  }
  std::printf("again %.4f\n", again);

  double back_to_back = std::numeric_limits<double>::infinity();
  for (int stretch = 0; stretch < STRETCHES; ++stretch) {
    double total = 0;
    int runs = 0;
    for (; Milliseconds(total) < STRETCH || runs == 0; ++runs) total += run_once(*program);
    back_to_back = std::min(back_to_back, total / runs);
  }
  std::printf("back to back %.4f\n", back_to_back);
}
