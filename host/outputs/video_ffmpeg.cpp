// The video module: frames and samples encoded with FFmpeg's libraries into WebM (VP9 and Opus)
// or MP4 (H.264 and AAC), the codecs that browsers play. Every encoder runs on one thread with
// its bit-exact settings, so that the same run makes the same bytes.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "host/outputs/video_module.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace {

// Size of the block in which the muxer's output gathers before write_to_file is called.
constexpr int IO_BUFFER = 1 << 16;
// A key frame at least this often, so that a player seeks in the video at once.
constexpr int SECONDS_BETWEEN_KEY_FRAMES = 4;

// av_strerror writes a generic text even for a code it does not know, so its own result is not
// needed.
std::string av_problem(const char* what, int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return std::string(what) + ": " + text;
}

// Cuts the text to fit and always ends it with NUL: a 512-byte buffer holds at most 511 characters
// of it. A size of 0 must return first, as size - 1 would wrap to a huge length.
void tell(const std::string& problem, char* out, size_t size) {
  if (size == 0) return;
  const size_t length = std::min(problem.size(), size - 1);
  std::memcpy(out, problem.data(), length);
  out[length] = '\0';
}

int write_to_file(void* opaque, uint8_t* bytes, int length) {
  auto* file = static_cast<FILE*>(opaque);
  const size_t written = std::fwrite(bytes, 1, static_cast<size_t>(length), file);
  // AVERROR(0) is 0, which would not read as an error, so a short write that left errno at 0 is
  // answered as EIO.
  return written == static_cast<size_t>(length) ? length : AVERROR(errno != 0 ? errno : EIO);
}

int64_t seek_in_file(void* opaque, int64_t offset, int whence) {
  auto* file = static_cast<FILE*>(opaque);
  // FFmpeg asks for the file's size through the seek callback, without moving. The flush comes
  // first because fstat does not count bytes still in stdio's buffer.
  if (whence == AVSEEK_SIZE) {
    struct stat info {};
    if (std::fflush(file) != 0 || ::fstat(::fileno(file), &info) != 0) return AVERROR(errno);
    return info.st_size;
  }
  // AVSEEK_FORCE is a flag FFmpeg may add to whence; fseeko does not know it, so it is masked out.
  if (::fseeko(file, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE) != 0) return AVERROR(errno);
  return ::ftello(file);
}

}  // namespace

// One video being made. Pictures go from frame to the video encoder; samples go through the
// resampler into waiting_samples, and from there in whole frames to the audio encoder. Both
// encoders end in drain, which hands their packets to the one muxer, whose bytes reach the file
// through io. The calls come in the order open, any mix of frame and sound, then finish. The first
// problem stays in `problem`, and from then on frame, sound and finish do nothing but answer
// false.
struct SorttestVideo {
  FILE* file = nullptr;
  SorttestVideoParameters parameters{};
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* video_stream = nullptr;
  AVStream* audio_stream = nullptr;
  SwrContext* resampler = nullptr;
  AVAudioFifo* waiting_samples = nullptr;  // at the encoder's rate, until a whole frame of them
  AVFrame* picture = nullptr;              // the last frame given
  AVFrame* samples = nullptr;
  AVPacket* packet = nullptr;
  int64_t frames = 0;        // given so far
  int64_t samples_sent = 0;  // to the audio encoder, at its rate
  bool picture_given = false;
  std::string problem;

  // open may stop at any step, so this must cope with members still null. The streams belong to
  // format and go with it; the file is the caller's and is not closed.
  ~SorttestVideo() {
    av_packet_free(&packet);
    av_frame_free(&samples);
    av_frame_free(&picture);
    if (waiting_samples != nullptr) av_audio_fifo_free(waiting_samples);
    swr_free(&resampler);
    avcodec_free_context(&audio);
    avcodec_free_context(&video);
    avformat_free_context(format);
    // Dropped unwritten: whatever was not written yet never reaches the file.
    if (io != nullptr) av_freep(&io->buffer);
    avio_context_free(&io);
  }

