/*
 * Builds sound files in memory, loads them as OALSound objects and compares the bytes that reach
 * the fake mixer with the samples expected. Files go through the fixture's load, which writes them
 * to a temporary folder, and loadPath, which makes the sound and returns the buffer it filled. The
 * IMA4 packet tests need neither file nor mixer: they hand-build blocks and call the decoder
 * directly. A file that cannot be played still gives a sound with a buffer, but an empty one, and
 * the reason goes to stderr.
 */
#include "game/media/OALSound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <utility>
#include <vector>

#include "platform/AudioFile.h"
#include "platform/FileSystem.h"
#include "platform/Ima4.h"
#include "tests/game/media/FakeAudioBackend.h"
#include "tests/support/TestSupport.h"
#include "tools/sound/CafFile.h"

namespace {

// Each channel gets its own pitch, hz for the first and twice that for the second, so swapped
// channels do not pass as equal. The amplitude has to stay within 16 bits, as the cast does not
// clamp.
std::vector<int16_t> tone(std::size_t frames, int channels, double hz, double amplitude) {
  std::vector<int16_t> samples(frames * static_cast<std::size_t>(channels));
  for (std::size_t n = 0; n < frames; ++n) {
    for (int c = 0; c < channels; ++c) {
      const double v = amplitude * std::sin(2 * 3.14159265358979 * hz * (c + 1) * static_cast<double>(n) / 22050.0);
      samples[n * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] = static_cast<int16_t>(v);
    }
  }
  return samples;
}

std::vector<int16_t> samplesOf(const std::string& data) {
  std::vector<int16_t> out(data.size() / 2);
  // An odd last byte is left out by the division. The check keeps an empty vector's pointer, which
  // may be null, away from memcpy.
  if (!out.empty()) std::memcpy(out.data(), data.data(), out.size() * 2);
  return out;
}

// Puts a new sample rate into a written file's description.
void setSampleRate(std::vector<uint8_t>* file, double rate) {
  uint64_t bits = 0;
  std::memcpy(&bits, &rate, sizeof bits);
  // The description starts at byte 20, after the 8-byte file header and the 12-byte chunk header,
  // and opens with the rate as a big-endian double, so the top byte is written first.
  for (int i = 0; i < 8; ++i) (*file)[20 + i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
}

// Puts a new value into a 32-bit field of a written file's description: 8 format id, 12 flags,
// 16 bytes per packet, 28 bits per channel (from the start of the description).
void setDescription(std::vector<uint8_t>* file, std::size_t field, uint32_t value) {
  // Written with the high byte first, as CAF stores its fields: 32 bits per channel, field 28,
  // becomes 0, 0, 0, 32 in bytes 48 to 51.
  for (int i = 0; i < 4; ++i) (*file)[20 + field + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// Keeps every sound it loads until TearDown, because a buffer disappears with its sound and tests
// hold references to buffers.
class OALSoundTest : public EngineTest {
 protected:
  // Writes the bytes as a file and loads it as a sound; the buffer the sound filled.
  const FakeAudioBackend::Buffer& load(const std::vector<uint8_t>& bytes, OALSound** made = nullptr) {
    // Each load gets a new file name. The test of unplayable files builds the latest one again
    // from this counter to find it in the message.
    const std::string path = dir.file("sound" + std::to_string(++files) + ".caf");
    EXPECT_TRUE(Platform::writeFileAtomically(path, bytes.data(), bytes.size()));
    return loadPath(path, made);
  }
  const FakeAudioBackend::Buffer& loadPath(const std::string& path, OALSound** made = nullptr) {
    OALSound* sound = (new OALSound())->initWithFile(path);
    sounds.push_back(sound);
    if (made) *made = sound;
    // Throws if the sound made no buffer. The reference stays valid while later loads add buffers,
    // since map entries do not move.
    return fake.backend.buffers.at(sound->bufferId);
  }
  void TearDown() override {
    // Releasing a sound deletes its buffer through the mixer, so this happens while the fake, a
    // member of the fixture, is still installed.
    for (OALSound* sound : sounds) sound->release();
    EngineTest::TearDown();
  }

  InstalledFakeAudio fake;
  TempDir dir;
  int files = 0;
  std::vector<OALSound*> sounds;
};

TEST_F(OALSoundTest, Ima4FilesDecodeToWholePacketsOfSamples) {
  struct Case {
    int channels;
    std::size_t packets;
  };
  for (const Case& c : {Case{1, 1}, Case{1, 7}, Case{2, 1}, Case{2, 5}}) {
    const std::vector<int16_t> samples = tone(c.packets * 64, c.channels, 440, 9000);
    const std::vector<uint8_t> file = Caf::writeIma4(samples.data(), c.packets * 64, c.channels, 22050);
    OALSound* sound = nullptr;
    const FakeAudioBackend::Buffer& buffer = load(file, &sound);
    // n × 64 frames of 16-bit samples: n × 128 bytes mono, n × 256 stereo.
    EXPECT_EQ(buffer.data.size(), c.packets * 64 * 2 * static_cast<std::size_t>(c.channels)) << c.channels;
    EXPECT_EQ(sound->size, buffer.data.size());
    EXPECT_EQ(buffer.format, c.channels == 1 ? AudioBackend::kFormatMono16 : AudioBackend::kFormatStereo16);
    EXPECT_EQ(buffer.frequency, 22050);
    // The same samples the block decoder gives, channels interleaved.
    Caf::File parsed;
    std::string error;
    ASSERT_TRUE(Caf::read(file.data(), file.size(), &parsed, &error));
    // IMA4 loses detail, so the tone itself cannot be the expected result; the platform's block
    // decoder supplies it from the same bytes.
    std::vector<int16_t> expected(c.packets * 64 * static_cast<std::size_t>(c.channels));
    for (std::size_t p = 0; p < c.packets; ++p) {
      for (int ch = 0; ch < c.channels; ++ch) {
        // A packet holds one 34-byte block for each channel, and a block's samples land one frame
        // apart. In stereo, the right block of packet 1 starts at byte (1 × 2 + 1) × 34 = 102 and
        // its first sample is number 1 × 64 × 2 + 1 = 129.
        Ima4::decodeBlock(parsed.audio.data() + (p * c.channels + ch) * 34,
                          expected.data() + p * 64 * c.channels + ch, static_cast<std::size_t>(c.channels));
      }
    }
    EXPECT_EQ(samplesOf(buffer.data), expected);
  }
}

// A block of one header and 32 bytes each holding the code twice.
std::vector<uint8_t> block(uint16_t header, uint8_t code) {
  // Code 3 fills the block with 0x33, two codes to a byte and 64 in all; the header then replaces
  // the first two bytes, high byte first. Its upper nine bits are the starting sample and its
  // lower seven the step index.
  std::vector<uint8_t> b(34, static_cast<uint8_t>(code | code << 4));
  b[0] = static_cast<uint8_t>(header >> 8);
  b[1] = static_cast<uint8_t>(header);
  return b;
}

std::vector<int16_t> decode(const std::vector<uint8_t>& b) {
  std::vector<int16_t> out(64);
  OALSound::decodeIma4Packet(b.data(), out.data(), 1);
  return out;
}

TEST(Ima4PacketTest, StepIndexAboveTheTableDecodesAsTheLastStep) {
  // Seven bits can hold an index up to 127, but the last step is number 88. Higher ones must be
  // held there, or the lookup would run past the end of the table.
  for (uint16_t index : {89, 100, 127}) {
    for (uint8_t code : {0, 3, 7, 9, 15}) {
      EXPECT_EQ(decode(block(static_cast<uint16_t>(0x1000 | index), code)), decode(block(0x1000 | 88, code)))
          << index << " code " << int(code);
    }
  }
}

TEST(Ima4PacketTest, TopHeaderBitStartsFromTheLowestSample) {
  // The start is a signed number: 0x8000 means -32768, not 32768. Only the first sample is
  // compared, since the codes may change the step for the ones after it.
  for (uint16_t index : {0, 10, 40}) {
    // Code 0 adds an eighth of the step to the predictor -32768.
    const std::vector<int16_t> out = decode(block(static_cast<uint16_t>(0x8000 | index), 0));
    EXPECT_EQ(out[0], -32768 + (Ima4::kStepTable[index] >> 3)) << index;
  }
}

// 0x7F80 is 32640, the highest start a header can hold because its low seven bits belong to the
// index. That is 127 below the top, so the first large rise already goes past it and every sample
// must sit at the limit instead of wrapping round.
TEST(Ima4PacketTest, SamplesSaturateAtTheSixteenBitRange) {
  // Largest rises from the top, largest falls from the bottom.
  const std::vector<int16_t> up = decode(block(0x7F80 | 80, 7));
  const std::vector<int16_t> down = decode(block(0x8000 | 80, 15));
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(up[i], 32767) << i;
    EXPECT_EQ(down[i], -32768) << i;
  }
}

TEST(Ima4PacketTest, StereoPacketsInterleaveLeftAndRightBlocks) {
  std::vector<uint8_t> packets;
  for (int p = 0; p < 3; ++p) {
    // The left start grows by 256 with each packet, so packets decoded in the wrong order show up.
    // The right block starts at -4096 and falls, which tells it from the left one.
    const std::vector<uint8_t> left = block(static_cast<uint16_t>(0x0100 * p | 20), 3);
    const std::vector<uint8_t> right = block(static_cast<uint16_t>(0xF000 | 30), 12);
    packets.insert(packets.end(), left.begin(), left.end());
    packets.insert(packets.end(), right.begin(), right.end());
  }
  std::vector<int16_t> out(3 * 128);
  OALSound::decodeIma4Packets(3, true, packets.data(), out.data());
  for (int p = 0; p < 3; ++p) {
    // Decoding each block alone gives the right answer because a block starts from its own header
    // and takes nothing over from the one before.
    const std::vector<int16_t> left = decode(block(static_cast<uint16_t>(0x0100 * p | 20), 3));
    const std::vector<int16_t> right = decode(block(static_cast<uint16_t>(0xF000 | 30), 12));
    for (int i = 0; i < 64; ++i) {
      ASSERT_EQ(out[p * 128 + 2 * i], left[i]) << p << " " << i;
      ASSERT_EQ(out[p * 128 + 2 * i + 1], right[i]) << p << " " << i;
    }
  }
}

TEST(OALSoundFormatTest, BufferFormatFollowsBitsAndChannels) {
  struct Case {
    uint32_t bits, channels;
    int32_t format;
  };
  // Zero bits is what a compressed format declares. Its samples are 16-bit once decoded, so it
  // gets the 16-bit formats.
  const Case cases[] = {
      {8, 1, AudioBackend::kFormatMono8},   {8, 2, AudioBackend::kFormatStereo8},
      {16, 1, AudioBackend::kFormatMono16}, {16, 2, AudioBackend::kFormatStereo16},
      {0, 1, AudioBackend::kFormatMono16},  {0, 2, AudioBackend::kFormatStereo16},
  };
  for (const Case& c : cases) {
    Caf::Description d;
    d.bitsPerChannel = c.bits;
    d.channelsPerFrame = c.channels;
    EXPECT_EQ(OALSound::bufferFormat(d), c.format) << c.bits << " bits, " << c.channels << " channels";
  }
}

TEST_F(OALSoundTest, PcmFilesGoToTheMixerAsStoredWithTheRateTruncated) {
  const std::vector<int16_t> samples = tone(300, 2, 330, 12000);
  std::vector<uint8_t> file = Caf::writePcm16(samples.data(), 300, 2, 22050);
  // Rounding would give 22051, so the expected 22050 shows that the fraction is cut off.
  setSampleRate(&file, 22050.9);
  const FakeAudioBackend::Buffer& buffer = load(file);
  EXPECT_EQ(buffer.frequency, 22050);
  EXPECT_EQ(buffer.format, AudioBackend::kFormatStereo16);
  EXPECT_EQ(samplesOf(buffer.data), samples);
}

// A big-endian 16-bit file (no little-endian flag) plays the same samples.
TEST_F(OALSoundTest, BigEndianPcmPlaysInItsDeclaredByteOrder) {
  const std::vector<int16_t> samples = tone(100, 1, 330, 12000);
  std::vector<uint8_t> file = Caf::writePcm16(samples.data(), 100, 1, 22050);
  setDescription(&file, 12, 0x4);  // signed integer, big-endian
  // The 100 mono samples are the last 200 bytes of the file. Swapping each pair makes the data
  // agree with the byte order now declared, so loading must give back the original samples.
  for (std::size_t i = file.size() - 200; i < file.size(); i += 2) std::swap(file[i], file[i + 1]);
  const FakeAudioBackend::Buffer& buffer = load(file);
  EXPECT_EQ(buffer.format, AudioBackend::kFormatMono16);
  EXPECT_EQ(samplesOf(buffer.data), samples);
}

TEST_F(OALSoundTest, CutShortFilesDecodeOnlyWhatTheyHold) {
  const std::vector<int16_t> samples = tone(10 * 64, 2, 440, 9000);
  const std::vector<uint8_t> whole = Caf::writeIma4(samples.data(), 10 * 64, 2, 22050);
  // The audio comes last in the file, and a stereo packet takes 2 × 34 = 68 bytes.
  const std::size_t audioStart = whole.size() - 10 * 68;
  const std::vector<int16_t> full = samplesOf(load(whole).data);
  // Cut inside packet 4, inside the header of packet 2's right block, and just after the data
  // chunk's header: the header still declares 10 packets.
  for (std::size_t held : {std::size_t{4 * 68 + 50}, std::size_t{2 * 68 + 35}, std::size_t{0}}) {
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(audioStart + held));
    const std::vector<int16_t> got = samplesOf(load(cut).data);
    // Only whole packets count: 4 × 68 + 50 = 322 bytes hold 4 of them, 2 × 68 + 35 = 171 hold 2,
    // and 0 hold none. In the second case the left block of the next packet is complete, but it is
    // dropped along with its cut right block.
    const std::size_t packets = held / 68;
    ASSERT_EQ(got.size(), packets * 128) << held;
    EXPECT_TRUE(std::equal(got.begin(), got.end(), full.begin())) << held;
  }
  // A PCM file cut inside a frame keeps its whole frames.
  const std::vector<uint8_t> pcm = Caf::writePcm16(samples.data(), 64, 2, 22050);
  // A stereo frame has 4 bytes, so 256 - 3 = 253 bytes hold 63 frames and one spare byte, which
  // must not reach the mixer.
  const std::vector<uint8_t> pcmCut(pcm.begin(), pcm.end() - 3);
  EXPECT_EQ(load(pcmCut).data.size(), 63u * 4);
}

TEST_F(OALSoundTest, UnplayableFilesAreSilentSoundsNamedOnce) {
  const std::vector<int16_t> samples = tone(64, 3, 440, 9000);
  // A mono 16-bit file whose description declares another format.
  const auto withDescription = [&samples](std::vector<std::pair<std::size_t, uint32_t>> fields) {
    // The audio stays valid mono 16-bit data and only the description changes, so the refusal must
    // come from what the file declares.
    std::vector<uint8_t> file = Caf::writePcm16(samples.data(), 64, 1, 22050);
    for (const auto& [field, value] : fields) setDescription(&file, field, value);
    return file;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"three channels of IMA4", Caf::writeIma4(samples.data(), 64, 3, 22050), "3 channels"},
      {"three channels of PCM", Caf::writePcm16(samples.data(), 64, 3, 22050), "3 channels"},
      {"not a sound file", std::vector<uint8_t>{'R', 'I', 'F', 'F', 0, 0, 0, 0}, "not a CAF file"},
      {"float samples", withDescription({{12, 0x3}, {16, 8}, {28, 32}}), "(lpcm float 32-bit)"},
      {"24-bit samples", withDescription({{16, 6}, {28, 24}}), "(lpcm 24-bit)"},
      {"32-bit integers", withDescription({{16, 8}, {28, 32}}), "(lpcm 32-bit)"},
      {"a compressed format", withDescription({{8, Caf::fourCC("aac ")}, {28, 0}}), "(aac  0-bit)"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    OALSound* sound = nullptr;
    const FakeAudioBackend::Buffer& buffer = load(c.bytes, &sound);
    const std::string said = testing::internal::GetCapturedStderr();
    // The buffer exists but is empty, so code that plays the sound needs no special case for a bad
    // file.
    EXPECT_TRUE(buffer.data.empty()) << c.what;
    EXPECT_EQ(sound->size, 0u) << c.what;
    EXPECT_NE(said.find(c.reason), std::string::npos) << c.what << ": " << said;
    EXPECT_NE(said.find(dir.file("sound" + std::to_string(files) + ".caf")), std::string::npos) << said;
  }
  // A missing file is named once, however often it is loaded.
  const std::string missing = dir.file("missing.caf");
  testing::internal::CaptureStderr();
  // Goes through loadPath because load would create the file.
  EXPECT_TRUE(loadPath(missing).data.empty());
  EXPECT_TRUE(loadPath(missing).data.empty());
  const std::string said = testing::internal::GetCapturedStderr();
  // Comparing the whole output proves both that two loads give one line and that nothing else is
  // said.
  EXPECT_EQ(said, "krel2: sound " + missing + " cannot be read; it plays as silence\n");
}

TEST_F(OALSoundTest, TheBufferGoesWithTheSound) {
  // Not made through loadPath, which would keep the sound for TearDown to release a second time.
  OALSound* sound = (new OALSound())->initWithFile(dir.file("none.caf"));
  // The id is copied first, as the sound must not be read after its release.
  const uint32_t buffer = sound->bufferId;
  EXPECT_EQ(fake.backend.buffers.count(buffer), 1u);
  sound->release();
  EXPECT_EQ(fake.backend.buffers.count(buffer), 0u);
}

}  // namespace
