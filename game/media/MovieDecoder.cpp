#include "game/media/MovieDecoder.h"

#include <algorithm>
#include <atomic>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {

// Pictures decoded ahead of the one shown: enough to keep the main thread from waiting.
constexpr std::size_t kPicturesAhead = 6;
// Larger pictures than a screen's are refused rather than allocated.
constexpr int kLargestSide = 4096;
// Seconds an http read may stall before the movie is given up.
constexpr const char* kNetworkTimeoutMicros = "10000000";

double secondsOf(int64_t ts, AVRational base, int64_t start) {
  if (ts == AV_NOPTS_VALUE) return -1;
  if (start != AV_NOPTS_VALUE) ts -= start;
  return static_cast<double>(ts) * av_q2d(base);
}

}  // namespace

// The libraries' objects of one open file; freed together.
struct MovieDecoder::Streams {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  int videoIndex = -1;
  int audioIndex = -1;
  SwsContext* scaler = nullptr;
  SwrContext* resampler = nullptr;
  int outChannels = 0;
  double frameSeconds = 1.0 / 24;
  std::atomic<bool> interrupted{false};

  ~Streams() {
    sws_freeContext(scaler);
    swr_free(&resampler);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    avformat_close_input(&format);
  }

  static int interrupt(void* opaque) { return static_cast<Streams*>(opaque)->interrupted.load() ? 1 : 0; }

  AVCodecContext* openCodec(int index) {
    const AVStream* stream = format->streams[index];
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

  bool openSoundPath() {
    AVChannelLayout in{};
    if (av_channel_layout_copy(&in, &audio->ch_layout) < 0 || in.nb_channels <= 0) return false;
    if (in.order == AV_CHANNEL_ORDER_UNSPEC) av_channel_layout_default(&in, in.nb_channels);
    outChannels = std::min(in.nb_channels, 2);
    AVChannelLayout out{};
    av_channel_layout_default(&out, outChannels);
    const bool ok = audio->sample_rate > 0 &&
                    swr_alloc_set_opts2(&resampler, &out, AV_SAMPLE_FMT_S16, audio->sample_rate, &in, audio->sample_fmt,
                                        audio->sample_rate, 0, nullptr) >= 0 &&
                    swr_init(resampler) >= 0;
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    return ok;
  }
};

MovieDecoder::MovieDecoder() = default;

MovieDecoder::~MovieDecoder() { stopWorker(); }

bool MovieDecoder::open(const std::string& path, std::string* error) {
  stopWorker();
  av_log_set_level(AV_LOG_QUIET);
  streams_ = std::make_unique<Streams>();
  Streams& s = *streams_;
  s.format = avformat_alloc_context();
  if (!s.format) {
    *error = "out of memory";
    return false;
  }
  s.format->interrupt_callback = AVIOInterruptCB{&Streams::interrupt, &s};
  AVDictionary* options = nullptr;
  av_dict_set(&options, "rw_timeout", kNetworkTimeoutMicros, 0);
  const int opened = avformat_open_input(&s.format, path.c_str(), nullptr, &options);
  av_dict_free(&options);
  if (opened < 0) {
    s.format = nullptr;  // freed by the failed open
    *error = "cannot open " + path;
    return false;
  }
  if (avformat_find_stream_info(s.format, nullptr) < 0) {
    *error = "not a movie: " + path;
    return false;
  }
  s.videoIndex = av_find_best_stream(s.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (s.videoIndex < 0 || !(s.video = s.openCodec(s.videoIndex))) {
    *error = "no picture that can be decoded in " + path;
    return false;
  }
  if (s.video->width <= 0 || s.video->height <= 0 || s.video->width > kLargestSide || s.video->height > kLargestSide) {
    *error = "picture size out of range in " + path;
    return false;
  }
  s.audioIndex = av_find_best_stream(s.format, AVMEDIA_TYPE_AUDIO, -1, s.videoIndex, nullptr, 0);
  if (s.audioIndex >= 0) {
    s.audio = s.openCodec(s.audioIndex);
    // A movie whose sound cannot be decoded still shows its picture.
    if (!s.audio || !s.openSoundPath()) {
      avcodec_free_context(&s.audio);
      s.audioIndex = -1;
    }
  }
  const AVRational rate = av_guess_frame_rate(s.format, s.format->streams[s.videoIndex], nullptr);
  if (rate.num > 0 && rate.den > 0) s.frameSeconds = av_q2d(av_inv_q(rate));
  duration_ = s.format->duration > 0 ? static_cast<double>(s.format->duration) / AV_TIME_BASE : 0;
  finished_ = false;
  stop_ = false;
  end_ = 0;
  worker_ = std::thread([this] { run(); });
  return true;
}

void MovieDecoder::stopWorker() {
  if (worker_.joinable()) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      stop_ = true;
    }
    if (streams_) streams_->interrupted = true;
    changed_.notify_all();
    worker_.join();
  }
  streams_.reset();
  pictures_.clear();
  sounds_.clear();
}

