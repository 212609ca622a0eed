/*
 * Checks the synthesized game sounds by measuring them instead of comparing them with recordings.
 * File names are mapped to designs, each listed design is rendered and checked for level, range
 * and repeatability, and its character is then judged by loudness, sign changes and the place of
 * its loudest moment. The measuring helpers take plain sample vectors, and the shape tests feed
 * them mono sounds so that neighbouring samples are neighbours in time.
 */
#include "tools/sound/GameSounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using GameSounds::Kind;

constexpr double kRate = 22050;

// Root mean square of the samples from up to, but not including, to. The range must not be empty,
// since its length is the divisor.
double rms(const std::vector<double>& s, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += s[i] * s[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

// Sign changes per second: a rough measure of how high a sound is.
double crossingsPerSecond(const std::vector<double>& s) {
  // Zero counts as positive, so touching zero from above is no crossing.
  int count = 0;
  for (std::size_t i = 1; i < s.size(); ++i) count += (s[i - 1] < 0) != (s[i] < 0);
  return count / (static_cast<double>(s.size()) / kRate);
}

// Index of the 10 ms window with the most energy.
std::size_t loudestWindow(const std::vector<double>& s) {
  // 0.01 * 22050 is 220.5, cut to 220 samples.
  const std::size_t w = static_cast<std::size_t>(0.01 * kRate);
  std::size_t best = 0;
  // Below any possible level, so even a silent first window is taken. Later ones must be strictly
  // louder, which means the earliest wins a tie; a tail shorter than a window is not looked at.
  double bestRms = -1;
  for (std::size_t i = 0; i + w <= s.size(); i += w) {
    const double r = rms(s, i, i + w);
    if (r > bestRms) {
      bestRms = r;
      best = i / w;
    }
  }
  return best;
}

// Takes and numbers in a name do not change its design, and a name with no design of its own falls
// to kOther.
TEST(GameSoundsTest, FilesGetTheirDesigns) {
  struct Case {
    const char* file;
    bool music;
    Kind kind;
  };
  const Case cases[] = {
      {"cut_long_rope01.caf", false, Kind::kRopeSnap},   {"cut_short_rope02.caf", false, Kind::kRopeSnap},
      {"ballon_die03.caf", false, Kind::kBalloonPop},    {"eat_candy01.caf", false, Kind::kChomp},
      {"catch_star02.caf", false, Kind::kStarChime},     {"end_screen_star01.caf", false, Kind::kStarChime},
      {"universal_kick01.caf", false, Kind::kLightImpact}, {"wood_kick02.caf", false, Kind::kMediumImpact},
      {"land_kick01.caf", false, Kind::kHeavyImpact},    {"item_swoosh02.caf", false, Kind::kSwoosh},
      {"game_music_2.caf", true, Kind::kMusicLoop},      {"rope_pull01.caf", false, Kind::kOther},
  };
  for (const Case& c : cases) EXPECT_EQ(GameSounds::kindOfFile(c.file, c.music), c.kind) << c.file;
}

TEST(GameSoundsTest, EveryDesignIsAudibleInRangeAndRepeatable) {
  // kOther is not in this list.
  const Kind kinds[] = {Kind::kRopeSnap,     Kind::kBalloonPop,  Kind::kChomp,  Kind::kStarChime, Kind::kLightImpact,
                        Kind::kMediumImpact, Kind::kHeavyImpact, Kind::kSwoosh, Kind::kMusicLoop};
  for (Kind kind : kinds) {
    for (int channels : {1, 2}) {
      const std::vector<double> s = GameSounds::render(kind, 5, kRate, channels);
      // The frames are cut to a whole number before the channels multiply them: 0.15 s would be
      // 3307 frames and 6614 stereo samples.
      ASSERT_EQ(s.size(), static_cast<std::size_t>(GameSounds::lengthOf(kind) * kRate) * channels);
      EXPECT_GT(rms(s, 0, s.size()), 0.02) << static_cast<int>(kind);
      // Fatal, so a sound that is out of range reports one sample and not thousands.
      for (double v : s) ASSERT_LE(std::abs(v), 1.0);
      // The same arguments must give exactly the same samples; the next line changes only the
      // variant, from 5 to 6.
      EXPECT_EQ(s, GameSounds::render(kind, 5, kRate, channels));
      EXPECT_NE(s, GameSounds::render(kind, 6, kRate, channels)) << "variants differ";
      // Nothing starts or ends with a click.
      EXPECT_LT(std::abs(s.front()), 0.05) << static_cast<int>(kind) << " with " << channels;
      EXPECT_LT(std::abs(s.back()), 0.05) << static_cast<int>(kind);
    }
  }
}

TEST(GameSoundsTest, ShapesFollowWhatTheSoundsAre) {
  // One fixed variant and one channel, so the comparisons below differ only in the design.
  const auto mono = [](Kind kind) { return GameSounds::render(kind, 3, kRate, 1); };
  // Harder impacts are lower and louder.
  const std::vector<double> light = mono(Kind::kLightImpact), medium = mono(Kind::kMediumImpact),
                            heavy = mono(Kind::kHeavyImpact);
  EXPECT_GT(crossingsPerSecond(light), crossingsPerSecond(medium));
  EXPECT_GT(crossingsPerSecond(medium), crossingsPerSecond(heavy));
  EXPECT_GT(rms(heavy, 0, heavy.size()), rms(light, 0, light.size()));
  // A pop and a snap are over at once; a swoosh swells to its middle; a chime rings on.
  EXPECT_LT(loudestWindow(mono(Kind::kBalloonPop)), 2u);
  EXPECT_LT(loudestWindow(mono(Kind::kRopeSnap)), 3u);
  const std::size_t swooshPeak = loudestWindow(mono(Kind::kSwoosh));
  // In windows of about 10 ms, the peak has to lie roughly between 90 and 320 ms.
  EXPECT_GT(swooshPeak, 8u);
  EXPECT_LT(swooshPeak, 32u);
  const std::vector<double> chime = mono(Kind::kStarChime);
  EXPECT_GT(rms(chime, chime.size() / 2, chime.size() * 5 / 8), 0.01);
  // A pure tone crosses zero twice per cycle, so this asks for about 750 Hz or more.
  EXPECT_GT(crossingsPerSecond(chime), 1500);
  // A chomp is two bites.
  const std::vector<double> bites = mono(Kind::kChomp);
  // 22050 / 1000 is cut to 22 samples, so the times below are very slightly early.
  const std::size_t ms = static_cast<std::size_t>(kRate / 1000);
  // The second bite, at 160 to 190 ms, must be over four times as loud as the gap before it; a
  // single long bite would fail here.
  EXPECT_GT(rms(bites, 160 * ms, 190 * ms), 4 * rms(bites, 130 * ms, 155 * ms));
}

}  // namespace
