#include "tools/sound/GameSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace GameSounds {
namespace {

constexpr double kPi = 3.14159265358979323846;

// White noise from a fixed seed.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed * 2654435761u + 1) {}
  double next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
  }

 private:
  uint32_t state_;
};

// A state-variable filter; its cutoff may change every sample.
class Filter {
 public:
  // Returns the band-pass output; low() the low-pass one of the same step.
  double step(double in, double cutoff, double sampleRate, double q = 0.7) {
    const double f = 2.0 * std::sin(kPi * std::min(cutoff, sampleRate / 6) / sampleRate);
    low_ += f * band_;
    const double high = in - low_ - band_ / q;
    band_ += f * high;
    return band_;
  }
  double low() const { return low_; }

 private:
  double low_ = 0, band_ = 0;
};

double decay(double t, double seconds) { return std::exp(-t / seconds); }
// A quick fade-in over the first milliseconds, so that nothing starts with a click.
double attack(double t, double seconds = 0.002) { return std::min(1.0, t / seconds); }
// Variant v as a pitch factor of a few percent.
double pitchOf(int variant) { return std::pow(2.0, (((variant % 7) + 7) % 7 - 3) / 24.0); }

using Mono = std::vector<double>;

Mono ropeSnap(std::size_t frames, double rate, int variant) {
  // The crack of the fibres, then the cut ends whipping back: a falling twang.
  Mono out(frames);
  Noise noise(static_cast<uint32_t>(variant));
  Filter crack;
  double phase = 0;
  for (std::size_t n = 0; n < frames; ++n) {
    const double t = static_cast<double>(n) / rate;
    const double burst = crack.step(noise.next(), 4000 * pitchOf(variant), rate, 1.5) * decay(t, 0.012) * attack(t, 0.0005);
    phase += 2 * kPi * (260 * pitchOf(variant) * (0.55 + 0.45 * decay(t, 0.05))) / rate;
    const double twang = (std::sin(phase) + 0.4 * std::sin(2.01 * phase)) * decay(t, 0.07) * attack(t, 0.004);
    out[n] = 1.2 * burst + 0.5 * twang;
  }
  return out;
}

Mono balloonPop(std::size_t frames, double rate, int variant) {
  // A hard bang of bright noise over a short low thump.
  Mono out(frames);
  Noise noise(static_cast<uint32_t>(variant) + 11);
  Filter body;
  for (std::size_t n = 0; n < frames; ++n) {
    const double t = static_cast<double>(n) / rate;
    const double bang = noise.next() * decay(t, 0.008);
    const double thump = body.step(noise.next(), 180 * pitchOf(variant), rate, 2.0) * decay(t, 0.03);
    out[n] = (0.9 * bang + 2.5 * thump) * attack(t, 0.0005);
  }
  return out;
}

Mono chomp(std::size_t frames, double rate, int variant) {
  // Two bites: each a wet crunch of filtered noise over a low jaw thud.
  Mono out(frames);
  Noise noise(static_cast<uint32_t>(variant) + 23);
  Filter crunch;
  const double bites[2] = {0.0, 0.16};
  for (std::size_t n = 0; n < frames; ++n) {
    const double t = static_cast<double>(n) / rate;
    const double grain = crunch.step(noise.next(), 1200 * pitchOf(variant), rate, 1.2);
    double v = 0;
    for (double start : bites) {
      if (t < start) continue;
      const double s = t - start;
      v += attack(s, 0.004) * (1.6 * grain * decay(s, 0.035) + 0.7 * std::sin(2 * kPi * 110 * pitchOf(variant) * s) * decay(s, 0.05));
    }
    out[n] = v;
  }
  return out;
}

