#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The game's own sounds, synthesised: what the level and the menus play most should sound like
// what it is. Deterministic: the same kind and variant give the same samples on every run.
namespace GameSounds {

enum class Kind {
  kOther,  // no design of its own
  kRopeSnap,
  kBalloonPop,
  kChomp,
  kStarChime,
  kLightImpact,
  kMediumImpact,
  kHeavyImpact,
  kSwoosh,
  kMusicLoop,
};

// The design of a bundle file, by its name ("cut_long_rope01.caf", ...).
Kind kindOfFile(const std::string& fileName, bool music);
// Seconds of a designed sound.
double lengthOf(Kind kind);
// Interleaved samples in [-1, 1]. The variant (any integer) shifts pitch and timbre a little, so
// that the files of one design differ; a music loop ends where it starts, so it repeats
// seamlessly.
std::vector<double> render(Kind kind, int variant, double sampleRate, int channels);

}  // namespace GameSounds