void MovieDecoder::run() {
  Streams& s = *streams_;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  const AVStream* videoStream = s.format->streams[s.videoIndex];
  const int64_t videoStart = videoStream->start_time;
  double nextPictureTime = 0;

  auto takePictures = [&]() -> bool {
    while (avcodec_receive_frame(s.video, frame) >= 0) {
      double time = secondsOf(frame->best_effort_timestamp, videoStream->time_base, videoStart);
      if (time < 0) time = nextPictureTime;
      nextPictureTime = time + s.frameSeconds;
      Picture picture;
      picture.time = time;
      picture.width = frame->width & ~1;
      picture.height = frame->height & ~1;
      if (picture.width <= 0 || picture.height <= 0 || frame->width > kLargestSide || frame->height > kLargestSide) continue;
      s.scaler = sws_getCachedContext(s.scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                      picture.width, picture.height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
      if (!s.scaler) continue;
      picture.rgba.resize(static_cast<std::size_t>(picture.width) * picture.height * 4);
      uint8_t* planes[1] = {picture.rgba.data()};
      const int strides[1] = {picture.width * 4};
      if (sws_scale(s.scaler, frame->data, frame->linesize, 0, frame->height, planes, strides) <= 0) continue;
      std::unique_lock<std::mutex> hold(lock_);
      changed_.wait(hold, [&] { return stop_ || pictures_.size() < kPicturesAhead; });
      if (stop_) return false;
      end_ = std::max(end_, nextPictureTime);
      pictures_.push_back(std::move(picture));
      changed_.notify_all();
    }
    return true;
  };
  auto takeSound = [&] {
    const AVStream* stream = s.format->streams[s.audioIndex];
    while (avcodec_receive_frame(s.audio, frame) >= 0) {
      Sound sound;
      sound.time = std::max(0.0, secondsOf(frame->best_effort_timestamp, stream->time_base, stream->start_time));
      sound.channels = s.outChannels;
      sound.rate = s.audio->sample_rate;
      const int room = swr_get_out_samples(s.resampler, frame->nb_samples);
      if (room <= 0) continue;
      sound.samples.resize(static_cast<std::size_t>(room) * s.outChannels);
      uint8_t* out[1] = {reinterpret_cast<uint8_t*>(sound.samples.data())};
      const int got = swr_convert(s.resampler, out, room, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
      if (got <= 0) continue;
      sound.samples.resize(static_cast<std::size_t>(got) * s.outChannels);
      std::lock_guard<std::mutex> hold(lock_);
      sounds_.push_back(std::move(sound));
    }
  };

  bool going = true;
  while (going) {
    const int read = av_read_frame(s.format, packet);
    if (read < 0) break;  // the end, or a file that breaks off: what was decoded stays
    if (packet->stream_index == s.videoIndex) {
      // A damaged packet is skipped; the decoder resynchronises at the next key frame.
      if (avcodec_send_packet(s.video, packet) >= 0) going = takePictures();
    } else if (packet->stream_index == s.audioIndex) {
      if (avcodec_send_packet(s.audio, packet) >= 0) takeSound();
    }
    av_packet_unref(packet);
  }
  if (going && avcodec_send_packet(s.video, nullptr) >= 0) takePictures();
  if (going && s.audio && avcodec_send_packet(s.audio, nullptr) >= 0) takeSound();
  av_frame_free(&frame);
  av_packet_free(&packet);
  std::lock_guard<std::mutex> hold(lock_);
  finished_ = true;
  changed_.notify_all();
}

bool MovieDecoder::takePicture(double t, Picture* out) {
  std::unique_lock<std::mutex> hold(lock_);
  bool took = false;
  for (;;) {
    while (!pictures_.empty() && pictures_.front().time <= t) {
      *out = std::move(pictures_.front());
      pictures_.pop_front();
      took = true;
      changed_.notify_all();
    }
    if (!pictures_.empty() || finished_ || !worker_.joinable()) return took;
    changed_.wait(hold);
  }
}

std::vector<MovieDecoder::Sound> MovieDecoder::takeSound(double until) {
  std::lock_guard<std::mutex> hold(lock_);
  std::vector<Sound> due;
  while (!sounds_.empty() && sounds_.front().time < until) {
    due.push_back(std::move(sounds_.front()));
    sounds_.pop_front();
  }
  return due;
}

bool MovieDecoder::isOver(double t) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!worker_.joinable()) return true;
  return finished_ && pictures_.empty() && t >= end_;
}
