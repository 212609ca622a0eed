/*
 * Encodes drawn pictures and sound samples into an MP4 held in memory. encodeMovie checks the
 * spec, has openEncoding set up the encoders, streams and header, then alternates sound and
 * picture frames in time order. Every frame passes through Encoding::encode, whose packets reach
 * the muxer and from there MemoryFile. Both encoders must be drained before the trailer is
 * written, and the trailer must be written before the bytes are taken. Encoding owns the codecs,
 * the muxer and the I/O context, so an early return at any step releases them.
 */
#include "tools/bundle/MovieFiles.h"

#include <algorithm>
#include <cstring>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswscale/swscale.h>
}

namespace Bundle {
namespace {

// The muxer writes into memory; MP4 seeks back to fill in sizes, so the buffer grows and seeks.
struct MemoryFile {
  std::vector<uint8_t> bytes;
  int64_t position = 0;

  static int write(void* opaque, uint8_t* data, int size) {
    auto* file = static_cast<MemoryFile*>(opaque);
    const auto end = static_cast<std::size_t>(file->position) + static_cast<std::size_t>(size);
    // Overwrites in place and grows only past the end: 50 bytes written at position 100 of a
    // 120-byte file replace 20 and extend it to 150. After a seek beyond the end, resize fills the
    // gap with zeros.
    if (file->bytes.size() < end) file->bytes.resize(end);
    std::memcpy(file->bytes.data() + file->position, data, static_cast<std::size_t>(size));
    file->position = static_cast<int64_t>(end);
    return size;
  }
  static int64_t seek(void* opaque, int64_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(opaque);
    const auto size = static_cast<int64_t>(file->bytes.size());
    // AVSEEK_FORCE is a flag that may be combined with the mode, so it is masked off before the
    // comparison.
    switch (whence & ~AVSEEK_FORCE) {
      // A question about the size, not a move: the position must stay as it is.
      case AVSEEK_SIZE: return size;
      case SEEK_SET: file->position = offset; break;
      case SEEK_CUR: file->position += offset; break;
      case SEEK_END: file->position = size + offset; break;
      default: return -1;
    }
    if (file->position < 0) file->position = 0;
    return file->position;
  }
};

struct CodecDeleter {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameDeleter {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using CodecPtr = std::unique_ptr<AVCodecContext, CodecDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

// Everything one encoding holds; freed in the right order whatever step failed.
struct Encoding {
  MemoryFile file;
  AVFormatContext* format = nullptr;
  AVIOContext* io = nullptr;
  CodecPtr video, audio;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  std::unique_ptr<AVPacket, PacketDeleter> packet{av_packet_alloc()};

