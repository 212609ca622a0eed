// The movie module: MovieStreams on the video libraries. Built as a loadable module of its own
// (see MovieStreams.h); nothing else in the game links the libraries.
#include <algorithm>
#include <atomic>

#include "game/media/MovieStreams.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {

// Larger pictures than a screen's are refused rather than allocated.
constexpr int kLargestSide = 4096;
// Seconds an http read may stall before the movie is given up.
constexpr const char* kNetworkTimeoutMicros = "10000000";

// Converts a stream timestamp to seconds from the stream's start: with base 1/90000 and start
// 9000, a timestamp of 99000 gives 90000 / 90000 = 1.0. A missing timestamp gives -1, and one
// before the start is negative too, so callers must handle values below zero.
double secondsOf(int64_t ts, AVRational base, int64_t start) {
  if (ts == AV_NOPTS_VALUE) return -1;
  if (start != AV_NOPTS_VALUE) ts -= start;
  return static_cast<double>(ts) * av_q2d(base);
}

// The libraries' objects of one open file; freed together.
class LibavStreams : public MovieStreams {
 public:
  // Also runs after an open that failed half-way: members begin as null, which these calls accept.
  ~LibavStreams() override {
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    sws_freeContext(scaler_);
    swr_free(&resampler_);
    avcodec_free_context(&video_);
    avcodec_free_context(&audio_);
    avformat_close_input(&format_);
  }

