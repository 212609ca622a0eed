#include "tools/bundle/Sounds.h"

#include <algorithm>
#include <cmath>

#include "tools/sound/CafFile.h"
#include "tools/sound/GameSounds.h"

namespace Bundle {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A fixed pseudo-noise value in [-1, 1] for sample n of a sound: a hash, the same on every run.
double noise(uint32_t seed, std::size_t n) {
  uint32_t h = seed * 747796405u + static_cast<uint32_t>(n) * 2891336453u;
  h ^= h >> 16;
  h *= 2246822519u;
  h ^= h >> 13;
  return static_cast<double>(h) / 2147483648.0 - 1.0;
}

// Attack, hold and release, so that no sound starts or ends with a click.
double envelope(double t, double length) {
  const double attack = std::min(0.01, length / 4), release = std::min(0.08, length / 3);
  if (t < attack) return t / attack;
  if (t > length - release) return std::max(0.0, (length - t) / release);
  return 1.0;
}

double effectSample(int id, double t, double length, std::size_t n) {
  // Pitch and shape repeat only after 164 ids: every sound of the game is different.
  const double base = 220.0 * std::pow(2.0, (id % 41) / 12.0);
  const double progress = t / length;
  switch ((id / 41) % 4) {
    case 0:  // a rising sweep
      return std::sin(2 * kPi * base * t * (1 + progress));
    case 1:  // a falling sweep with an octave above
      return 0.7 * std::sin(2 * kPi * base * 2 * t * (1 - 0.4 * progress)) + 0.3 * std::sin(2 * kPi * base * 4 * t);
    case 2:  // two short blips
      return (std::fmod(t, length / 2) < length / 4 ? 1.0 : 0.0) * (std::sin(2 * kPi * base * t) > 0 ? 0.6 : -0.6);
    default:  // a burst of noise over a low tone
      return 0.5 * noise(static_cast<uint32_t>(id), n) * (1 - progress) + 0.5 * std::sin(2 * kPi * base / 2 * t);
  }
}

}  // namespace

SoundPlan planSound(int id, bool music) {
  SoundPlan plan;
  if (music) {
    plan.sampleRate = 22050;
    plan.channels = 2;
    plan.ima4 = true;
    return plan;
  }
  plan.sampleRate = id % 3 == 0 ? 44100 : 22050;
  plan.channels = id % 7 == 0 ? 2 : 1;
  plan.ima4 = id % 5 == 0;
  plan.seconds = 0.15 + (id % 8) * 0.07;
  return plan;
}

std::vector<int16_t> synthesizeSound(int id, const SoundPlan& plan) {
  const std::size_t frames = static_cast<std::size_t>(plan.seconds * plan.sampleRate);
  std::vector<int16_t> samples(frames * static_cast<std::size_t>(plan.channels));
  for (std::size_t n = 0; n < frames; ++n) {
    const double t = static_cast<double>(n) / plan.sampleRate;
    for (int c = 0; c < plan.channels; ++c) {
      double v = effectSample(id, t, plan.seconds, n) * (c == 0 ? 1.0 : 0.7);
      v *= envelope(t, plan.seconds) * 0.6;
      samples[n * static_cast<std::size_t>(plan.channels) + static_cast<std::size_t>(c)] =
          static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767));
    }
  }
  return samples;
}

std::vector<uint8_t> makeSoundFile(int id, const std::string& fileName, bool music) {
  SoundPlan plan = planSound(id, music);
  const GameSounds::Kind kind = GameSounds::kindOfFile(fileName, music);
  std::vector<int16_t> samples;
  if (kind == GameSounds::Kind::kOther) {
    samples = synthesizeSound(id, plan);
  } else {
    plan.seconds = GameSounds::lengthOf(kind);
    for (double v : GameSounds::render(kind, id, plan.sampleRate, plan.channels)) {
      samples.push_back(static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767)));
    }
  }
  const std::size_t frames = samples.size() / static_cast<std::size_t>(plan.channels);
  return plan.ima4 ? Caf::writeIma4(samples.data(), frames, plan.channels, plan.sampleRate)
                   : Caf::writePcm16(samples.data(), frames, plan.channels, plan.sampleRate);
}

}  // namespace Bundle
