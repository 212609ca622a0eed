/*
 * Reads a whole Core Audio Format file into memory, splits it into its description and its audio
 * bytes, and serves packet and byte reads from that copy. The size the file declares is kept apart
 * from what it really holds: counts come from the declared size, while reads stop at the bytes
 * present.
 */
#include "platform/AudioFile.h"

#include <algorithm>
#include <cstring>

#include "platform/FileSystem.h"

namespace Caf {
namespace {

constexpr uint64_t kSizeUnknown = ~uint64_t{0};  // a data chunk that runs to the end of the file

// Puts the bytes together with the highest first, whatever the machine's own order: 00 00 01 02
// gives 258.
uint32_t get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}
uint64_t get64(const uint8_t* p) { return static_cast<uint64_t>(get32(p)) << 32 | get32(p + 4); }

}  // namespace

// Walks the chunks in file order. Unknown types are skipped by their size, a repeated chunk
// replaces the earlier one, and fewer than 12 bytes left at the end are ignored. On failure
// contents may already be partly filled.
bool parse(const uint8_t* bytes, std::size_t length, Contents* contents, std::string* error) {
  if (!bytes || length < kFileHeaderSize || get32(bytes) != kFileType) {
    *error = "not a CAF file";
    return false;
  }
  bool haveDescription = false;
  bool haveData = false;
  std::size_t at = kFileHeaderSize;
  while (at + kChunkHeaderSize <= length) {
    const uint32_t type = get32(bytes + at);
    uint64_t size = get64(bytes + at + 4);
    const std::size_t body = at + kChunkHeaderSize;
    const std::size_t left = length - body;
    if (type == kChunkData) {
      if (size != kSizeUnknown && size < 4) {
        *error = "short data chunk";
        return false;
      }
      // With a declared size of 104 and 54 bytes left, 50 audio bytes are kept after the edit
      // count and 100 are reported as declared. An unknown size takes all that is left, which also
      // ends the loop.
      const uint64_t declared = size == kSizeUnknown ? left : size;
      const std::size_t held = static_cast<std::size_t>(std::min<uint64_t>(declared, left));
      if (held < 4) {
        *error = "short data chunk";
        return false;
      }
      contents->audio.assign(bytes + body + 4, bytes + body + held);
      contents->declaredAudioBytes = declared - 4;
      haveData = true;
      if (declared > left) break;  // cut short: nothing follows
      size = declared;
    } else if (size > left) {
      *error = "a chunk runs past the end of the file";
      return false;
    } else if (type == kChunkDesc) {
      if (size < kDescriptionSize) {
        *error = "short description chunk";
        return false;
      }
      Description& d = contents->description;
      const uint64_t rateBits = get64(bytes + body);
      // The bits are copied, not converted: the file stores the rate as a 64-bit floating-point
      // number.
      std::memcpy(&d.sampleRate, &rateBits, sizeof rateBits);
      d.formatId = get32(bytes + body + 8);
      d.formatFlags = get32(bytes + body + 12);
      d.bytesPerPacket = get32(bytes + body + 16);
      d.framesPerPacket = get32(bytes + body + 20);
      d.channelsPerFrame = get32(bytes + body + 24);
      d.bitsPerChannel = get32(bytes + body + 28);
      haveDescription = true;
    }
    // size is at most left here, so at cannot pass length and the subtraction for left cannot
    // wrap.
    at = body + static_cast<std::size_t>(size);
  }
  if (!haveDescription || !haveData) {
    *error = haveDescription ? "no data chunk" : "no description chunk";
    return false;
  }
  return true;
}

}  // namespace Caf

namespace Platform {

std::unique_ptr<AudioFile> AudioFile::open(const std::string& path, std::string* error) {
  const std::optional<std::string> bytes = readFile(path);
  if (!bytes) {
    *error = "cannot be read";
    return nullptr;
  }
  Caf::Contents contents;
  if (!Caf::parse(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), &contents, error)) return nullptr;
  return std::make_unique<AudioFile>(std::move(contents));
}

uint64_t AudioFile::audioDataPacketCount() const {
  const uint32_t perPacket = contents_.description.bytesPerPacket;
  // A format with no fixed packet size declares 0, which would otherwise divide by zero.
  return perPacket ? contents_.declaredAudioBytes / perPacket : 0;
}

void AudioFile::readPackets(uint64_t start, uint32_t* bytes, uint32_t* packets, uint8_t* out) const {
  const uint64_t perPacket = contents_.description.bytesPerPacket;
  const uint64_t held = perPacket ? contents_.audio.size() / perPacket : 0;
  uint64_t count = start < held ? std::min<uint64_t>(*packets, held - start) : 0;
  // The smallest of three limits wins: packets asked for, packets held and room in out. With
  // 34-byte packets, 10 held, start 8, 5 asked for and room for 1000 bytes, 2 packets or 68 bytes
  // are copied. Keeping to the room also keeps the byte count within 32 bits.
  if (perPacket) count = std::min<uint64_t>(count, *bytes / perPacket);
  if (count) std::memcpy(out, contents_.audio.data() + start * perPacket, count * perPacket);
  *packets = static_cast<uint32_t>(count);
  *bytes = static_cast<uint32_t>(count * perPacket);
}

void AudioFile::readBytes(uint64_t start, uint32_t* bytes, uint8_t* out) const {
  const uint64_t held = contents_.audio.size();
  // Testing start first keeps held - start from wrapping; a start at or past the end reads 0
  // bytes.
  const uint64_t count = start < held ? std::min<uint64_t>(*bytes, held - start) : 0;
  if (count) std::memcpy(out, contents_.audio.data() + start, count);
  *bytes = static_cast<uint32_t>(count);
}

}  // namespace Platform
