// The window module's handler of X's errors, on a virtual X display: a window ended on one
// connection and then asked for on another, as SDL's wake-up message comes after the window's end.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "host/screens/x_errors.h"
#include "support/host/watching.h"

#ifdef SORTTEST_X11_TESTS
#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace sorttest::testing {
namespace {

using Error = std::pair<int, int>;  // the error's code and the request's
std::vector<Error> reached;         // the errors that reached the handler found before

int note(Display*, XErrorEvent* error) {
  reached.emplace_back(error->error_code, error->request_code);
  return 0;
}

void send_message(Display* display, Window window, long mask = NoEventMask) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.format = 8;
  XSendEvent(display, window, False, mask, &event);
}

TEST(GoneWindowErrors, AMessageToAWindowGoneEndsNothingAWatchedWindowDestroyedIsNotedAndEveryOtherErrorGoesOn) {
  SORTTEST_NEEDS(have_tool("Xvfb"), "Xvfb is not installed");
  const VirtualDisplay server;
  ASSERT_TRUE(server.running());
  Display* owner = XOpenDisplay(server.name().c_str());
  Display* other = XOpenDisplay(server.name().c_str());
  ASSERT_TRUE(owner != nullptr && other != nullptr);
  const XErrorHandler outer = XSetErrorHandler(note);
  struct Case {
    const char* what;
    bool gone;  // the window ended before the request
    std::function<void(Display*, Window)> request;
    std::vector<Error> passed_on;
  };
  const Case cases[] = {
      {"a message to a window gone", true, [](Display* d, Window w) { send_message(d, w); }, {}},
      {"a window gone asked for its size",
       true,
       [](Display* d, Window w) {
         XWindowAttributes attributes;
         XGetWindowAttributes(d, w, &attributes);
       },
       {{BadWindow, X_GetWindowAttributes}}},
      {"a window gone given a title",
       true,
       [](Display* d, Window w) { XStoreName(d, w, "gone"); },
       {{BadWindow, X_ChangeProperty}}},
      {"a message with no such mask to a window that stands",
       false,
       [](Display* d, Window w) { send_message(d, w, 1L << 30); },
       {{BadValue, X_SendEvent}}},
  };
  const auto undergo = [&](const Case& c) {
    reached.clear();
    const Window window = XCreateSimpleWindow(owner, DefaultRootWindow(owner), 0, 0, 8, 8, 0, 0, 0);
    if (c.gone) XDestroyWindow(owner, window);
    XSync(owner, False);
    c.request(other, window);
    XSync(other, False);
    if (!c.gone) XDestroyWindow(owner, window);
    XSync(owner, False);
  };
  {
    const pc::GoneWindowErrors passed;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      undergo(c);
      EXPECT_EQ(reached, c.passed_on);
    }
  }
  // Its window watched, one destroyed by another client: every request on it ends nothing and
  // is noted; other errors still go on.
  {
    pc::GoneWindowErrors watched;
    watched.watch_window();
    EXPECT_FALSE(watched.window_destroyed());
    for (const Case& c : {cases[1], cases[2]}) {
      SCOPED_TRACE(c.what);
      undergo(c);
      EXPECT_EQ(reached, std::vector<Error>{});
    }
    EXPECT_TRUE(watched.window_destroyed());
    undergo(cases[3]);
    EXPECT_EQ(reached, cases[3].passed_on);
  }
  // Ended, it puts back the handler it found, which the message's error reaches again.
  undergo(cases[0]);
  EXPECT_EQ(reached, (std::vector<Error>{{BadWindow, X_SendEvent}}));
  XSetErrorHandler(outer);
  XCloseDisplay(other);
  XCloseDisplay(owner);
}

}  // namespace
}  // namespace sorttest::testing

#endif
