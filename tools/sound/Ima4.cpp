/*
 * Turns interleaved 16-bit samples into IMA4 packets and back. encode pads the input to whole
 * packets, then gives each channel one block per packet, carrying that channel's state from block
 * to block. Inside a block each sample is coded by trying all 16 codes on the decoder's own step,
 * so encoder and decoder states stay in step.
 */
#include "tools/sound/Ima4.h"

#include <algorithm>
#include <cstdlib>

namespace Ima4 {

namespace {

// The code whose decoded sample lies closest to target from the current state.
uint8_t bestCode(const Channel& channel, int target) {
  uint8_t best = 0;
  int bestError = 1 << 30;
  for (uint8_t code = 0; code < 16; ++code) {
    // Each trial works on a copy, because applyCode advances the state it is given.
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
  // Coding must go on from the rounded value, since that is what the decoder reads: 100 becomes
  // 128, and 32767 is held at 32640.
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
    // The earlier sample of each pair sits in the low four bits.
    block[2 + i / 2] = static_cast<uint8_t>(low | high << 4);
  }
}

std::vector<uint8_t> encode(const int16_t* samples, std::size_t frames, int channels) {
  // Rounds up, so 65 frames take two packets and no frames take none.
  const std::size_t packets = (frames + kFramesPerPacket - 1) / kFramesPerPacket;
  const std::size_t width = static_cast<std::size_t>(channels);
  std::vector<int16_t> padded(packets * kFramesPerPacket * width, 0);
  std::copy(samples, samples + frames * width, padded.begin());
  std::vector<uint8_t> out(packets * kBytesPerBlock * width);
  std::vector<Channel> state(width);
  for (std::size_t p = 0; p < packets; ++p) {
    for (std::size_t c = 0; c < width; ++c) {
      // Blocks of one packet lie side by side by channel, while samples are interleaved, hence the
      // stride of width.
      encodeBlock(padded.data() + p * kFramesPerPacket * width + c, width, &state[c],
                  out.data() + (p * width + c) * kBytesPerBlock);
    }
  }
  return out;
}

std::vector<int16_t> decode(const uint8_t* bytes, std::size_t length, int channels) {
  const std::size_t width = static_cast<std::size_t>(channels);
  // Trailing bytes short of a whole packet are ignored.
  const std::size_t packets = length / (kBytesPerBlock * width);
  std::vector<int16_t> out(packets * kFramesPerPacket * width);
  for (std::size_t p = 0; p < packets; ++p) {
    for (std::size_t c = 0; c < width; ++c) {
      decodeBlock(bytes + (p * width + c) * kBytesPerBlock, out.data() + p * kFramesPerPacket * width + c, width);
    }
  }
  return out;
}

}  // namespace Ima4
