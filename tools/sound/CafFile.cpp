/*
 * Builds Core Audio files in memory from PCM samples or IMA4 packets, and reads such files back.
 * The public writers differ in the description they fill in and in how the audio bytes are made;
 * all of them end in writeFile, which lays out the header and the two chunks. Container fields are
 * big-endian, while the PCM audio is little-endian and says so through a format flag. Reading
 * leaves the decoding to parse and refuses a file that was cut short.
 */
#include "tools/sound/CafFile.h"

#include <cstring>

#include "tools/sound/Ima4.h"

namespace Caf {
namespace {

void put16(std::vector<uint8_t>* out, uint16_t v) {
  out->push_back(static_cast<uint8_t>(v >> 8));
  out->push_back(static_cast<uint8_t>(v));
}
void put32(std::vector<uint8_t>* out, uint32_t v) {
  // The counter must be signed: it ends the loop by reaching -8, where an unsigned one would wrap
  // round and go on.
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<uint8_t>(v >> shift));
}
void put64(std::vector<uint8_t>* out, uint64_t v) {
  put32(out, static_cast<uint32_t>(v >> 32));
  put32(out, static_cast<uint32_t>(v));
}

std::vector<uint8_t> writeFile(const Description& description, const uint8_t* audio, std::size_t length) {
  std::vector<uint8_t> out;
  out.reserve(kFileHeaderSize + 2 * kChunkHeaderSize + kDescriptionSize + 4 + length);
  put32(&out, kFileType);
  put16(&out, 1);  // version
  put16(&out, 0);  // flags
  put32(&out, kChunkDesc);
  put64(&out, kDescriptionSize);
  // The double's bits are copied into an integer so that put64 can write them high byte first on
  // any machine: 44100.0 becomes 40 E5 88 80 00 00 00 00.
  uint64_t rateBits = 0;
  std::memcpy(&rateBits, &description.sampleRate, sizeof rateBits);
  put64(&out, rateBits);
  put32(&out, description.formatId);
  put32(&out, description.formatFlags);
  put32(&out, description.bytesPerPacket);
  put32(&out, description.framesPerPacket);
  put32(&out, description.channelsPerFrame);
  put32(&out, description.bitsPerChannel);
  put32(&out, kChunkData);
  // The chunk's size includes the 4 bytes of the edit count, so 100 bytes of audio are declared as
  // 104.
  put64(&out, 4 + static_cast<uint64_t>(length));
  put32(&out, 0);  // edit count
  out.insert(out.end(), audio, audio + length);
  return out;
}

}  // namespace

uint64_t File::packetCount() const {
  // A trailing partial packet is not counted: 10 bytes at 4 per packet make 2. Zero bytes per
  // packet gives 0 instead of a division by zero.
  return description.bytesPerPacket ? audio.size() / description.bytesPerPacket : 0;
}

std::vector<uint8_t> writePcm16(const int16_t* samples, std::size_t frames, int channels, double sampleRate) {
  Description description;
  description.sampleRate = sampleRate;
  description.formatId = kFormatLinearPcm;
  description.formatFlags = kFlagLittleEndian;
  // In PCM a packet is a single frame, so stereo takes 2 * 2 = 4 bytes.
  description.bytesPerPacket = 2 * static_cast<uint32_t>(channels);
  description.framesPerPacket = 1;
  description.channelsPerFrame = static_cast<uint32_t>(channels);
  description.bitsPerChannel = 16;
  std::vector<uint8_t> audio;
  audio.reserve(frames * static_cast<std::size_t>(channels) * 2);
  for (std::size_t i = 0; i < frames * static_cast<std::size_t>(channels); ++i) {
    const uint16_t v = static_cast<uint16_t>(samples[i]);
    // Low byte first, as the flag above declares: -2 is 0xFFFE and is stored as FE FF.
    audio.push_back(static_cast<uint8_t>(v));
    audio.push_back(static_cast<uint8_t>(v >> 8));
  }
  return writeFile(description, audio.data(), audio.size());
}

std::vector<uint8_t> writeIma4(const int16_t* samples, std::size_t frames, int channels, double sampleRate) {
  return writeIma4Packets(Ima4::encode(samples, frames, channels), channels, sampleRate);
}

std::vector<uint8_t> writeIma4Packets(const std::vector<uint8_t>& packets, int channels, double sampleRate) {
  Description description;
  description.sampleRate = sampleRate;
  description.formatId = kFormatIma4;
  // A packet holds one block for each channel, so its size grows with the channels while its frame
  // count does not.
  description.bytesPerPacket = Ima4::kBytesPerBlock * static_cast<uint32_t>(channels);
  description.framesPerPacket = Ima4::kFramesPerPacket;
  description.channelsPerFrame = static_cast<uint32_t>(channels);
  // Zero because compressed audio has no fixed number of bits per sample.
  description.bitsPerChannel = 0;
  return writeFile(description, packets.data(), packets.size());
}

bool read(const uint8_t* bytes, std::size_t length, File* file, std::string* error) {
  Contents contents;
  if (!parse(bytes, length, &contents, error)) return false;
  // parse can succeed on a file that is cut short, so this needs its own check. *file is written
  // only after both checks, and a failed read leaves it as it was.
  if (contents.truncated()) {
    *error = "a chunk runs past the end of the file";
    return false;
  }
  file->description = contents.description;
  file->audio = std::move(contents.audio);
  return true;
}

}  // namespace Caf
