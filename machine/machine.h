#pragma once
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "machine/clock.h"
#include "machine/console.h"
#include "machine/keyboard.h"
#include "machine/probe.h"
#include "machine/screen.h"
#include "machine/speaker.h"
#include "machine/video_memory.h"

namespace pc {

// The emulated PC: graphics memory, console, keyboard, clock and speaker, shown by a screen.
class Machine {
 public:
  static constexpr std::uint8_t GRAPHICS_MODE = 6;  // 640 x 200, two colours
  static constexpr std::uint8_t TEXT_MODE = 3;      // 80 x 25 text

  explicit Machine(Screen& shown_by) : screen(shown_by) {}
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Instruments are told of the machine's events in the order they were attached.
  void attach(Probe& probe) {
    probes_.push_back(&probe);
    if (probe.updates() != Probe::Updates::Unheard) hearing_updates_.push_back(&probe);
    updates_heard_ = !hearing_updates_.empty();
  }
  void detach(Probe& probe) {
    std::erase(probes_, &probe);
    std::erase(hearing_updates_, &probe);
    updates_heard_ = !hearing_updates_.empty();
  }
  // The instruments attached, in order.
  std::span<Probe* const> probes() const { return probes_; }
  // Software that draws into video memory itself says when each drawing begins: until the drawing's
  // update_complete, the picture is half done and no frame may show it.
  void drawing_begins() { drawing_ = true; }
  bool drawing_under_way() const { return drawing_; }
  // Tells the instruments that an update of the picture is complete. The services say so after
  // each character and each mode set; software that draws into video memory itself, after each
  // of its drawings.
  void update_complete(Update what) {
    if (what == Update::Drawing) drawing_ = false;
    if (!updates_heard_) [[likely]]
      return;
    for (Probe* probe : hearing_updates_) probe->update_complete(*this, what);
  }
  // Whether software may make several drawings together and tell of them at once: no
  // instrument hears each update on its own.
  bool updates_may_come_together() const {
    return std::none_of(hearing_updates_.begin(), hearing_updates_.end(),
                        [](const Probe* probe) { return probe->updates() == Probe::Updates::Heard; });
  }
  // Whether an instrument is told of the complete updates: a drawing that no one began, of which
  // none is told, need not say that it is complete.
  bool updates_heard() const { return updates_heard_; }
  // Tells the instruments that `count` drawings made together are complete.
  void updates_complete(Update what, std::uint32_t count) {
    drawing_ = false;
    for (Probe* probe : hearing_updates_) probe->updates_complete(*this, what, count);
  }
  // Sounds the beep: the bell written to the console, or a key typed into a full buffer. The
  // speaker sounds it from now on; the program does not wait for its end.
  void beep() {
    speaker.beep(clock.cycles());
    for (Probe* probe : probes_) probe->beep(*this);
  }

  VideoMemory video;
  Console console{video};
  Keyboard keyboard{[this] { beep(); }};
  Clock clock;
  Speaker speaker;
  Screen& screen;
  std::uint8_t mode = TEXT_MODE;

 private:
  std::vector<Probe*> probes_;
  std::vector<Probe*> hearing_updates_;  // those of them that are told of the complete updates
  bool updates_heard_ = false;           // whether there are any: one test where most redraws end
  bool drawing_ = false;
};

// Ends the program: thrown by the exit service and caught where the run began.
struct ProgramExit {
  std::uint8_t code;
};

}  // namespace pc
