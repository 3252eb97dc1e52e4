#include "host/screens/x_errors.h"

#include <atomic>

namespace pc {
namespace {

std::atomic<bool> watching{false};   // while one stands, once its window is there
std::atomic<bool> destroyed{false};  // the window watched, by someone else

}  // namespace

void GoneWindowErrors::watch_window() { watching.store(true); }

bool GoneWindowErrors::window_destroyed() const { return destroyed.load(); }

}  // namespace pc

#ifdef SORTTEST_WINDOW_X11
#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace pc {
namespace {

XErrorHandler before = nullptr;  // while one stands

int pass_gone_window_errors(Display* display, XErrorEvent* error) {
  // A message to a window that is gone has no one left to tell.
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  if (watching.load() && (error->error_code == BadWindow || error->error_code == BadDrawable)) {
    destroyed.store(true);
    return 0;
  }
  return before(display, error);
}

}  // namespace

GoneWindowErrors::GoneWindowErrors() {
  watching.store(false);
  destroyed.store(false);
  before = XSetErrorHandler(pass_gone_window_errors);
}

GoneWindowErrors::~GoneWindowErrors() {
  XSetErrorHandler(before);
  watching.store(false);
}

}  // namespace pc

#else

namespace pc {

// Built without Xlib, the module leaves X's errors to SDL and Xlib.
GoneWindowErrors::GoneWindowErrors() = default;
GoneWindowErrors::~GoneWindowErrors() = default;

}  // namespace pc

#endif
