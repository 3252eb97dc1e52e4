#pragma once
#include <cstdint>
#include <cstdio>

#include "machine/probe.h"
#include "program/bar_watcher.h"

namespace pc {

// A trace of the run into the stream it is given: "<slot> <first seven bytes of the record>"
// for every bar plotted and "pause" for every wait for a key, one line each; attached to the
// comparisons too, "compare <first> <second>" for each, a slot or "held" for the record held
// apart from the array.
class Trace final : public Probe, public sorttest::BarWatcher, public sorttest::CompareWatcher {
 public:
  explicit Trace(std::FILE* stream) : Probe(Updates::Unheard), stream_(stream) {}
  void bar_plotted(std::uint16_t slot, const sorttest::Record& record) override;
  void compared(std::uint16_t first, std::uint16_t second, const sorttest::Record&, const sorttest::Record&) override;
  void key_wait(const Machine&) override;

 private:
  std::FILE* stream_;
};

}  // namespace pc
