#pragma once
#include <cstdint>
#include <string>

#include "host/output_file.h"
#include "machine/probe.h"
#include "program/bar_watcher.h"

namespace pc {

// The --trace file: "<slot> <first seven bytes of the record>" for every bar plotted and
// "pause" for every wait for a key, one line each.
class Trace final : public Probe, public sorttest::BarWatcher {
 public:
  explicit Trace(OutputFile& file) : file_(file) {}
  void bar_plotted(std::uint16_t slot, const sorttest::Record& record) override;
  void key_wait(const Machine&) override;

 private:
  OutputFile& file_;
};

}  // namespace pc
