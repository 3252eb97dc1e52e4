#pragma once
// The video encoder lives in a module of its own, the one part of the programs that links
// FFmpeg's libraries, loaded only when a run records a video: a run that records none never
// maps them. Its interface is C, so that the two sides need share no C++ runtime: plain structs,
// buffers with their lengths, and no exception across it. The module exports one symbol, the
// table of its functions.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

extern "C" {

enum SorttestVideoContainer {
  SORTTEST_VIDEO_WEBM = 0,  // VP9 and Opus
  SORTTEST_VIDEO_MP4 = 1,   // H.264 and AAC
};

struct SorttestVideoParameters {
  int container;          // a SorttestVideoContainer
  int width, height;      // of the frames, both even
  int frames_per_second;  // the frames come at this fixed rate
  int sample_rate;        // of the sound's 16-bit samples
  int channels;           // 1, or 2 interleaved left and right
};

struct SorttestVideo;

struct SorttestVideoInterface {
  // Starts a video written into `file`, which stays the caller's; null, with the problem in
  // `problem` (NUL-terminated, at most `problem_size` bytes), when it cannot.
  SorttestVideo* (*open)(FILE* file, const struct SorttestVideoParameters* parameters, char* problem,
                         size_t problem_size);
  // The next frame, BT.601 YUV 4:2:0 in three planes, row after row: Y of width x height, then
  // U and V each of width/2 x height/2; null `planes` shows the frame before once more. Answers
  // 0, or -1 after a problem, which finish tells.
  int (*frame)(struct SorttestVideo* video, const uint8_t* planes);
  // The next `count` samples of each channel, interleaved. Answers as frame does.
  int (*sound)(struct SorttestVideo* video, const int16_t* samples, size_t count);
  // Encodes what is left and ends the file; answers 0, or -1 with the first problem met.
  int (*finish)(struct SorttestVideo* video, char* problem, size_t problem_size);
  // Frees the video, finished or not; an unfinished one writes nothing more into its file.
  void (*close)(struct SorttestVideo* video);
};

const struct SorttestVideoInterface* sorttest_video_interface(void);
}

namespace pc {
inline constexpr const char* VIDEO_INTERFACE_ENTRY = "sorttest_video_interface";
using VideoInterfaceEntry = decltype(&sorttest_video_interface);
}  // namespace pc
