#pragma once
#include <cstdint>
#include <string>

#include "host/output_file.h"
#include "machine/probe.h"

namespace pc {

// The --trace file: "<slot> <first seven bytes of the record>" for every bar plotted and
// "pause" for every wait for a key, one line each.
class Trace final : public Probe {
 public:
  explicit Trace(OutputFile& file) : file_(file) {}
  void bar_plotted(std::uint16_t slot, const std::uint8_t* record) override;
  void key_wait(const Machine&) override;

 private:
  OutputFile& file_;
};

}  // namespace pc