Mono starChime(std::size_t frames, double rate, int variant) {
  // A small bell: inharmonic partials, the higher ones dying first, and a second strike a fifth up.
  Mono out(frames);
  const double base = 1046.5 * pitchOf(variant);
  const double partials[3][3] = {{1.0, 1.0, 0.35}, {2.76, 0.5, 0.18}, {5.4, 0.25, 0.08}};
  for (std::size_t n = 0; n < frames; ++n) {
    const double t = static_cast<double>(n) / rate;
    double v = 0;
    for (const auto& [ratio, gain, seconds] : partials) {
      v += gain * std::sin(2 * kPi * base * ratio * t) * decay(t, seconds);
      if (t > 0.09) v += 0.7 * gain * std::sin(2 * kPi * base * 1.5 * ratio * (t - 0.09)) * decay(t - 0.09, seconds);
    }
    out[n] = 0.45 * v * attack(t);
  }
  return out;
}

Mono impact(std::size_t frames, double rate, int variant, double strength) {
  // A thud whose pitch drops as it dies, with a knock of noise: the harder, the lower and longer.
  Mono out(frames);
  Noise noise(static_cast<uint32_t>(variant) + 37);
  Filter knock;
  const double pitch = (240 - 150 * strength) * pitchOf(variant);
  double phase = 0;
  for (std::size_t n = 0; n < frames; ++n) {
    const double t = static_cast<double>(n) / rate;
    phase += 2 * kPi * pitch * (0.6 + 0.4 * decay(t, 0.03)) / rate;
    const double thud = std::sin(phase) * decay(t, 0.04 + 0.06 * strength);
    const double click = knock.step(noise.next(), 1800 - 1000 * strength, rate, 1.0) * decay(t, 0.01 + 0.01 * strength);
    out[n] = (0.5 + 0.5 * strength) * (thud + 1.5 * click) * attack(t, 0.001);
  }
  return out;
}

Mono swoosh(std::size_t frames, double rate, int variant) {
  // Air rushing past: noise through a band that sweeps up and back, swelling and fading.
  Mono out(frames);
  Noise noise(static_cast<uint32_t>(variant) + 53);
  Filter band;
  const double length = static_cast<double>(frames) / rate;
  for (std::size_t n = 0; n < frames; ++n) {
    const double t = static_cast<double>(n) / rate;
    const double x = t / length;
    const double swell = std::pow(std::sin(kPi * x), 2);
    const double cutoff = (500 + 2500 * std::sin(kPi * std::pow(x, 0.7))) * pitchOf(variant);
    out[n] = 2.2 * swell * band.step(noise.next(), cutoff, rate, 2.5);
  }
  return out;
}

