#pragma once

namespace pc {

// While one stands, X's error that a message was sent to a window already gone ends nothing;
// every other error goes on to the handler that was there before. SDL wakes its own wait for
// events with a message to its window, sent on a second connection of its own: the server may
// take that message after the window's end, asked for on the first connection just after, and
// Xlib's own handler would end the program with 1 for it. Made before SDL's video starts and
// ended after it has, since SDL puts back at its end the handler it found at its start.
class GoneWindowMessages {
 public:
  GoneWindowMessages();
  ~GoneWindowMessages();
  GoneWindowMessages(const GoneWindowMessages&) = delete;
  GoneWindowMessages& operator=(const GoneWindowMessages&) = delete;
};

}  // namespace pc