  // Keeps the first problem only, since later ones tend to follow from it. It answers false so
  // that a caller can return it directly.
  bool fail(std::string text) {
    if (problem.empty()) problem = std::move(text);
    return false;
  }
  // FFmpeg's failures are negative; zero and positive results, such as a count of samples, pass.
  bool check(int status, const char* what) { return status >= 0 || fail(av_problem(what, status)); }

  // The order matters: the codecs need the container for their streams and flags, and the header
  // can be written only when both streams are described. What a failed open leaves behind is freed
  // by the destructor.
  bool open(FILE* into, const SorttestVideoParameters& given) {
    file = into;
    parameters = given;
    const bool webm = given.container == SORTTEST_VIDEO_WEBM;
    if (!check(avformat_alloc_output_context2(&format, nullptr, webm ? "webm" : "mp4", nullptr), "the container"))
      return false;
    format->flags |= AVFMT_FLAG_BITEXACT;
    // A pipe cannot be gone back in: an MP4 then comes in fragments, each whole as it is written.
    const bool seekable = ::fseeko(file, 0, SEEK_CUR) == 0;
    auto* buffer = static_cast<unsigned char*>(av_malloc(IO_BUFFER));
    // The 1 makes the context one for writing, and a null seek callback tells the muxer that it
    // cannot go back.
    io = avio_alloc_context(buffer, IO_BUFFER, 1, file, nullptr, write_to_file, seekable ? seek_in_file : nullptr);
    if (io == nullptr) return fail("out of memory");
    format->pb = io;
    return open_video(webm) && open_audio(webm) && write_header(webm, seekable);
  }

  // Answers null when there is no encoder or no context. When only the stream is missing it still
  // answers the context, with the problem set, so that the caller stores it and the destructor
  // frees it; callers therefore test both the pointer and the problem.
  AVCodecContext* start_codec(const char* name, AVStream*& stream) {
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    if (codec == nullptr) {
      fail(std::string("FFmpeg has no encoder ") + name);
      return nullptr;
    }
    AVCodecContext* context = avcodec_alloc_context3(codec);
    stream = avformat_new_stream(format, nullptr);
    if (context == nullptr || stream == nullptr) {
      fail("out of memory");
      return context;
    }
    context->flags |= AV_CODEC_FLAG_BITEXACT;
    context->thread_count = 1;
    // Such containers, MP4 among them, keep the codec's setup data in their own header rather than
    // in the packets. The encoder must know this before it is opened.
    if ((format->oformat->flags & AVFMT_GLOBALHEADER) != 0) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    return context;
  }

  // Opens the encoder, then describes its stream to the muxer. The parameters are copied only
  // after opening, because opening fills in some of them, such as the setup data.
  bool finish_codec(AVCodecContext* context, AVStream* stream, AVDictionary*& options, const char* what) {
    const int opened = avcodec_open2(context, context->codec, &options);
    // avcodec_open2 leaves a dictionary of the options it did not use, which is the caller's to
    // free, after a failure too.
    av_dict_free(&options);
    if (!check(opened, what)) return false;
    stream->time_base = context->time_base;
    return check(avcodec_parameters_from_context(stream->codecpar, context), what);
  }

