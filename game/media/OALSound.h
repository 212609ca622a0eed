#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "qvframework/core/QvObject.h"

class QvString;
namespace Caf {
struct Description;
}
namespace Platform {
class AudioFile;
}

// One sound resource: the whole sound as uncompressed PCM in one mixer buffer. Linear PCM files
// go to the mixer as stored; IMA4 files are decoded to 16-bit samples first. A file that cannot
// be read still makes a sound, which plays as silence (said once, with its path).
class OALSound : public QvObject {
 public:
  // The resource manager's sound maker: an autoreleased sound for the file.
  static QvObject* createFromFile(const QvString* path, int32_t id);

  // Loads the whole file into a new buffer of the shared mixer; never fails.
  virtual OALSound* initWithFile(const std::string& path);
  void dealloc() override;

  // The mixer format of a file's data format: 8-bit or 16-bit, mono or stereo.
  static int32_t bufferFormat(const Caf::Description& description);
  // Decodes packets (64 frames, one 34-byte block per channel) into 16-bit samples, channels
  // interleaved: packets × 34 × (1 or 2) bytes in, packets × 64 × (1 or 2) samples out.
  static void decodeIma4Packets(std::size_t packets, bool stereo, const uint8_t* in, int16_t* out);
  // Decodes one 34-byte block into 64 samples written stride samples apart.
  static void decodeIma4Packet(const uint8_t* block, int16_t* out, std::size_t stride);

  int32_t format = -1;
  uint32_t size = 0;       // bytes handed to the mixer
  int32_t frequency = 0;   // Hz, the file's rate truncated
  uint32_t bufferId = 0;
  bool loop = false;       // set by the sound manager before each play

  // A file's audio as the mixer takes it.
  struct Pcm {
    int32_t format = -1;
    int32_t frequency = 0;
    std::string data;
  };
  // Decodes what the file holds (never more than that, whatever its header says); false with
  // the reason when it cannot be played.
  static bool pcmOfFile(const Platform::AudioFile& file, Pcm* pcm, std::string* reason);
};
