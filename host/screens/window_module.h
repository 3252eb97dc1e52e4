#pragma once
// The window lives in a module of its own, the one part of the programs that links SDL2, and
// is loaded only when a run shows a window or plays its sound: a headless run or a tool never
// maps SDL. The programs and the module meet only through this C interface, a table of
// functions that the module's one exported function answers, with plain structs and
// characters counted by their lengths: no type of either side's C++ library crosses, and no
// exception, so each side may be built with its own compiler and link its own runtime.
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Raised whenever a function's meaning or a struct's layout changes: a program and a module of
// different versions do not work together.
#define SORTTEST_WINDOW_INTERFACE 2

// Characters, not ended by a zero.
struct sorttest_text {
  const char* data;
  size_t size;
};

// A stretch of the run from one emulated cycle (counted from the program's start) to another.
struct sorttest_stretch {
  uint64_t from, to;
};

// One machine's picture: 200 rows of 80 bytes each, top to bottom, each byte eight pixels
// with the leftmost in bit 7; with the highlight on, the mark of each of its 640 pixel columns
// (0 for none; a redraw's age, 4 just redrawn down to 1; a comparison's, 8 just compared down to
// 5), else null.
struct sorttest_picture {
  const uint8_t* rows;
  const uint8_t* marks;
};
#define SORTTEST_PICTURE_WIDTH 640
#define SORTTEST_PICTURE_HEIGHT 200
#define SORTTEST_PICTURE_BYTES_PER_ROW 80
#define SORTTEST_FRESHEST_AGE 4
#define SORTTEST_MOST_MARK 8

// One frame of a program's window: the picture, the window's title, and the timeline under
// the picture (nothing when `end` is 0): the moment shown, how far the run has got, its phases
// and its waits for a key. `seeking`: the person watching moves through the run, and the
// timeline stands over the picture's foot when the border under it has no room.
struct sorttest_program_frame {
  struct sorttest_picture picture;
  struct sorttest_text title;
  uint64_t shown, end;
  const struct sorttest_stretch* phases;
  size_t phase_count;
  const struct sorttest_stretch* waits;
  size_t wait_count;
  int seeking;
};

// One machine of a race: its picture and the two ends of its label, the program and its
// algorithm at the left, its standing (the time running, then the rank and final time) at the
// right.
struct sorttest_race_tile {
  struct sorttest_picture picture;
  struct sorttest_text program, standing;
};

// One frame of a race's window: its tiles, its title, and the lines of its help to show over
// the middle of the grid (none when not shown).
struct sorttest_race_frame {
  const struct sorttest_race_tile* tiles;
  size_t tile_count;
  struct sorttest_text title;
  const struct sorttest_text* help;
  size_t help_count;
};

// One thing the person watching did, as the programs' inputs count them: `kind` their kind's
// number, `code` the character or the scan code, `at` for a seek the cycle asked for.
struct sorttest_input {
  uint8_t kind, code;
  uint64_t at;
};

// The colours the window lights pixels in, as 0xRRGGBB: the phosphor's and the highlight's (the
// comparisons' are the same for every phosphor).
struct sorttest_colours {
  uint32_t lit, highlight;
};

struct sorttest_window;  // the module's own
struct sorttest_audio;   // likewise

// A function that can fail answers null and writes why into `problem`, at most `capacity`
// bytes ended by a zero.
struct sorttest_window_module {
  uint32_t interface;  // SORTTEST_WINDOW_INTERFACE of the module's build

  // The window of the program `name`.
  struct sorttest_window* (*open_program_window)(struct sorttest_text name, struct sorttest_colours colours,
                                                 char* problem, size_t capacity);
  // The window of a race of `tiles` machines, laid out for the display.
  struct sorttest_window* (*open_race_window)(size_t tiles, struct sorttest_colours colours, char* problem,
                                              size_t capacity);
  // Shows a frame, painting only what differs from the last one; each to its own kind of window.
  void (*show_program)(struct sorttest_window* window, const struct sorttest_program_frame* frame);
  void (*show_race)(struct sorttest_window* window, const struct sorttest_race_frame* frame);
  // Waits until `deadline` (nanoseconds on CLOCK_MONOTONIC) or until input comes, whichever is
  // first; answers how many inputs it wrote into `inputs`, at most `capacity`, keeping the rest
  // for the next call. A deadline already passed only collects what is waiting.
  size_t (*listen)(struct sorttest_window* window, int64_t deadline, struct sorttest_input* inputs, size_t capacity);
  void (*toggle_full_screen)(struct sorttest_window* window);
  // Closes the window and frees it.
  void (*close)(struct sorttest_window* window);

  // The host's audio device, fed 16-bit samples at the programs' rate in `channels` channels (1
  // mono, 2 stereo, each pair left then right); `count` in play is of samples, not pairs. Closed
  // and freed by close_audio.
  struct sorttest_audio* (*open_audio)(uint32_t sample_rate, uint8_t channels, uint16_t buffer_samples, char* problem,
                                       size_t capacity);
  void (*play)(struct sorttest_audio* audio, const int16_t* samples, size_t count);
  void (*close_audio)(struct sorttest_audio* audio);
};

// The module's one exported function: its table.
const struct sorttest_window_module* sorttest_window_table(void);
#define SORTTEST_WINDOW_TABLE_ENTRY "sorttest_window_table"

#ifdef __cplusplus
}
#endif
