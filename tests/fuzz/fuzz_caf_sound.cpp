// Sound files on arbitrary bytes: the CAF reader and the sound loader's decoding of what it read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/media/OALSound.h"
#include "platform/AudioFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Caf::Contents contents;
  std::string error;
  if (!Caf::parse(data, size, &contents, &error)) return 0;
  const Platform::AudioFile file(std::move(contents));
  OALSound::Pcm pcm;
  OALSound::pcmOfFile(file, &pcm, &error);
  if (pcm.data.size() > 4 * size + 64) __builtin_trap();  // never more than the file holds, decoded
  return 0;
}
