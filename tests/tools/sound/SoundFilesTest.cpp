/*
 * Tests the sound file code in two layers: the IMA4 codec on bare samples, and CAF files that hold
 * PCM or IMA4 audio. Test tones are synthesized, encoded or written, and then read back; since
 * IMA4 loses detail, its result is judged by signal to noise ratio, while the CAF tests check
 * descriptions and sizes. Hand-made blocks and damaged files cover the edges that good input never
 * reaches.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tools/sound/CafFile.h"
#include "tools/sound/Ima4.h"

namespace {

// Makes interleaved 16-bit samples at 22050 frames per second. Each channel is shifted by one
// radian against the one before, so mixed-up channels would show. The amplitude may be at most
// 32767 to fit the sample type.
std::vector<int16_t> tone(std::size_t frames, int channels, double frequency, double amplitude) {
  std::vector<int16_t> samples(frames * static_cast<std::size_t>(channels));
  for (std::size_t n = 0; n < frames; ++n) {
    for (int c = 0; c < channels; ++c) {
      const double phase = 2 * 3.14159265358979 * frequency * static_cast<double>(n) / 22050 + c;
      samples[n * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
          static_cast<int16_t>(std::lround(amplitude * std::sin(phase)));
    }
  }
  return samples;
}

// Signal to noise ratio of a decoded signal, in decibels.
double snr(const std::vector<int16_t>& original, const std::vector<int16_t>& decoded) {
  // decoded must hold at least as many samples as original, so padding is cut off before the call.
  double signal = 0, noise = 0;
  for (std::size_t i = 0; i < original.size(); ++i) {
    signal += double(original[i]) * original[i];
    noise += double(original[i] - decoded[i]) * (original[i] - decoded[i]);
  }
  // The floor of 1 keeps a perfect copy from dividing by zero.
  return 10 * std::log10(signal / std::max(noise, 1.0));
}

TEST(Ima4Test, EncodedSoundsDecodeCloseToTheOriginal) {
  struct Case {
    const char* what;
    std::size_t frames;
    int channels;
    double amplitude;
    // Full scale gets a lower limit, 12 instead of 20, because it is the case in which the codec
    // saturates.
    double minimumSnr;  // decibels
  };
  const Case cases[] = {
      {"mono, whole packets", 640, 1, 12000, 20},
      {"stereo, the last packet padded", 1000, 2, 12000, 20},
      {"full scale, saturating", 256, 1, 32767, 12},
  };
  for (const Case& c : cases) {
    const std::vector<int16_t> samples = tone(c.frames, c.channels, 440, c.amplitude);
    const std::vector<uint8_t> encoded = Ima4::encode(samples.data(), c.frames, c.channels);
    // Rounded up to whole packets of 64 frames: 1000 frames need 16 packets, which in stereo are
    // 16 * 34 * 2 = 1088 bytes and decode to 2048 samples.
    const std::size_t packets = (c.frames + 63) / 64;
    ASSERT_EQ(encoded.size(), packets * 34 * static_cast<std::size_t>(c.channels)) << c.what;
    std::vector<int16_t> decoded = Ima4::decode(encoded.data(), encoded.size(), c.channels);
    ASSERT_EQ(decoded.size(), packets * 64 * static_cast<std::size_t>(c.channels)) << c.what;
    // Drops the padding of the last packet, 48 samples in the stereo case, before the comparison.
    decoded.resize(samples.size());
    EXPECT_GT(snr(samples, decoded), c.minimumSnr) << c.what;
  }
}

TEST(Ima4Test, BlockHeadersHoldWhatTheDecoderReads) {
  const std::vector<int16_t> samples = tone(64 * 8, 1, 300, 20000);
  const std::vector<uint8_t> encoded = Ima4::encode(samples.data(), 64 * 8, 1);
  for (std::size_t block = 0; block < encoded.size(); block += 34) {
    // The low seven bits of the second header byte are the step index; the step table ends at 88.
    EXPECT_LE(encoded[block + 1] & 0x7F, 88) << "step index of block " << block / 34;
  }
  // A header of 0x8000 starts from the lowest predictor (code 0 adds 7 >> 3 = 0); an index
  // above 88 counts as 88, whose step 32767 with code 7 saturates.
  uint8_t lowest[34] = {0x80, 0x00};
  // The header bytes 0x80 0x00 give the predictor -32768, and the zeroed codes leave the first
  // sample there.
  EXPECT_EQ(Ima4::decode(lowest, 34, 1)[0], -32768);
  uint8_t beyond[34] = {0x00, 0x7F, 0x07};
  // The first code is the low half of byte 2. Code 7 adds the step, its half, quarter and eighth,
  // 61436 in all, which is held at 32767.
  EXPECT_EQ(Ima4::decode(beyond, 34, 1)[0], 32767);
}

TEST(CafFileTest, WrittenFilesReadBack) {
  const std::vector<int16_t> samples = tone(300, 2, 220, 8000);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    uint32_t format;
    uint32_t bytesPerPacket;
    std::size_t audioBytes;
  };
  // A stereo PCM packet is one frame of 2 * 2 bytes, so 300 frames take 1200. An IMA4 packet is 34
  // bytes per channel, and 300 frames need 5 packets.
  const Case cases[] = {
      {"16-bit PCM", Caf::writePcm16(samples.data(), 300, 2, 44100), Caf::kFormatLinearPcm, 4, 1200},
      {"IMA4", Caf::writeIma4(samples.data(), 300, 2, 22050), Caf::kFormatIma4, 68, 5 * 68},
  };
  for (const Case& c : cases) {
    Caf::File file;
    std::string error;
    // Fatal, because the fields below mean nothing when the read fails; the error text goes into
    // the message.
    ASSERT_TRUE(Caf::read(c.bytes.data(), c.bytes.size(), &file, &error)) << c.what << ": " << error;
    EXPECT_EQ(file.description.formatId, c.format) << c.what;
    EXPECT_EQ(file.description.channelsPerFrame, 2u) << c.what;
    EXPECT_EQ(file.description.bytesPerPacket, c.bytesPerPacket) << c.what;
    EXPECT_EQ(file.audio.size(), c.audioBytes) << c.what;
  }
  // PCM samples are stored little-endian, as the description says.
  Caf::File pcm;
  std::string error;
  ASSERT_TRUE(Caf::read(cases[0].bytes.data(), cases[0].bytes.size(), &pcm, &error));
  // Without this flag a reader would take the samples as big-endian.
  EXPECT_EQ(pcm.description.formatFlags, Caf::kFlagLittleEndian);
  EXPECT_EQ(pcm.description.sampleRate, 44100.0);
  int16_t first = 0;
  std::memcpy(&first, pcm.audio.data(), 2);
  EXPECT_EQ(first, samples[0]);
}

TEST(CafFileTest, DamagedFilesAreRefused) {
  const std::vector<int16_t> samples = tone(64, 1, 220, 8000);
  const std::vector<uint8_t> good = Caf::writePcm16(samples.data(), 64, 1, 22050);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> wrongType = good;
  // Breaks the mark at the start of the file and leaves the rest as it was.
  wrongType[0] = 'x';
  // Keeps the 8-byte file header, the 12-byte chunk header and the 32-byte description, so the
  // file ends cleanly where the next chunk would begin.
  std::vector<uint8_t> noData(good.begin(), good.begin() + 8 + 12 + 32);
  // The data chunk's header still states its full size, but the last 10 bytes are gone.
  std::vector<uint8_t> truncated(good.begin(), good.end() - 10);
  const Case cases[] = {
      {"empty", {}},
      {"not a CAF file", wrongType},
      {"no data chunk", noData},
      {"a chunk longer than the file", truncated},
  };
  for (const Case& c : cases) {
    Caf::File file;
    std::string error;
    EXPECT_FALSE(Caf::read(c.bytes.data(), c.bytes.size(), &file, &error)) << c.what;
    // A refusal has to come with a reason as well.
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

}  // namespace