  // A decodable picture is required, while sound is optional. On failure the object is left partly
  // built and is only fit to be destroyed.
  bool open(const std::string& path, std::string* error) {
    // This level applies to the whole process, not just this movie.
    av_log_set_level(AV_LOG_QUIET);
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    // Allocated by hand because the interrupt callback has to be in place before the open, which
    // may already block on the network.
    format_ = avformat_alloc_context();
    if (!format_ || !packet_ || !frame_) {
      *error = "out of memory";
      return false;
    }
    format_->interrupt_callback = AVIOInterruptCB{&LibavStreams::interrupted, this};
    AVDictionary* options = nullptr;
    av_dict_set(&options, "rw_timeout", kNetworkTimeoutMicros, 0);
    const int opened = avformat_open_input(&format_, path.c_str(), nullptr, &options);
    // The open leaves behind the options it did not use, so the dictionary is freed on success and
    // failure alike.
    av_dict_free(&options);
    if (opened < 0) {
      format_ = nullptr;  // freed by the failed open
      *error = "cannot open " + path;
      return false;
    }
    if (avformat_find_stream_info(format_, nullptr) < 0) {
      *error = "not a movie: " + path;
      return false;
    }
    videoIndex_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (videoIndex_ < 0 || !(video_ = openCodec(videoIndex_))) {
      *error = "no picture that can be decoded in " + path;
      return false;
    }
    if (video_->width <= 0 || video_->height <= 0 || video_->width > kLargestSide || video_->height > kLargestSide) {
      *error = "picture size out of range in " + path;
      return false;
    }
    // Passing the picture's stream makes the search prefer sound that belongs to the same
    // programme.
    audioIndex_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, videoIndex_, nullptr, 0);
    if (audioIndex_ >= 0) {
      audio_ = openCodec(audioIndex_);
      // A movie whose sound cannot be decoded still shows its picture.
      if (!audio_ || !openSoundPath()) {
        // Freeing also nulls audio_, which the drain at the end of the file tests; index -1
        // matches no packet, so the sound's packets are skipped.
        avcodec_free_context(&audio_);
        audioIndex_ = -1;
      }
    }
    // The rate is inverted to a duration: 25/1 gives 0.04 s. An unknown rate keeps the default of
    // 1/24 s.
    const AVRational rate = av_guess_frame_rate(format_, format_->streams[videoIndex_], nullptr);
    if (rate.num > 0 && rate.den > 0) frameSeconds_ = av_q2d(av_inv_q(rate));
    return true;
  }

  double duration() const override {
    // The container counts in units of AV_TIME_BASE, a million to the second, so 90500000 becomes
    // 90.5. An unknown duration is negative and gives 0.
    return format_->duration > 0 ? static_cast<double>(format_->duration) / AV_TIME_BASE : 0;
  }
  double frameSeconds() const override { return frameSeconds_; }
  void interrupt() override { interrupted_ = true; }

  bool decodeNext(const std::function<bool(MoviePicture&&)>& picture,
                  const std::function<void(MovieSound&&)>& sound) override {
    // Sending a null packet switches a decoder to draining, so the frames it was still holding
    // back for reordering or delay can be received.
    if (av_read_frame(format_, packet_) < 0) {
      // The end, or a file that breaks off: what the decoders hold comes out, the rest is lost.
      if (avcodec_send_packet(video_, nullptr) >= 0 && !takePictures(picture)) return false;
      if (audio_ && avcodec_send_packet(audio_, nullptr) >= 0) takeSound(sound);
      return false;
    }
    bool going = true;
    // A damaged packet is skipped; the decoder resynchronises at the next key frame.
    if (packet_->stream_index == videoIndex_) {
      // Every waiting frame is received after each packet, which leaves the decoder ready to
      // accept the next one.
      if (avcodec_send_packet(video_, packet_) >= 0) going = takePictures(picture);
    } else if (packet_->stream_index == audioIndex_) {
      if (avcodec_send_packet(audio_, packet_) >= 0) takeSound(sound);
    }
    // packet_ is reused for each read, so its data must be released even when the sink has asked
    // to stop.
    av_packet_unref(packet_);
    return going;
  }

 private:
  // The libraries poll this during blocking input and output; a nonzero answer aborts the
  // operation. The flag is atomic because another thread sets it.
  static int interrupted(void* opaque) { return static_cast<LibavStreams*>(opaque)->interrupted_.load() ? 1 : 0; }

  // Gives an opened decoder that the caller owns, or null. Freeing a context that failed to open
  // nulls the pointer, so the final return covers that case as well.
  AVCodecContext* openCodec(int index) {
    const AVStream* stream = format_->streams[index];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) return nullptr;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (!context) return nullptr;
    context->thread_count = 1;
    if (avcodec_parameters_to_context(context, stream->codecpar) < 0 || avcodec_open2(context, codec, nullptr) < 0) {
      avcodec_free_context(&context);
    }
    return context;
  }

  // Sets up conversion to interleaved 16-bit samples at the unchanged rate, with at most two
  // channels: six channels are mixed down to two, one stays one.
  bool openSoundPath() {
    AVChannelLayout in{};
    if (av_channel_layout_copy(&in, &audio_->ch_layout) < 0 || in.nb_channels <= 0) return false;
    // Such a stream gives a channel count without saying which speaker is which; the resampler
    // needs a real layout to mix from.
    if (in.order == AV_CHANNEL_ORDER_UNSPEC) av_channel_layout_default(&in, in.nb_channels);
    outChannels_ = std::min(in.nb_channels, 2);
    AVChannelLayout out{};
    av_channel_layout_default(&out, outChannels_);
    const bool ok = audio_->sample_rate > 0 &&
                    swr_alloc_set_opts2(&resampler_, &out, AV_SAMPLE_FMT_S16, audio_->sample_rate, &in, audio_->sample_fmt,
                                        audio_->sample_rate, 0, nullptr) >= 0 &&
                    swr_init(resampler_) >= 0;
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    return ok;
  }

  // Answers false only when the sink refuses a picture; a frame that cannot be converted is
  // skipped.
  bool takePictures(const std::function<bool(MoviePicture&&)>& sink) {
    const AVStream* stream = format_->streams[videoIndex_];
    while (avcodec_receive_frame(video_, frame_) >= 0) {
      double time = secondsOf(frame_->best_effort_timestamp, stream->time_base, stream->start_time);
      // A picture without a usable time follows the one before: after 2.00 s at 0.04 s a frame it
      // gets 2.04. The next time is set before any skip below, so a dropped frame still takes up
      // its slot.
      if (time < 0) time = nextPictureTime_;
      nextPictureTime_ = time + frameSeconds_;
      MoviePicture picture;
      picture.time = time;
      // Rounded down to even sides, so 853 becomes 852; the scaler fits the whole frame into that
      // size rather than cropping it.
      picture.width = frame_->width & ~1;
      picture.height = frame_->height & ~1;
      // Frame size can change in mid-stream, so the check made at opening is repeated for each
      // frame.
      if (picture.width <= 0 || picture.height <= 0 || frame_->width > kLargestSide || frame_->height > kLargestSide) continue;
      // Reuses the scaler while sizes and format stay the same, and otherwise frees it and makes
      // another, so the result must replace the old pointer.
      scaler_ = sws_getCachedContext(scaler_, frame_->width, frame_->height, static_cast<AVPixelFormat>(frame_->format),
                                     picture.width, picture.height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
      if (!scaler_) continue;
      picture.rgba.resize(static_cast<std::size_t>(picture.width) * picture.height * 4);
      uint8_t* planes[1] = {picture.rgba.data()};
      const int strides[1] = {picture.width * 4};
      if (sws_scale(scaler_, frame_->data, frame_->linesize, 0, frame_->height, planes, strides) <= 0) continue;
      if (!sink(std::move(picture))) return false;
    }
    return true;
  }

  void takeSound(const std::function<void(MovieSound&&)>& sink) {
    const AVStream* stream = format_->streams[audioIndex_];
    while (avcodec_receive_frame(audio_, frame_) >= 0) {
      MovieSound sound;
      // A missing or negative time becomes 0, which makes the sound due at once.
      sound.time = std::max(0.0, secondsOf(frame_->best_effort_timestamp, stream->time_base, stream->start_time));
      sound.channels = outChannels_;
      sound.rate = audio_->sample_rate;
      // This is an upper bound per channel. The buffer is sized for it, then cut to what was
      // really converted: 1024 stereo samples end as 2048 values.
      const int room = swr_get_out_samples(resampler_, frame_->nb_samples);
      if (room <= 0) continue;
      sound.samples.resize(static_cast<std::size_t>(room) * outChannels_);
      uint8_t* out[1] = {reinterpret_cast<uint8_t*>(sound.samples.data())};
      const int got =
          swr_convert(resampler_, out, room, const_cast<const uint8_t**>(frame_->extended_data), frame_->nb_samples);
      if (got <= 0) continue;
      sound.samples.resize(static_cast<std::size_t>(got) * outChannels_);
      sink(std::move(sound));
    }
  }

  AVFormatContext* format_ = nullptr;
  AVCodecContext* video_ = nullptr;
  AVCodecContext* audio_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;
  int videoIndex_ = -1;
  int audioIndex_ = -1;
  SwsContext* scaler_ = nullptr;
  SwrContext* resampler_ = nullptr;
  int outChannels_ = 0;
  double frameSeconds_ = 1.0 / 24;
  double nextPictureTime_ = 0;
  std::atomic<bool> interrupted_{false};
};

}  // namespace

// C linkage keeps the name unmangled for the lookup by symbol. Ownership passes to the caller
// through release(); on failure the unique_ptr frees the half-open object.
extern "C" __attribute__((visibility("default"))) MovieStreams* krel2_open_movie_streams(const char* path,
                                                                                        std::string* error) {
  auto streams = std::make_unique<LibavStreams>();
  if (!streams->open(path, error)) return nullptr;
  return streams.release();
}
