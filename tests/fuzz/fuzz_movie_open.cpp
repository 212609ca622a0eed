// Movie files on arbitrary bytes: the decoder opens them and decodes every picture and sound to
// the end, never crashing or hanging, whatever the container and streams claim.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "game/media/MovieDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // The decoder reads files, as the game does; one scratch file per fuzzing process.
  static const std::string path = "/tmp/krel2-fuzz-movie-" + std::to_string(getpid()) + ".mp4";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  MovieDecoder decoder;
  std::string error;
  if (!decoder.open(path, &error)) return 0;
  MovieDecoder::Picture picture;
  // A minute of movie time at most: claimed lengths beyond it are not waited for.
  for (double t = 0; t < 60 && !decoder.isOver(t); t += 0.25) {
    decoder.takePicture(t, &picture);
    decoder.takeSound(t + 0.5);
  }
  return 0;
}
