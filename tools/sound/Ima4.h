#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Ima4.h"

// Our IMA4 encoder, and a whole-file decoder for its tests.
namespace Ima4 {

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
