#pragma once

#include <cstdint>
#include <vector>

// A decoded picture of a movie.
struct MoviePicture {
  double time = 0;  // seconds from the movie's start
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgba;  // width × height × 4, rows top first
};

// Decoded sound of a movie: 16-bit interleaved samples, mono or stereo, at the file's rate.
struct MovieSound {
  double time = 0;
  int32_t channels = 0;
  int32_t rate = 0;
  std::vector<int16_t> samples;
};
