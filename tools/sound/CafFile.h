#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/AudioFile.h"

// Core Audio Format files, the sound files of the bundle: the "caff" header, then chunks of a
// four-letter type and a 64-bit size, all big-endian. We write a "desc" chunk (the stream
// description) and a "data" chunk (a 32-bit edit count, then the audio), in that order.
namespace Caf {

struct File {
  Description description;
  std::vector<uint8_t> audio;  // the data chunk after its edit count
  // Packets of the audio: its bytes over the bytes per packet.
  uint64_t packetCount() const;
};

// Little-endian 16-bit linear PCM, frames × channels interleaved samples.
std::vector<uint8_t> writePcm16(const int16_t* samples, std::size_t frames, int channels, double sampleRate);
// IMA4 ADPCM of the same samples (whole packets; the last one padded with silence).
std::vector<uint8_t> writeIma4(const int16_t* samples, std::size_t frames, int channels, double sampleRate);
// A file of packets already encoded.
std::vector<uint8_t> writeIma4Packets(const std::vector<uint8_t>& packets, int channels, double sampleRate);

// Reads the description and the audio; false with a message when the bytes are not such a file
// or hold less audio than they declare.
bool read(const uint8_t* bytes, std::size_t length, File* file, std::string* error);

}  // namespace Caf
