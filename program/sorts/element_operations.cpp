#include "program/sorts/element_operations.h"

#include <utility>

#include "program/bar_display.h"
#include "program/cost_model.h"

namespace sorttest {

void SWAP_RECORDS(WorkArea& w, std::uint16_t a, std::uint16_t b) {
  w.pc.clock.charge(pc::cost::RECORD_EXCHANGE);
  std::swap(w.records[a], w.records[b]);
  PLOT_BAR(w, a);
  PLOT_BAR(w, b);
}

void COPY_RECORD(WorkArea& w, std::uint16_t source, std::uint16_t target) {
  w.pc.clock.charge(pc::cost::RECORD_COPY);
  w.records[target] = w.records[source];
  PLOT_BAR(w, target);
}

}  // namespace sorttest