  bool open_video(bool webm) {
    video = start_codec(webm ? "libvpx-vp9" : "libx264", video_stream);
    if (video == nullptr || !problem.empty()) return false;
    video->width = parameters.width;
    video->height = parameters.height;
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one frame, so a frame's number serves as its timestamp.
    video->time_base = AVRational{1, parameters.frames_per_second};
    video->framerate = AVRational{parameters.frames_per_second, 1};
    // At 30 frames a second this is a key frame at least every 120 frames.
    video->gop_size = parameters.frames_per_second * SECONDS_BETWEEN_KEY_FRAMES;
    // These four only label the stream, so that players turn the colours back rightly; nothing
    // here converts them. The planes must come in already as BT.601 in the limited range.
    video->color_range = AVCOL_RANGE_MPEG;
    video->colorspace = AVCOL_SPC_SMPTE170M;
    video->color_primaries = AVCOL_PRI_SMPTE170M;
    video->color_trc = AVCOL_TRC_SMPTE170M;
    AVDictionary* options = nullptr;
    if (webm) {
      // The realtime mode is fast and the picture is two colours: quality costs little here.
      av_dict_set(&options, "deadline", "realtime", 0);
      av_dict_set(&options, "cpu-used", "8", 0);
      av_dict_set(&options, "row-mt", "0", 0);
      av_dict_set(&options, "crf", "16", 0);
      // With libvpx, crf means constant quality only when the bit rate is 0; otherwise the rate
      // would act as a limit.
      video->bit_rate = 0;
    } else {
      av_dict_set(&options, "preset", "veryfast", 0);
      av_dict_set(&options, "tune", "animation", 0);
      av_dict_set(&options, "crf", "16", 0);
      av_dict_set(&options, "x264-params", "sliced-threads=0:lookahead-threads=1", 0);
    }
    if (!finish_codec(video, video_stream, options, "the video encoder")) return false;
    picture = av_frame_alloc();
    if (picture == nullptr) return fail("out of memory");
    picture->format = video->pix_fmt;
    picture->width = video->width;
    picture->height = video->height;
    picture->color_range = video->color_range;
    picture->colorspace = video->colorspace;
    // The library chooses the alignment, so a row in this buffer may be longer than the picture is
    // wide.
    return check(av_frame_get_buffer(picture, 0), "the video frame");
  }

