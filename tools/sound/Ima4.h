#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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

// One code applied to the state, exactly as the decoder does it; returns the new sample.
int16_t applyCode(Channel* channel, uint8_t code);

// Encodes kFramesPerPacket samples read stride apart into one block. The block starts from the
// state carried in channel (its predictor rounded to what the header can hold) and leaves the
// state the decoder will have at its end, for the next block of the channel.
void encodeBlock(const int16_t* samples, std::size_t stride, Channel* channel, uint8_t block[kBytesPerBlock]);

// Encodes interleaved 16-bit samples (frames × channels) into whole packets; the last packet
// is filled up with silence.
std::vector<uint8_t> encode(const int16_t* samples, std::size_t frames, int channels);

// Decodes whole packets back into interleaved 16-bit samples (packets × 64 frames).
std::vector<int16_t> decode(const uint8_t* bytes, std::size_t length, int channels);

}  // namespace Ima4
