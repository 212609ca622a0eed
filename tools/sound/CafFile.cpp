#include "tools/sound/CafFile.h"

#include <cstring>

#include "tools/sound/Ima4.h"

namespace Caf {
namespace {

constexpr uint32_t kFileType = fourCC("caff");
constexpr uint32_t kChunkDesc = fourCC("desc");
constexpr uint32_t kChunkData = fourCC("data");
constexpr std::size_t kFileHeaderSize = 8;   // type, version, flags
constexpr std::size_t kChunkHeaderSize = 12;  // type, 64-bit size
constexpr std::size_t kDescriptionSize = 32;

void put16(std::vector<uint8_t>* out, uint16_t v) {
  out->push_back(static_cast<uint8_t>(v >> 8));
  out->push_back(static_cast<uint8_t>(v));
}
void put32(std::vector<uint8_t>* out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<uint8_t>(v >> shift));
}
void put64(std::vector<uint8_t>* out, uint64_t v) {
  put32(out, static_cast<uint32_t>(v >> 32));
  put32(out, static_cast<uint32_t>(v));
}
uint32_t get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}
uint64_t get64(const uint8_t* p) { return static_cast<uint64_t>(get32(p)) << 32 | get32(p + 4); }

std::vector<uint8_t> writeFile(const Description& description, const uint8_t* audio, std::size_t length) {
  std::vector<uint8_t> out;
  out.reserve(kFileHeaderSize + 2 * kChunkHeaderSize + kDescriptionSize + 4 + length);
  put32(&out, kFileType);
  put16(&out, 1);  // version
  put16(&out, 0);  // flags
  put32(&out, kChunkDesc);
  put64(&out, kDescriptionSize);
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
  put64(&out, 4 + static_cast<uint64_t>(length));
  put32(&out, 0);  // edit count
  out.insert(out.end(), audio, audio + length);
  return out;
}

}  // namespace

uint64_t File::packetCount() const {
  return description.bytesPerPacket ? audio.size() / description.bytesPerPacket : 0;
}

std::vector<uint8_t> writePcm16(const int16_t* samples, std::size_t frames, int channels, double sampleRate) {
  Description description;
  description.sampleRate = sampleRate;
  description.formatId = kFormatLinearPcm;
  description.formatFlags = kFlagLittleEndian;
  description.bytesPerPacket = 2 * static_cast<uint32_t>(channels);
  description.framesPerPacket = 1;
  description.channelsPerFrame = static_cast<uint32_t>(channels);
  description.bitsPerChannel = 16;
  std::vector<uint8_t> audio;
  audio.reserve(frames * static_cast<std::size_t>(channels) * 2);
  for (std::size_t i = 0; i < frames * static_cast<std::size_t>(channels); ++i) {
    const uint16_t v = static_cast<uint16_t>(samples[i]);
    audio.push_back(static_cast<uint8_t>(v));
    audio.push_back(static_cast<uint8_t>(v >> 8));
  }
  return writeFile(description, audio.data(), audio.size());
}

std::vector<uint8_t> writeIma4(const int16_t* samples, std::size_t frames, int channels, double sampleRate) {
  Description description;
  description.sampleRate = sampleRate;
  description.formatId = kFormatIma4;
  description.bytesPerPacket = Ima4::kBytesPerBlock * static_cast<uint32_t>(channels);
  description.framesPerPacket = Ima4::kFramesPerPacket;
  description.channelsPerFrame = static_cast<uint32_t>(channels);
  description.bitsPerChannel = 0;
  const std::vector<uint8_t> audio = Ima4::encode(samples, frames, channels);
  return writeFile(description, audio.data(), audio.size());
}

bool read(const uint8_t* bytes, std::size_t length, File* file, std::string* error) {
  if (!bytes || length < kFileHeaderSize || get32(bytes) != kFileType) {
    *error = "not a CAF file";
    return false;
  }
  bool haveDescription = false;
  bool haveData = false;
  std::size_t at = kFileHeaderSize;
  while (at + kChunkHeaderSize <= length) {
    const uint32_t type = get32(bytes + at);
    const uint64_t size = get64(bytes + at + 4);
    const std::size_t body = at + kChunkHeaderSize;
    if (size > length - body) {
      *error = "a chunk runs past the end of the file";
      return false;
    }
    if (type == kChunkDesc) {
      if (size < kDescriptionSize) {
        *error = "short description chunk";
        return false;
      }
      const uint64_t rateBits = get64(bytes + body);
      std::memcpy(&file->description.sampleRate, &rateBits, sizeof rateBits);
      file->description.formatId = get32(bytes + body + 8);
      file->description.formatFlags = get32(bytes + body + 12);
      file->description.bytesPerPacket = get32(bytes + body + 16);
      file->description.framesPerPacket = get32(bytes + body + 20);
      file->description.channelsPerFrame = get32(bytes + body + 24);
      file->description.bitsPerChannel = get32(bytes + body + 28);
      haveDescription = true;
    } else if (type == kChunkData) {
      if (size < 4) {
        *error = "short data chunk";
        return false;
      }
      file->audio.assign(bytes + body + 4, bytes + body + size);
      haveData = true;
    }
    at = body + static_cast<std::size_t>(size);
  }
  if (!haveDescription || !haveData) {
    *error = haveDescription ? "no data chunk" : "no description chunk";
    return false;
  }
  return true;
}

}  // namespace Caf
