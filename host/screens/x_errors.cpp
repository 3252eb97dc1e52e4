#include "host/screens/x_errors.h"

#ifdef SORTTEST_WINDOW_X11
#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace pc {
namespace {

XErrorHandler before = nullptr;  // while one stands

int pass_gone_window_messages(Display* display, XErrorEvent* error) {
  // A message to a window that is gone has no one left to tell.
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return before(display, error);
}

}  // namespace

GoneWindowMessages::GoneWindowMessages() { before = XSetErrorHandler(pass_gone_window_messages); }

GoneWindowMessages::~GoneWindowMessages() { XSetErrorHandler(before); }

}  // namespace pc

#else

namespace pc {

// Built without Xlib, the module leaves X's errors to SDL and Xlib.
GoneWindowMessages::GoneWindowMessages() = default;
GoneWindowMessages::~GoneWindowMessages() = default;

}  // namespace pc

#endif
