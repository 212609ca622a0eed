#include "tools/sound/Ima4.h"

#include <algorithm>
#include <cstdlib>

namespace Ima4 {

const int16_t kStepTable[kStepCount] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

const int8_t kIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

int16_t applyCode(Channel* channel, uint8_t code) {
  channel->index = std::clamp(channel->index, 0, kStepCount - 1);
  const int step = kStepTable[channel->index];
  int diff = step >> 3;
  if (code & 4) diff += step;
  if (code & 2) diff += step >> 1;
  if (code & 1) diff += step >> 2;
  channel->predictor = (code & 8) ? channel->predictor - diff : channel->predictor + diff;
  channel->predictor = std::clamp(channel->predictor, -32768, 32767);
  channel->index += kIndexTable[code & 15];
  return static_cast<int16_t>(channel->predictor);
}

namespace {

// The code whose decoded sample lies closest to target from the current state.
uint8_t bestCode(const Channel& channel, int target) {
  uint8_t best = 0;
  int bestError = 1 << 30;
  for (uint8_t code = 0; code < 16; ++code) {
    Channel trial = channel;
    const int error = std::abs(applyCode(&trial, code) - target);
    if (error < bestError) {
      bestError = error;
      best = code;
    }
  }
  return best;
}

}  // namespace

void encodeBlock(const int16_t* samples, std::size_t stride, Channel* channel, uint8_t block[kBytesPerBlock]) {
  // The header keeps only the top 9 bits of the predictor: round to the nearest value it holds.
  const int rounded = std::clamp((channel->predictor + 64) & ~0x7F, -32768, 32767 & ~0x7F);
  channel->predictor = rounded;
  channel->index = std::clamp(channel->index, 0, kStepCount - 1);
  const uint16_t header = static_cast<uint16_t>((rounded & 0xFF80) | channel->index);
  block[0] = static_cast<uint8_t>(header >> 8);
  block[1] = static_cast<uint8_t>(header);
  for (int i = 0; i < kFramesPerPacket; i += 2) {
    const uint8_t low = bestCode(*channel, samples[static_cast<std::size_t>(i) * stride]);
    applyCode(channel, low);
    const uint8_t high = bestCode(*channel, samples[static_cast<std::size_t>(i + 1) * stride]);
    applyCode(channel, high);
    block[2 + i / 2] = static_cast<uint8_t>(low | high << 4);
  }
}

std::vector<uint8_t> encode(const int16_t* samples, std::size_t frames, int channels) {
  const std::size_t packets = (frames + kFramesPerPacket - 1) / kFramesPerPacket;
  const std::size_t width = static_cast<std::size_t>(channels);
  std::vector<int16_t> padded(packets * kFramesPerPacket * width, 0);
  std::copy(samples, samples + frames * width, padded.begin());
  std::vector<uint8_t> out(packets * kBytesPerBlock * width);
  std::vector<Channel> state(width);
  for (std::size_t p = 0; p < packets; ++p) {
    for (std::size_t c = 0; c < width; ++c) {
      encodeBlock(padded.data() + p * kFramesPerPacket * width + c, width, &state[c],
                  out.data() + (p * width + c) * kBytesPerBlock);
    }
  }
  return out;
}

std::vector<int16_t> decode(const uint8_t* bytes, std::size_t length, int channels) {
  const std::size_t width = static_cast<std::size_t>(channels);
  const std::size_t packets = length / (kBytesPerBlock * width);
  std::vector<int16_t> out(packets * kFramesPerPacket * width);
  for (std::size_t p = 0; p < packets; ++p) {
    for (std::size_t c = 0; c < width; ++c) {
      const uint8_t* block = bytes + (p * width + c) * kBytesPerBlock;
      const uint16_t header = static_cast<uint16_t>(block[0] << 8 | block[1]);
      Channel channel;
      channel.predictor = static_cast<int16_t>(header & 0xFF80);
      channel.index = header & 0x7F;
      int16_t* dst = out.data() + p * kFramesPerPacket * width + c;
      for (int i = 0; i < kBytesPerBlock - 2; ++i) {
        *dst = applyCode(&channel, block[2 + i] & 15);
        dst += width;
        *dst = applyCode(&channel, block[2 + i] >> 4);
        dst += width;
      }
    }
  }
  return out;
}

}  // namespace Ima4