  bool open_audio(bool webm) {
    audio = start_codec(webm ? "libopus" : "aac", audio_stream);
    if (audio == nullptr || !problem.empty()) return false;
    // Opus encodes at 48 kHz only; AAC at the sound's own rate.
    audio->sample_rate = webm ? 48'000 : parameters.sample_rate;
    // Interleaved 16-bit samples for Opus, planar floats for AAC: the resampler makes whichever
    // the encoder takes.
    audio->sample_fmt = webm ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&audio->ch_layout, parameters.channels);
    // 64 kbit/s for mono, 128 for stereo.
    audio->bit_rate = 64'000 * parameters.channels;
    audio->time_base = AVRational{1, audio->sample_rate};
    AVDictionary* options = nullptr;
    if (!finish_codec(audio, audio_stream, options, "the audio encoder")) return false;
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, parameters.channels);
    // The output's layout, format and rate come first, then the input's. The resampler is used
    // even when the rates agree, as it also changes the sample format.
    if (!check(swr_alloc_set_opts2(&resampler, &audio->ch_layout, audio->sample_fmt, audio->sample_rate, &layout,
                                   AV_SAMPLE_FMT_S16, parameters.sample_rate, 0, nullptr),
               "the resampler") ||
        !check(swr_init(resampler), "the resampler"))
      return false;
    // The first size is only a start: the queue grows when more is written than it has room for.
    waiting_samples = av_audio_fifo_alloc(audio->sample_fmt, parameters.channels, audio->frame_size);
    samples = av_frame_alloc();
    packet = av_packet_alloc();
    // The packet made here serves both encoders, so no picture can be encoded before the audio is
    // open.
    return waiting_samples != nullptr && samples != nullptr && packet != nullptr ? true : fail("out of memory");
  }

  bool write_header(bool webm, bool seekable) {
    AVDictionary* options = nullptr;
    // An ordinary MP4 goes back at its end to fill in sizes, which a pipe does not allow.
    if (!webm && !seekable) av_dict_set(&options, "movflags", "frag_keyframe+empty_moov", 0);
    const int written = avformat_write_header(format, &options);
    av_dict_free(&options);
    return check(written, "the container");
  }

  // Hands on every packet the encoder has ready.
  bool drain(AVCodecContext* context, AVStream* stream) {
    for (;;) {
      const int received = avcodec_receive_packet(context, packet);
      // EAGAIN means that the encoder wants more input, EOF that it has been emptied; neither is a
      // problem. One frame may yield no packet or several.
      if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
      if (!check(received, "the encoder")) return false;
      // The muxer may have replaced the stream's time base when the header was written. In WebM's
      // milliseconds, frame 3 at 30 frames a second becomes 100.
      av_packet_rescale_ts(packet, context->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // The muxer takes over the packet's data and leaves it blank, ready for the next round. It
      // may hold packets back to put sound and pictures in order of time.
      if (!check(av_interleaved_write_frame(format, packet), "writing the video")) return false;
    }
  }

  // A null frame tells the encoder that no more will come, and drain then collects all it still
  // held.
  bool encode(AVCodecContext* context, AVStream* stream, AVFrame* frame) {
    return check(avcodec_send_frame(context, frame), "the encoder") && drain(context, stream);
  }

  // Copies the planes, or with null sends the last picture again under a new timestamp. The planes
  // lie close together: a frame of 4 x 2 is read as 8 + 2 + 2 = 12 bytes.
  bool frame(const uint8_t* planes) {
    if (!problem.empty()) return false;
    if (planes != nullptr) {
      // The encoder may still hold the buffer of an earlier frame; this gives the picture a copy
      // of its own then, so that writing does not change a frame waiting to be encoded.
      if (!check(av_frame_make_writable(picture), "the video frame")) return false;
      const int widths[3] = {parameters.width, parameters.width / 2, parameters.width / 2};
      const int heights[3] = {parameters.height, parameters.height / 2, parameters.height / 2};
      for (int plane = 0; plane < 3; ++plane)
        for (int row = 0; row < heights[plane]; ++row) {
          std::memcpy(picture->data[plane] + static_cast<ptrdiff_t>(row) * picture->linesize[plane], planes,
                      static_cast<size_t>(widths[plane]));
          planes += widths[plane];
        }
      picture_given = true;
    } else if (!picture_given) {
      return fail("a frame repeated before any was given");
    }
    picture->pts = frames++;
    return encode(video, video_stream, picture);
  }

  // Sends the waiting samples in whole frames; at the end, the last part frame too.
  bool send_samples(bool at_end) {
    // An encoder that takes frames of any length reports 0; it is given blocks of 1024.
    const int frame_size = audio->frame_size > 0 ? audio->frame_size : 1024;
    // With frames of 960, 2000 waiting samples go out as two frames and 80 stay for the next call;
    // at the end those 80 go as a frame too.
    while (av_audio_fifo_size(waiting_samples) >= (at_end ? 1 : frame_size)) {
      // Lets go of the last buffer, which the encoder may still be using; a new one is made for
      // each frame.
      av_frame_unref(samples);
      samples->format = audio->sample_fmt;
      samples->sample_rate = audio->sample_rate;
      samples->nb_samples = frame_size;
      if (!check(av_channel_layout_copy(&samples->ch_layout, &audio->ch_layout), "the sound") ||
          !check(av_frame_get_buffer(samples, 0), "the sound"))
        return false;
      const int read = av_audio_fifo_read(waiting_samples, reinterpret_cast<void**>(samples->data), frame_size);
      // A last part frame is made whole with silence, as not every encoder takes a shorter one.
      if (read < frame_size)
        av_samples_set_silence(samples->data, read, frame_size - read, parameters.channels, audio->sample_fmt);
      samples->pts = samples_sent;
      // Counts the whole frame, silence included, so that timestamps stay a fixed step apart.
      samples_sent += frame_size;
      if (!encode(audio, audio_stream, samples)) return false;
    }
    return true;
  }

  // Resamples `count` samples of each channel, none for the resampler's last.
  bool resample(const int16_t* given, int count) {
    // An upper bound that includes samples the resampler still holds from earlier calls;
    // swr_convert answers how many it really made.
    const int room = swr_get_out_samples(resampler, count);
    if (room <= 0) return true;
    uint8_t** converted = nullptr;
    if (!check(av_samples_alloc_array_and_samples(&converted, nullptr, parameters.channels, room, audio->sample_fmt, 0),
               "the sound"))
      return false;
    const auto* input = reinterpret_cast<const uint8_t*>(given);
    // A null input makes the resampler give out what it holds back.
    const int made = swr_convert(resampler, converted, room, given != nullptr ? &input : nullptr, count);
    const bool kept =
        check(made, "the resampler") &&
        (made == 0 ||
         check(av_audio_fifo_write(waiting_samples, reinterpret_cast<void**>(converted), made), "the sound"));
    // The samples are one block that starts at the first pointer, so it is freed before the array
    // of pointers.
    av_freep(&converted[0]);
    av_freep(&converted);
    return kept;
  }

  bool sound(const int16_t* given, size_t count) {
    if (!problem.empty()) return false;
    return resample(given, static_cast<int>(count)) && send_samples(false);
  }

  // Each stage is emptied before the next: the resampler into the queue, the queue into the audio
  // encoder, then both encoders into the muxer. The trailer comes last, as no packet may follow
  // it.
  bool finish() {
    if (!problem.empty()) return false;
    if (!resample(nullptr, 0) || !send_samples(true) || !encode(audio, audio_stream, nullptr) ||
        !encode(video, video_stream, nullptr) || !check(av_write_trailer(format), "ending the video"))
      return false;
    avio_flush(io);
    // A failed write is remembered in the context, so one that no earlier call reported still
    // shows here.
    if (io->error < 0) return check(io->error, "writing the video");
    return true;
  }
};

