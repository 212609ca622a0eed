#pragma once

#include <cstddef>
#include <cstdint>

// IMA4 ADPCM as the platform's audio files store it: packets of 64 frames, one 34-byte block per
// channel (channel 0 first). A block is a big-endian 16-bit header (the top 9 bits are the
// starting predictor with its low 7 bits cleared, the low 7 bits the starting step index) and 64
// four-bit codes, the earlier sample in the low nibble of each byte.
namespace Ima4 {

constexpr int kFramesPerPacket = 64;
constexpr int kBytesPerBlock = 34;
constexpr int kStepCount = 89;

extern const int16_t kStepTable[kStepCount];
extern const int8_t kIndexTable[16];

// The decoder's state between two codes.
struct Channel {
  int predictor = 0;
  int index = 0;
};

// One code applied to the state: the index is clamped to the table first, the predictor
// saturates at the 16-bit range. Returns the new sample.
int16_t applyCode(Channel* channel, uint8_t code);

// Decodes one block into 64 samples written stride samples apart.
void decodeBlock(const uint8_t block[kBytesPerBlock], int16_t* out, std::size_t stride);

}  // namespace Ima4
