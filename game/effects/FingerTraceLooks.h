#pragma once

#include <cstdint>

#include "game/effects/FingerTrace.h"
#include "game/effects/TraceRibbon.h"

class Image;
class Particles;
class RedTraceParticles;
class BubbleTraceParticles;

// The default look: a thin white ribbon.
class ClassicFingerTrace : public FingerTrace {
 public:
  static ClassicFingerTrace* create();
  ClassicFingerTrace* init() override;
  void draw() override;
};

// A violet-to-white ribbon with sparkles thrown back and a glow steered by the last directions.
class StarFingerTrace : public FingerTrace {
 public:
  static constexpr float kPointLife = 0.15f;
  static constexpr float kEmitSeconds = 0.1f;

  static StarFingerTrace* create();
  StarFingerTrace* init() override;
  void addSegment(float x0, float y0, float x1, float y1) override;
  void update(float dt) override;
  void draw() override;
  Particles* getParticles() const { return particles; }
  Image* getHead() const { return head; }

 protected:
  StarFingerTrace* initWithSparks(Particles* sparks, int32_t glowQuad);
  virtual TraceRibbon::Gradient gradient() const { return TraceRibbon::starGradient; }

  float emitTimer = 0;
  Particles* particles = nullptr;
  Image* head = nullptr;
  TraceDirections directions;
};

// The star trace's shape in ice colours, with snowflakes.
class WinterFingerTrace : public StarFingerTrace {
 public:
  static WinterFingerTrace* create();
  WinterFingerTrace* init() override;

 protected:
  TraceRibbon::Gradient gradient() const override { return TraceRibbon::winterGradient; }
};

// Only bubbles: its points are kept for their life but no ribbon is drawn.
class BubbleFingerTrace : public FingerTrace {
 public:
  static BubbleFingerTrace* create();
  BubbleFingerTrace* init() override;
  void addSegment(float x0, float y0, float x1, float y1) override;
  void update(float dt) override;
  // The store's preview sizes the bubbles: both axes of the start scale and of its variance.
  void setParticleSize(float startScale, float startScaleVariance);
  BubbleTraceParticles* getParticles() const { return particles; }

 private:
  float emitTimer = 0;
  BubbleTraceParticles* particles = nullptr;
};

// A red ribbon with two spark emitters: a faint additive glow and a core.
class RedFingerTrace : public FingerTrace {
 public:
  static RedFingerTrace* create();
  RedFingerTrace* init() override;
  void addSegment(float x0, float y0, float x1, float y1) override;
  void update(float dt) override;
  void draw() override;
  RedTraceParticles* getParticles() const { return coreParticles; }

 private:
  RedTraceParticles* coreParticles = nullptr;
  RedTraceParticles* glowParticles = nullptr;
  float emitTimer = 0;
  TraceDirections directions;
};

// The store's finger-trace items, in the order the active one is looked for; the first is the
// default look.
constexpr const char* kFingerTraceKeys[] = {"fingertrace1", "fingertrace2", "fingertrace3",
                                            "fingertrace4", "fingertrace5", "fingertracered"};
constexpr int32_t kFingerTraceKeyCount = 6;
// A new trace of the look of the key at index (the classic one for any other index); autoreleased.
FingerTrace* createFingerTraceOfLook(int32_t keyIndex);
