#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Core Audio Format files, the sound files of the bundle: the "caff" header, then chunks of a
// four-letter type and a 64-bit size, all big-endian. We write a "desc" chunk (the stream
// description) and a "data" chunk (a 32-bit edit count, then the audio), in that order.
namespace Caf {

constexpr uint32_t fourCC(const char (&code)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8 | static_cast<uint8_t>(code[3]);
}

constexpr uint32_t kFormatLinearPcm = fourCC("lpcm");
constexpr uint32_t kFormatIma4 = fourCC("ima4");
// Linear PCM format flags of the description.
constexpr uint32_t kFlagFloat = 1;
constexpr uint32_t kFlagLittleEndian = 2;

struct Description {
  double sampleRate = 0;
  uint32_t formatId = 0;
  uint32_t formatFlags = 0;
  uint32_t bytesPerPacket = 0;
  uint32_t framesPerPacket = 0;
  uint32_t channelsPerFrame = 0;
  uint32_t bitsPerChannel = 0;
};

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

// Reads the description and the audio; false with a message when the bytes are not such a file.
bool read(const uint8_t* bytes, std::size_t length, File* file, std::string* error);

}  // namespace Caf