// A bright little tune over bass and a soft beat, two bars at 120 beats a minute; every note
// dies away within the loop, so the end meets the start.
std::vector<double> musicLoop(std::size_t frames, double rate, int variant, int channels) {
  static const int kMelody[16] = {0, 4, 7, 12, 11, 7, 4, 7, 5, 9, 12, 9, 7, 4, 2, 4};
  static const int kBass[4] = {0, 0, 5, 7};
  const double root = 261.63 * std::pow(2.0, (((variant % 5) + 5) % 5) * 2 / 12.0);
  const double eighth = 0.25;
  std::vector<double> out(frames * static_cast<std::size_t>(channels));
  Noise noise(static_cast<uint32_t>(variant) + 71);
  Filter hat;
  for (std::size_t n = 0; n < frames; ++n) {
    const double t = static_cast<double>(n) / rate;
    const int step = static_cast<int>(t / eighth) % 16;
    const double s = t - std::floor(t / eighth) * eighth;
    const double note = root * std::pow(2.0, kMelody[step] / 12.0);
    const double lead = (std::sin(2 * kPi * note * s) + 0.3 * std::sin(4 * kPi * note * s)) * decay(s, 0.08) * attack(s, 0.005) *
                        std::min(1.0, (eighth - s) / 0.01);
    const int bar = static_cast<int>(t / (4 * eighth)) % 4;
    const double b = t - std::floor(t / (4 * eighth)) * 4 * eighth;
    const double bass = std::sin(2 * kPi * root / 2 * std::pow(2.0, kBass[bar] / 12.0) * b) * decay(b, 0.35) * attack(b, 0.01) *
                        std::min(1.0, (4 * eighth - b) / 0.01);
    const double tick = hat.step(noise.next(), 7000, rate, 1.0) * decay(s, 0.015) * attack(s, 0.0005) * std::min(1.0, (eighth - s) / 0.005);
    for (int c = 0; c < channels; ++c) {
      const double pan = channels == 2 ? (c == 0 ? 0.8 : 1.0) : 1.0;
      out[n * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
          0.4 * pan * lead + 0.35 * bass + 0.25 * (channels == 2 && c == 0 ? 0.6 : 1.0) * tick;
    }
  }
  return out;
}

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

Kind kindOfFile(const std::string& fileName, bool music) {
  if (music) return Kind::kMusicLoop;
  if (contains(fileName, "cut_long_rope") || contains(fileName, "cut_short_rope")) return Kind::kRopeSnap;
  if (contains(fileName, "ballon_die")) return Kind::kBalloonPop;
  if (contains(fileName, "eat_candy")) return Kind::kChomp;
  if (contains(fileName, "catch_star") || contains(fileName, "end_screen_star")) return Kind::kStarChime;
  if (contains(fileName, "universal_kick")) return Kind::kLightImpact;
  if (contains(fileName, "wood_kick")) return Kind::kMediumImpact;
  if (contains(fileName, "land_kick")) return Kind::kHeavyImpact;
  if (contains(fileName, "item_swoosh")) return Kind::kSwoosh;
  return Kind::kOther;
}

double lengthOf(Kind kind) {
  switch (kind) {
    case Kind::kRopeSnap:
      return 0.35;
    case Kind::kBalloonPop:
      return 0.2;
    case Kind::kChomp:
      return 0.4;
    case Kind::kStarChime:
      return 0.9;
    case Kind::kLightImpact:
    case Kind::kMediumImpact:
    case Kind::kHeavyImpact:
      return 0.3;
    case Kind::kSwoosh:
      return 0.4;
    case Kind::kMusicLoop:
      return 8.0;  // four bars of four eighths at a quarter second
    case Kind::kOther:
      break;
  }
  return 0.0;
}

std::vector<double> render(Kind kind, int variant, double sampleRate, int channels) {
  const std::size_t frames = static_cast<std::size_t>(lengthOf(kind) * sampleRate);
  if (kind == Kind::kMusicLoop) return musicLoop(frames, sampleRate, variant, channels);
  Mono mono;
  switch (kind) {
    case Kind::kRopeSnap:
      mono = ropeSnap(frames, sampleRate, variant);
      break;
    case Kind::kBalloonPop:
      mono = balloonPop(frames, sampleRate, variant);
      break;
    case Kind::kChomp:
      mono = chomp(frames, sampleRate, variant);
      break;
    case Kind::kStarChime:
      mono = starChime(frames, sampleRate, variant);
      break;
    case Kind::kLightImpact:
      mono = impact(frames, sampleRate, variant, 0.0);
      break;
    case Kind::kMediumImpact:
      mono = impact(frames, sampleRate, variant, 0.5);
      break;
    case Kind::kHeavyImpact:
      mono = impact(frames, sampleRate, variant, 1.0);
      break;
    case Kind::kSwoosh:
      mono = swoosh(frames, sampleRate, variant);
      break;
    default:
      mono.assign(frames, 0.0);
      break;
  }
  // A short fade at the end so that nothing stops with a click.
  const std::size_t fade = std::min<std::size_t>(frames, static_cast<std::size_t>(0.01 * sampleRate));
  for (std::size_t i = 0; i < fade; ++i) mono[frames - 1 - i] *= static_cast<double>(i) / static_cast<double>(fade);
  std::vector<double> out(frames * static_cast<std::size_t>(channels));
  for (std::size_t n = 0; n < frames; ++n) {
    for (int c = 0; c < channels; ++c) out[n * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] = mono[n] * (c == 0 ? 1.0 : 0.85);
  }
  for (double& v : out) v = std::clamp(v, -1.0, 1.0);
  return out;
}

}  // namespace GameSounds
