#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/effects/FingerTrace.h"

class Image;
class LightningTraceParticles;

// One textured piece of the bolt: its axis from a to b, its half-width and its index along the
// bolt (0 at the oldest end, which takes the head frame).
struct LightningPiece {
  Vector a, b;
  float halfWidth;
  int32_t index;
};

// A jagged bolt of textured pieces flickering between atlas frames, with a glow and sparks thrown
// backwards. Its segments live longer the longer they are.
class LightningFingerTrace : public FingerTrace {
 public:
  static constexpr float kMaxLife = 0.25f, kMinLife = 0.05f, kLifePerUnit = 0.007f;
  static constexpr float kPieceLength = 112;
  static constexpr float kFlashSeconds = 0.1f, kShuffleSeconds = 0.06f;
  static constexpr int32_t kFirstBoltQuad = 14, kLastBoltQuad = 19, kFirstHeadQuad = 20, kLastHeadQuad = 23;
  static constexpr std::size_t kBoltSlots = 10;

  static LightningFingerTrace* create();
  LightningFingerTrace* init() override;
  void addSegment(float x0, float y0, float x1, float y1) override;
  void update(float dt) override;
  void draw() override;

  static float segmentLife(float length);
  // The bolt's pieces over the segments, oldest first; none for fewer than 2 segments.
  static std::vector<LightningPiece> pieces(const std::vector<TracePoint>& segments);

  int32_t getHeadQuad() const { return headQuad; }
  const std::array<int32_t, kBoltSlots>& getBoltQuads() const { return boltQuads; }
  LightningTraceParticles* getParticles() const { return particles; }

 private:
  // New frames, each different from its previous one.
  void shuffleFrames();

  float flashTimer = 0;
  LightningTraceParticles* particles = nullptr;
  Image* glow = nullptr;
  TraceDirections directions;
  std::array<int32_t, kBoltSlots> boltQuads{};
  int32_t headQuad = -1;
  float shuffleTimer = 0;
};
