#pragma once

namespace pc {

// While one stands, X's errors about a window that is gone end nothing. SDL wakes its own wait
// for events with a message to its window, sent on a second connection of its own: the server
// may take that message after the window's end, asked for on the first connection just after,
// and Xlib's own handler would end the program with 1 for it. Once the window is watched,
// another client may destroy it (XDestroyWindow, as window tools do): every request on it then
// fails, which Xlib's handler would print in six lines before ending the program with 1; those
// errors are noted instead, for the window to count as closed. Every other error goes on to the
// handler that was there before. Made before SDL's video starts and ended after it has, since
// SDL puts back at its end the handler it found at its start.
class GoneWindowErrors {
 public:
  GoneWindowErrors();
  ~GoneWindowErrors();
  GoneWindowErrors(const GoneWindowErrors&) = delete;
  GoneWindowErrors& operator=(const GoneWindowErrors&) = delete;

  // From now on a request on a window or drawable that is not there means that the window was
  // destroyed: the one window stands, and what draws in it is its own.
  void watch_window();
  // Whether the window watched was destroyed by someone else.
  bool window_destroyed() const;
};

}  // namespace pc