namespace {

// No exception leaves the module: one met is a problem like any other.
template <typename Work>
bool guarded(SorttestVideo* video, Work work) {
  try {
    return work();
  } catch (const std::exception& error) {
    // Goes through fail, so an earlier problem is kept and finish can tell this one.
    return video->fail(error.what());
  }
}

SorttestVideo* open_video(FILE* file, const SorttestVideoParameters* parameters, char* problem, size_t problem_size) {
  av_log_set_level(AV_LOG_QUIET);  // the problems are told in our own words
  // Made outside guarded, which needs a video to keep the problem in, so it must not throw.
  auto* video = new (std::nothrow) SorttestVideo;
  if (video == nullptr) {
    tell("out of memory", problem, problem_size);
    return nullptr;
  }
  if (guarded(video, [&] { return video->open(file, *parameters); })) return video;
  // Copied out before the delete, as the text lives in the video.
  tell(video->problem, problem, problem_size);
  delete video;
  return nullptr;
}

int frame(SorttestVideo* video, const uint8_t* planes) {
  return guarded(video, [&] { return video->frame(planes); }) ? 0 : -1;
}

int sound(SorttestVideo* video, const int16_t* samples, size_t count) {
  return guarded(video, [&] { return video->sound(samples, count); }) ? 0 : -1;
}

// Also tells a problem kept from an earlier frame or sound, whose own answer is only -1.
int finish(SorttestVideo* video, char* problem, size_t problem_size) {
  if (guarded(video, [&] { return video->finish(); })) return 0;
  tell(video->problem, problem, problem_size);
  return -1;
}

void close(SorttestVideo* video) { delete video; }

// Filled by position, so the order must follow the members of SorttestVideoInterface.
const SorttestVideoInterface INTERFACE = {open_video, frame, sound, finish, close};

}  // namespace

// The loader finds this function by the text in VIDEO_INTERFACE_ENTRY: C linkage keeps the name
// unmangled, and the two must be changed together.
extern "C" __attribute__((visibility("default"))) const SorttestVideoInterface* sorttest_video_interface(void) {
  return &INTERFACE;
}
