#pragma once
#include "program/work_area.h"

namespace sorttest {

// Sorts slots 1 to 639 by selecting, for each last slot from 639 down to 2, the largest key of
// slots 1 to last and exchanging it into the last slot.
void SELECTION_SORT(WorkArea& w);

}  // namespace sorttest
