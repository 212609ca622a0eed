// Per-frame cost of a particle system of 1,000 particles: the update that emits, moves and
// removes them and the draw that sends them in one call, on a headless GLES 2.0 context.
// glFinish ends each frame so queued work never piles up; the CPU time counted is the drawing
// thread's. A second benchmark times the update alone.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <vector>

#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/visual/Particles.h"
#include "tests/support/GLTestContext.h"

namespace {

constexpr int32_t kParticles = 1000;
constexpr float kFrame = 1.0f / 60;

// A fountain that keeps about kParticles alive: each lives 2 s and 500 are born per second.
Particles* fountain(Texture2D* atlas) {
  auto* system = new Particles();
  system->initWithTexture(atlas, kParticles);
  system->sourcePosition = {320, 800};
  system->positionVariance = {20, 0};
  system->angle = -90;
  system->angleVariance = 30;
  system->speed = 300;
  system->speedVariance = 60;
  system->gravity = {0, 200};
  system->radialAccel = 10;
  system->tangentialAccel = 5;
  system->life = 2;
  system->startScale = {1, 1};
  system->endScale = {0.2f, 0.2f};
  system->startColor = {1, 0.8f, 0.2f, 1};
  system->endColor = {0.5f, 0.1f, 0, 0};
  system->rotationSpeed = 90;
  system->emissionRate = static_cast<float>(kParticles) / system->life;
  system->duration = ParticlesSystem::kEndless;
  system->startSystemWithParticles(kParticles);
  return system;
}

Texture2D* makeAtlas(std::vector<uint8_t>& pixels) {
  pixels.assign(32 * 8 * 4, 200);
  Texture2D* atlas = (new Texture2D())->initWithPixels(pixels.data(), kPixelRGBA8888, 32, 8, false, true);
  atlas->setQuadsCount(4);
  for (int q = 0; q < 4; ++q) atlas->setQuad(QuadRect{static_cast<float>(q * 8), 0, 8, 8}, q);
  return atlas;
}

void BM_ParticlesUpdateAndDraw(benchmark::State& state) {
  GLTestContext gl;
  if (!gl.valid()) {
    state.SkipWithError("no headless GLES 2.0");
    return;
  }
  QvF::Random::seed(1);
  std::vector<uint8_t> pixels;
  Texture2D* atlas = makeAtlas(pixels);
  Particles* system = fountain(atlas);
  int64_t drawn = 0;
  for (auto _ : state) {
    gl.beginFrame();
    system->update(kFrame);
    system->draw();
    glFinish();
    drawn += system->particleCount;
  }
  state.counters["particles"] = benchmark::Counter(static_cast<double>(drawn), benchmark::Counter::kAvgIterations);
  system->release();
  atlas->release();
  QvAutoreleasePool::drainAndRelease();
}
BENCHMARK(BM_ParticlesUpdateAndDraw)->Unit(benchmark::kMicrosecond);

void BM_ParticlesUpdate(benchmark::State& state) {
  QvF::Random::seed(1);
  std::vector<uint8_t> pixels;
  Texture2D* atlas = makeAtlas(pixels);
  Particles* system = fountain(atlas);
  for (auto _ : state) system->update(kFrame);
  system->release();
  atlas->release();
  QvAutoreleasePool::drainAndRelease();
}
BENCHMARK(BM_ParticlesUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