  // The body runs before the members are destroyed, so file is still alive while the I/O context
  // that points to it goes away.
  ~Encoding() {
    if (io) {
      // libavformat may have replaced the buffer it was given, so the current one is freed through
      // the context; avio_context_free does not free it.
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
    if (format) avformat_free_context(format);
  }

  // Sends a frame (null drains) and writes every packet the encoder has ready.
  bool encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
    if (avcodec_send_frame(codec, frame) < 0) return false;
    for (;;) {
      const int got = avcodec_receive_packet(codec, packet.get());
      // EAGAIN means the encoder wants another frame before it gives more packets; EOF means a
      // drain is complete. Neither is an error.
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
      if (got < 0) return false;
      // The encoder counts in its own time base and the muxer may choose another for the stream.
      // From 1/24 to 1/12000, for example, time 3 becomes 1500.
      av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // The muxer takes over the packet's data and leaves the packet blank, so the same one serves
      // for the next round.
      if (av_interleaved_write_frame(format, packet.get()) < 0) return false;
    }
  }
};

CodecPtr openEncoder(AVCodecID id, const std::function<void(AVCodecContext*)>& configure, bool globalHeader) {
  const AVCodec* codec = avcodec_find_encoder(id);
  if (!codec) return nullptr;
  CodecPtr context(avcodec_alloc_context3(codec));
  if (!context) return nullptr;
  // Size, format and rates must be set before avcodec_open2, which fixes them. The flags below are
  // added with |= so that those set by configure survive.
  configure(context.get());
  context->flags |= AV_CODEC_FLAG_BITEXACT;
  // MP4 keeps the codec's setup data in the file's header, so the encoder must hand it over at
  // opening instead of repeating it in the stream.
  if (globalHeader) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  context->thread_count = 1;
  if (avcodec_open2(context.get(), codec, nullptr) < 0) return nullptr;
  return context;
}

AVStream* addStream(AVFormatContext* format, AVCodecContext* codec) {
  AVStream* stream = avformat_new_stream(format, nullptr);
  if (!stream || avcodec_parameters_from_context(stream->codecpar, codec) < 0) return nullptr;
  stream->time_base = codec->time_base;
  return stream;
}

// The order matters: the encoders are opened first because addStream copies their parameters, and
// the header is written last because it needs both streams and the I/O context. On failure the
// caller's Encoding frees whatever was made.
bool openEncoding(const MovieSpec& spec, Encoding* e, std::string* error) {
  if (avformat_alloc_output_context2(&e->format, nullptr, "mp4", nullptr) < 0 || !e->format) {
    *error = "no MP4 muxer";
    return false;
  }
  e->format->flags |= AVFMT_FLAG_BITEXACT;
  const bool globalHeader = (e->format->oformat->flags & AVFMT_GLOBALHEADER) != 0;
  e->video = openEncoder(AV_CODEC_ID_MPEG4, [&](AVCodecContext* c) {
    c->width = spec.width;
    c->height = spec.height;
    c->time_base = AVRational{1, spec.framesPerSecond};
    c->framerate = AVRational{spec.framesPerSecond, 1};
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    // Allows at most one second of pictures between key frames.
    c->gop_size = spec.framesPerSecond;
    // Asks for a constant quantiser instead of a bit rate; global_quality is given in lambda
    // units, hence the factor on the quantiser 4.
    c->flags |= AV_CODEC_FLAG_QSCALE;
    c->global_quality = FF_QP2LAMBDA * 4;
  }, globalHeader);
  e->audio = openEncoder(AV_CODEC_ID_AAC, [&](AVCodecContext* c) {
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c->sample_rate = spec.sampleRate;
    av_channel_layout_default(&c->ch_layout, spec.channels);
    c->bit_rate = 96000;
    c->time_base = AVRational{1, spec.sampleRate};
  }, globalHeader);
  if (!e->video || !e->audio) {
    *error = "no MPEG-4 or AAC encoder";
    return false;
  }
  e->videoStream = addStream(e->format, e->video.get());
  e->audioStream = addStream(e->format, e->audio.get());
  constexpr int kBufferSize = 1 << 16;
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
  e->io = buffer ? avio_alloc_context(buffer, kBufferSize, 1, &e->file, nullptr, &MemoryFile::write, &MemoryFile::seek)
                 : nullptr;
  // Until the context exists the buffer has no other owner. av_free accepts null, which covers a
  // failed allocation.
  if (!e->io) av_free(buffer);
  if (!e->videoStream || !e->audioStream || !e->io) {
    *error = "cannot set up the MP4 file";
    return false;
  }
  e->format->pb = e->io;
  // Tells libavformat that pb belongs to the caller, so that it does not try to close it.
  e->format->flags |= AVFMT_FLAG_CUSTOM_IO;
  if (avformat_write_header(e->format, nullptr) < 0) {
    *error = "cannot write the MP4 header";
    return false;
  }
  return true;
}

// Draws the frame with cairo and converts it to the encoder's YUV.
bool fillPicture(const MovieSpec& spec, const MovieFrameDrawer& draw, int index, SwsContext* scaler, AVFrame* frame) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, spec.width, spec.height);
  cairo_t* cr = cairo_create(surface);
  draw(cr, index, spec);
  cairo_destroy(cr);
  // Cairo may still hold drawing back; the flush makes the pixel memory current before it is read
  // directly.
  cairo_surface_flush(surface);
  // Cairo's 32-bit words are B, G, R, X in memory on this (little-endian) machine.
  const uint8_t* planes[1] = {cairo_image_surface_get_data(surface)};
  const int strides[1] = {cairo_image_surface_get_stride(surface)};
  // The encoder may still hold a reference to the previous picture's buffer; this call then gives
  // the frame a fresh one instead of overwriting it.
  const bool ok = av_frame_make_writable(frame) >= 0 &&
                  sws_scale(scaler, planes, strides, 0, spec.height, frame->data, frame->linesize) == spec.height;
  cairo_surface_destroy(surface);
  frame->pts = index;
  return ok;
}

// Spreads interleaved samples over one float plane per channel, as the AAC encoder takes them.
void fillSound(const std::vector<double>& audio, int channels, int64_t first, AVFrame* frame) {
  for (int c = 0; c < channels; ++c) {
    auto* plane = reinterpret_cast<float*>(frame->data[c]);
    for (int i = 0; i < frame->nb_samples; ++i) {
      // With two channels and first = 1024, the right channel's first sample is at 1024 * 2 + 1 =
      // 2049. Past the end of audio the frame is filled with silence.
      const std::size_t at = static_cast<std::size_t>((first + i) * channels + c);
      plane[i] = at < audio.size() ? static_cast<float>(std::clamp(audio[at], -1.0, 1.0)) : 0.0f;
    }
  }
  // The audio time base is one sample, so the sample number is the timestamp.
  frame->pts = first;
}

}  // namespace

std::vector<uint8_t> encodeMovie(const MovieSpec& spec, const MovieFrameDrawer& draw, const std::vector<double>& audio,
                                 std::string* error) {
  // Odd sides are refused because YUV 4:2:0 stores colour at half the width and height.
  if (spec.width <= 0 || spec.height <= 0 || spec.width % 2 || spec.height % 2 || spec.frames <= 0 ||
      spec.framesPerSecond <= 0 || spec.channels <= 0 || spec.sampleRate <= 0) {
    *error = "bad movie size";
    return {};
  }
  Encoding e;
  if (!openEncoding(spec, &e, error)) return {};

  FramePtr picture(av_frame_alloc());
  picture->format = AV_PIX_FMT_YUV420P;
  picture->width = spec.width;
  picture->height = spec.height;
  FramePtr sound(av_frame_alloc());
  sound->format = AV_SAMPLE_FMT_FLTP;
  sound->sample_rate = spec.sampleRate;
  // The encoder dictates its frame length once open; 1024 is used only if it reports none.
  sound->nb_samples = e.audio->frame_size > 0 ? e.audio->frame_size : 1024;
  av_channel_layout_copy(&sound->ch_layout, &e.audio->ch_layout);
  SwsContext* scaler = sws_getContext(spec.width, spec.height, AV_PIX_FMT_BGRA, spec.width, spec.height,
                                      AV_PIX_FMT_YUV420P, SWS_BILINEAR | SWS_BITEXACT, nullptr, nullptr, nullptr);
  if (!scaler || av_frame_get_buffer(picture.get(), 0) < 0 || av_frame_get_buffer(sound.get(), 0) < 0) {
    sws_freeContext(scaler);
    *error = "cannot allocate the movie's frames";
    return {};
  }

  // Picture and sound in time order, so that the file interleaves them.
  const int64_t totalSamples = static_cast<int64_t>(spec.frames) * spec.sampleRate / spec.framesPerSecond;
  int64_t samplesDone = 0;
  bool ok = true;
  for (int index = 0; ok && index < spec.frames; ++index) {
    // At 44100 Hz and 24 pictures a second, picture 0 needs sound up to sample 1837, so two frames
    // of 1024 are sent before it. The 2048 samples done then count towards picture 1, whose limit
    // is 3675.
    const int64_t until = static_cast<int64_t>(index + 1) * spec.sampleRate / spec.framesPerSecond;
    while (ok && samplesDone < std::min(until, totalSamples)) {
      ok = av_frame_make_writable(sound.get()) >= 0;
      if (ok) fillSound(audio, spec.channels, samplesDone, sound.get());
      ok = ok && e.encode(e.audio.get(), e.audioStream, sound.get());
      // Whole frames only, so the last one may run past totalSamples.
      samplesDone += sound->nb_samples;
    }
    ok = ok && fillPicture(spec, draw, index, scaler, picture.get()) && e.encode(e.video.get(), e.videoStream, picture.get());
  }
  sws_freeContext(scaler);
  // A null frame makes each encoder give up the packets it has kept back; without this the end of
  // the movie would be lost.
  ok = ok && e.encode(e.video.get(), e.videoStream, nullptr) && e.encode(e.audio.get(), e.audioStream, nullptr);
  ok = ok && av_write_trailer(e.format) >= 0;
  if (!ok) {
    *error = "the movie encoders failed";
    return {};
  }
  // Bytes still waiting in the I/O buffer must reach e.file before its vector is moved out.
  avio_flush(e.io);
  return std::move(e.file.bytes);
}

}  // namespace Bundle
