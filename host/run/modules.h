#pragma once
#include <string>
#include <string_view>

#include "host/run/problem.h"

namespace pc {

// A part of the programs built as a module of its own (the window, the video encoder), so that
// only a run that uses it loads its libraries. Its path, `relative` to the running program's
// own folder, so that a build tree and an installed tree each find their own; empty when it is
// not there or was not built.
std::string installed_module(std::string_view relative);

// The module's entry point of this name, loaded for the rest of the process: its code runs
// until what it made is gone. Null, with the problem in `error`, when there is none.
void* module_entry(const std::string& module, const char* name, Problem& error);

}  // namespace pc
