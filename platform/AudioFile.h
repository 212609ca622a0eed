#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The platform's audio-file service: Core Audio Format files (the game's ".caf" sounds), read
// whole, with the properties and the packet and byte reads the sound loader asks for.
namespace Caf {

constexpr uint32_t fourCC(const char (&code)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8 | static_cast<uint8_t>(code[3]);
}

constexpr uint32_t kFormatLinearPcm = fourCC("lpcm");
constexpr uint32_t kFormatIma4 = fourCC("ima4");
// The file's layout: the header (type, version, flags), chunks of a type and a 64-bit size.
constexpr uint32_t kFileType = fourCC("caff");
constexpr uint32_t kChunkDesc = fourCC("desc");
constexpr uint32_t kChunkData = fourCC("data");
constexpr std::size_t kFileHeaderSize = 8;
constexpr std::size_t kChunkHeaderSize = 12;
constexpr std::size_t kDescriptionSize = 32;
// Linear PCM format flags of the description.
constexpr uint32_t kFlagFloat = 1;
constexpr uint32_t kFlagLittleEndian = 2;

// The stream description ("desc" chunk).
struct Description {
  double sampleRate = 0;
  uint32_t formatId = 0;
  uint32_t formatFlags = 0;
  uint32_t bytesPerPacket = 0;
  uint32_t framesPerPacket = 0;
  uint32_t channelsPerFrame = 0;
  uint32_t bitsPerChannel = 0;
};

// What a file holds: the "caff" header, then chunks of a four-letter type and a 64-bit size, all
// big-endian; the "data" chunk starts with a 32-bit edit count.
struct Contents {
  Description description;
  std::vector<uint8_t> audio;       // the data chunk after its edit count, as far as the file holds it
  uint64_t declaredAudioBytes = 0;  // what the data chunk's size says (more than audio when cut short)
  bool truncated() const { return audio.size() < declaredAudioBytes; }
};

// Reads the description and the audio. A data chunk that runs past the end of the file (a file
// cut short) keeps what is there and says how much it claimed; anything else malformed is
// refused with a message.
bool parse(const uint8_t* bytes, std::size_t length, Contents* contents, std::string* error);

}  // namespace Caf

namespace Platform {

// An open audio file.
class AudioFile {
 public:
  // Null with a message when the file cannot be read or is not an audio file we know.
  static std::unique_ptr<AudioFile> open(const std::string& path, std::string* error);
  explicit AudioFile(Caf::Contents contents) : contents_(std::move(contents)) {}

  const Caf::Description& dataFormat() const { return contents_.description; }
  // The audio byte and packet counts the file's header declares (a damaged file may hold less).
  uint64_t audioDataByteCount() const { return contents_.declaredAudioBytes; }
  uint64_t audioDataPacketCount() const;
  // The audio bytes the file really holds.
  uint64_t availableAudioByteCount() const { return contents_.audio.size(); }
  // Copies up to *packets whole packets from packet start into out (room for *bytes bytes);
  // sets both to what was read, which stops at the end of what the file holds.
  void readPackets(uint64_t start, uint32_t* bytes, uint32_t* packets, uint8_t* out) const;
  // Copies up to *bytes bytes from byte start into out; sets *bytes to what was read.
  void readBytes(uint64_t start, uint32_t* bytes, uint8_t* out) const;

 private:
  Caf::Contents contents_;
};

}  // namespace Platform
