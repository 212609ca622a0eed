// Our IMA4 decoding against FFmpeg's decoder of the same files (Debian's ffmpeg, which
// tools/bootstrap installs).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <vector>

#include "game/media/OALSound.h"
#include "platform/FileSystem.h"
#include "tests/game/media/FakeAudioBackend.h"
#include "tests/support/TestSupport.h"
#include "tools/sound/CafFile.h"
#include "tools/sound/Ima4.h"

namespace {

// A chord with a noisy attack: every step size and code gets used.
std::vector<int16_t> testSignal(std::size_t frames, int channels) {
  std::vector<int16_t> out(frames * static_cast<std::size_t>(channels));
  uint32_t noise = 12345;
  for (std::size_t n = 0; n < frames; ++n) {
    const double t = static_cast<double>(n) / 22050.0;
    for (int c = 0; c < channels; ++c) {
      noise = noise * 1664525u + 1013904223u;
      const double burst = n < 2000 ? (static_cast<double>(noise >> 16) / 32768.0 - 1.0) : 0.0;
      const double v = 0.5 * std::sin(2 * 3.14159265358979 * (220 + 110 * c) * t) + 0.3 * std::sin(2 * 3.14159265358979 * 1760 * t) + 0.2 * burst;
      out[n * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] = static_cast<int16_t>(std::lround(v * 32000));
    }
  }
  return out;
}

// Encodes the samples as our encoder does, except that every block after the first starts from a
// step index other than the one the previous block ended with. FFmpeg's decoder carries the
// previous block's exact predictor into a block whose header has the same index and a predictor
// within 127 of it; the platform's decoder, ours, always starts from the header. With a new
// index in every header both start from the header, so their samples must agree exactly.
std::vector<uint8_t> encodeRestartingEveryBlock(const std::vector<int16_t>& samples, std::size_t frames, int channels) {
  const std::size_t width = static_cast<std::size_t>(channels);
  const std::size_t packets = (frames + 63) / 64;
  std::vector<int16_t> padded(packets * 64 * width, 0);
  std::copy(samples.begin(), samples.end(), padded.begin());
  std::vector<uint8_t> out(packets * 34 * width);
  std::vector<Ima4::Channel> state(width);
  for (std::size_t p = 0; p < packets; ++p) {
    for (std::size_t c = 0; c < width; ++c) {
      const int carried = std::clamp(state[c].index, 0, 88);
      if (p > 0) state[c].index = carried == 88 ? 87 : carried + 1;
      Ima4::encodeBlock(padded.data() + p * 64 * width + c, width, &state[c], out.data() + (p * width + c) * 34);
    }
  }
  return out;
}

class Ima4ReferenceTest : public EngineTest {
 protected:
  InstalledFakeAudio fake;
  TempDir dir;
};

TEST_F(Ima4ReferenceTest, DecodingEqualsFfmpegsQuickTimeImaDecoder) {
  ASSERT_EQ(std::system("command -v ffmpeg >/dev/null 2>&1"), 0) << "ffmpeg is missing: run tools/bootstrap";
  for (int channels : {1, 2}) {
    const std::size_t frames = 22050 / 2 + 17;  // the last packet padded
    const std::vector<int16_t> samples = testSignal(frames, channels);
    const std::vector<uint8_t> file =
        Caf::writeIma4Packets(encodeRestartingEveryBlock(samples, frames, channels), channels, 22050);
    const std::string in = dir.file("ref" + std::to_string(channels) + ".caf");
    const std::string out = dir.file("ref" + std::to_string(channels) + ".raw");
    ASSERT_TRUE(Platform::writeFileAtomically(in, file.data(), file.size()));
    const std::string command =
        "ffmpeg -nostdin -v error -y -i '" + in + "' -f s16le -acodec pcm_s16le '" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::optional<std::string> reference = Platform::readFile(out);
    ASSERT_TRUE(reference.has_value());

    OALSound* sound = (new OALSound())->initWithFile(in);
    const std::string& ours = fake.backend.buffers.at(sound->bufferId).data;
    EXPECT_EQ(ours.size(), (frames + 63) / 64 * 64 * 2 * static_cast<std::size_t>(channels));
    EXPECT_EQ(ours.size(), reference->size()) << channels << " channels";
    std::size_t firstDifference = 0;
    while (firstDifference < std::min(ours.size(), reference->size()) && ours[firstDifference] == (*reference)[firstDifference]) {
      ++firstDifference;
    }
    EXPECT_EQ(firstDifference, ours.size()) << channels << " channels: the samples differ from byte " << firstDifference;
    sound->release();
  }
}

}  // namespace
