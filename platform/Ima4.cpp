/*
 * Turns four-bit codes into 16-bit samples by adding a signed, scaled step to a running
 * prediction. decodeBlock seeds a Channel from the header and feeds applyCode nibble by nibble;
 * each code builds on the state the last one left, so their order matters.
 */
#include "platform/Ima4.h"

#include <algorithm>

namespace Ima4 {

const int16_t kStepTable[kStepCount] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Magnitudes 0 to 3 shrink the step by one entry, 4 to 7 grow it by 2 to 8; the sign bit changes
// nothing, hence two equal halves.
const int8_t kIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

int16_t applyCode(Channel* channel, uint8_t code) {
  // Covers a header index of up to 127 as well as the previous code's movement.
  channel->index = std::clamp(channel->index, 0, kStepCount - 1);
  const int step = kStepTable[channel->index];
  // With step 7, code 5 gives 0 + 7 + 1 = 8, and code 13 gives -8.
  int diff = step >> 3;
  if (code & 4) diff += step;
  if (code & 2) diff += step >> 1;
  if (code & 1) diff += step >> 2;
  channel->predictor = (code & 8) ? channel->predictor - diff : channel->predictor + diff;
  channel->predictor = std::clamp(channel->predictor, -32768, 32767);
  channel->index += kIndexTable[code & 15];
  return static_cast<int16_t>(channel->predictor);
}

void decodeBlock(const uint8_t block[kBytesPerBlock], int16_t* out, std::size_t stride) {
  const uint16_t header = static_cast<uint16_t>(block[0] << 8 | block[1]);
  Channel channel;
  // The cast restores the sign: header 0xFF85 gives predictor -128 and index 5.
  channel.predictor = static_cast<int16_t>(header & 0xFF80);
  channel.index = header & 0x7F;
  for (int i = 2; i < kBytesPerBlock; ++i) {
    *out = applyCode(&channel, block[i] & 15);
    out += stride;
    *out = applyCode(&channel, static_cast<uint8_t>(block[i] >> 4));
    out += stride;
  }
}

}  // namespace Ima4
