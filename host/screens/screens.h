#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "host/options.h"
#include "host/screens/frame_screen.h"

namespace pc {

// Makes the screen the settings ask for, for the program named; on failure answers null and
// says why in `error`.
std::unique_ptr<FrameScreen> make_screen(const Settings& settings, std::string_view program, std::string& error);

}  // namespace pc
