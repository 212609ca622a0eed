#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Short movies made from drawn frames and synthesised sound: MPEG-4 video with AAC audio in an
// MP4 file. Encoded single-threaded with the encoders' bit-exact mode, so the same drawing gives
// the same bytes at every build.
namespace Bundle {

struct MovieSpec {
  int width = 0;   // even
  int height = 0;  // even
  int framesPerSecond = 24;
  int frames = 0;
  int sampleRate = 44100;
  int channels = 2;
};

// Draws frame `frame` of the movie into its width × height pixels (opaque).
using MovieFrameDrawer = std::function<void(cairo_t* cr, int frame, const MovieSpec& spec)>;

// The MP4 file's bytes; audio holds interleaved samples in [-1, 1] (may be shorter or longer
// than the picture: it is cut or padded with silence to the picture's length). Empty with the
// reason in error when the encoders are missing or fail.
std::vector<uint8_t> encodeMovie(const MovieSpec& spec, const MovieFrameDrawer& draw, const std::vector<double>& audio,
                                 std::string* error);

}  // namespace Bundle
